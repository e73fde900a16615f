/*
 * Drives the invoice print commands end to end in one temporary folder that holds the default
 * layouts and a database. Before each test, init resets the layout files, the sample invoice and
 * the commands. The tests then open the print menu, the preview, the designer, the batch window or
 * the offset dialog and check what each shows or writes. Modal windows are driven through
 * whenOpen, which queues a callback that runs inside the window's own event loop. recordOpenings
 * swaps the preview and designer for recorders, so a test can inspect the filled layout without
 * any window. PDF results are checked by running pdftotext and searching its text or word boxes.
 */
#include "BatchPrintDialog.h"
#include "Database.h"
#include "DbError.h"
#include "DefaultLayouts.h"
#include "FontSubstitutions.h"
#include "InvoicePrintCommands.h"
#include "LayoutDesigner.h"
#include "PrintMenu.h"
#include "PrinterOffsetDialog.h"
#include "PrinterOffsets.h"
#include "RenderedTexts.h"
#include "ReportPreview.h"
#include "TsetfpForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// One line of 2 × 50, amount 10000 fen (100.00) and tax 1700 fen at 17; the header's 117.00 is set
// by hand to equal amount plus tax, while the totals are summed from the lines.
InvoicePrintInput sampleInvoice() {
    InvoicePrintInput input;
    input.header.invoiceNumber = QStringLiteral("00012345");
    input.header.buyerName = QStringLiteral("示例商贸有限公司");
    input.header.amountInFigures = QStringLiteral("117.00");
    PrintLine line;
    line.name = QStringLiteral("复印纸");
    line.quantity = 2;
    line.unitPrice = 50;
    line.amount = Currency::fromFen(10000);
    line.taxRate = 17;
    line.tax = Currency::fromFen(1700);
    input.lines = {line};
    input.totals = PrintTotals::sumOf(input.lines);
    return input;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // An unreadable or absent file gives an empty array, so a before/after comparison also holds
    // when the file is missing both times.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where poppler finds a word on the first page of a PDF, in millimetres.
QPointF wordPositionMm(const QString& pdf, const QString& word) {
    QProcess p;
    // Only page 1 is read; if pdftotext has not finished within 30 s the result is a null point
    // (0, 0).
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    if (!p.waitForFinished(30000))
        return {};
    const QRegularExpression box(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>%1</word>)re").arg(word));
    const auto m = box.match(QString::fromUtf8(p.readAllStandardOutput()));
    // Points to millimetres: 72 pt × 25.4/72 = 25.4 mm. A word that is not found gives (-1, -1),
    // which callers rule out by requiring x > 0.
    constexpr double MmPerPt = 25.4 / 72;
    return m.hasMatch()
               ? QPointF(m.captured(1).toDouble() * MmPerPt, m.captured(2).toDouble() * MmPerPt)
               : QPointF(-1, -1);
}

// Runs `inside` on the modal window of type T once it is open.
template <class T> void whenOpen(std::function<void(T*)> inside) {
    // A zero timer fires once control reaches an event loop, which is the modal loop opened by the
    // call that follows whenOpen. That call must therefore come right after it. A failed QVERIFY2
    // here is recorded but only leaves the lambda.
    QTimer::singleShot(0, [inside] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        QVERIFY2(window, "the modal window did not open");
        inside(window);
    });
}

} // namespace

// The folder and database live for the whole run, while init rebuilds the layouts, the input, the
// parent window and the commands before every test.
class PrintCommandsTest : public QObject {
    Q_OBJECT
public:
    // What a recorder received: which opener ran and a copy of the layout it was given, already
    // filled.
    struct Opened {
        QString kind; // "preview" or "designer"
        ReportLayout layout;
    };

private:
    // Shared by all tests: init resets only the layout files, so exports and the database written
    // here stay from test to test.
    QTemporaryDir dir_;
    // The cells the commands fill; init never clears them, and one test shows them through
    // TsetfpForm.
    PrintStaging staging_;
    // Returned by value from the input callback, so a test that edits it changes what the next
    // print fills in.
    InvoicePrintInput input_;
    // Made on the first init only, so rows saved through its connection, such as printer offsets,
    // are still there in later tests.
    std::unique_ptr<Database> db_;
    std::unique_ptr<QWidget> parent_;
    std::unique_ptr<InvoicePrintCommands> commands_;
    QList<Opened> opened_;

    // Commands whose preview and designer only record what they would show.
    void recordOpenings() {
        // Installs onto the current commands_, so it must run after init. The designer recorder
        // gets a mutable reference but only copies it, leaving the layout unchanged.
        commands_->setPreviewOpener([this](QWidget*, const ReportLayout& filled) {
            opened_.append({"preview", filled});
        });
        commands_->setDesignerOpener([this](QWidget*, ReportLayout& filled) {
            opened_.append({"designer", filled});
        });
    }

private slots:
    // Runs once before all tests, so every rendered page and PDF uses the same font substitutions.
    void initTestCase() { installFontSubstitutions(); }

    void init() {
        QVERIFY(dir_.isValid());
        // Removing every layout file first means ensure starts from nothing, so a layout saved or
        // deleted by one test cannot reach the next.
        for (PrintLayout::Id id : PrintLayout::all())
            QFile::remove(PrintLayout::path(id, dir_.path()));
        DefaultLayouts::ensure(dir_.path());
        if (!db_)
            db_ = std::make_unique<Database>(dir_.path());
        input_ = sampleInvoice();
        opened_.clear();
        commands_.reset(); // a child of the parent window
        // The old commands are already destroyed, so deleting the old parent here cannot delete a
        // child that a unique_ptr also owns.
        parent_ = std::make_unique<QWidget>();
        // The third argument is called on each print and returns a copy of input_, so edits made
        // before a print are picked up.
        commands_ = std::make_unique<InvoicePrintCommands>(
            parent_.get(), dir_.path(), [this] { return input_; }, staging_, db_->connection());
    }

    void menuEntriesAndDividers() {
        recordOpenings();
        int collectionOpened = 0;
        QMenu* menu = PrintMenu::build(parent_.get(), *commands_, [&] { ++collectionOpened; });
        // The order, object names and texts are pinned exactly, including the trailing space on
        // entries 6 and 8.
        QCOMPARE(menu->objectName(), QString("PopupMenu2"));
        // Each divider entry is a text of 54 hyphens.
        const QString divider(54, u'-');
        const QList<std::pair<QString, QString>> expected = {
            {"N9", "1. 发票套打 (108)"},
            {"N8", "2. 发票套打 (108) 位置、字体、大小调整"},
            {"N19", divider},
            {"A41", "3. A4打印 (108)"},
            {"A42", "4. A4打印 (108) 位置、字体、大小调整"},
            {"N17", divider},
            {"N5108S1", "5. 发票套打 (84)"},
            {"N2108T1", "6. 发票套打 (84) 位置、字体、大小调整 "},
            {"N20", divider},
            {"N7A4108U1", "7. A4打印 (84)"},
            {"N8A4108A4V1", "8. A4打印 (84) 位置、字体、大小调整 "},
            {"N18", divider},
            {"N16", "9.   销售货物或者提供应税劳务清单(24cmX28cm 有孔)"},
            {"A43", "10. 销售货物或者提供应税劳务清单(A4)"},
            {"N10", "11. 增值税应税货物或劳务销货清单打印(A4)"},
            {"N11", "12. 增值税专用发票销货清单打印(套打)"},
            {"salesListAction", "销售货物或者提供应税劳务清单打印（本张发票全部货物）"},
            {"salesListAdjustAction", "销售货物或者提供应税劳务清单 位置、字体、大小调整"},
            {"N4", "13.  收款情况打印"},
            {"ageingAction", "应收账款账龄表"},
            {"yearChartAction", "开票与收款图"},
            {"batchDivider", divider},
            {"batchPrintAction", "批量打印（当前列表或日期范围）..."},
        };
        const QList<QAction*> actions = menu->actions();
        // Checking the count first keeps the indexed loop inside both lists.
        QCOMPARE(actions.size(), expected.size());
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions.at(i)->objectName(), expected.at(i).first);
            QCOMPARE(actions.at(i)->text(), expected.at(i).second);
        }

        for (const char* divider : {"N19", "N17", "N20", "N18"})
            menu->findChild<QAction*>(divider)->trigger();
        QVERIFY(opened_.isEmpty());

        const QList<std::tuple<QString, QString, QString>> entries = {
            {"N9", "preview", "p108.fr3"},         {"N8", "designer", "p108.fr3"},
            {"A41", "preview", "pa4108.fr3"},      {"A42", "designer", "pa4108.fr3"},
            {"N5108S1", "preview", "p84.fr3"},     {"N2108T1", "designer", "p84.fr3"},
            {"N7A4108U1", "preview", "pa484.fr3"}, {"N8A4108A4V1", "designer", "pa484.fr3"}};
        // Each of the eight layout entries opens its own .fr3 file: the plain entry opens the
        // preview and the 调整 entry opens the designer.
        for (const auto& [name, kind, file] : entries) {
            menu->findChild<QAction*>(name)->trigger();
            QCOMPARE(opened_.last().kind, kind);
            QCOMPARE(QFileInfo(opened_.last().layout.fileName).fileName(), file);
        }
        QCOMPARE(opened_.size(), 8);
        menu->findChild<QAction*>("N4")->trigger();
        // N4 does not open a layout; it calls the callback passed to build exactly once.
        QCOMPARE(collectionOpened, 1);
    }

    void printOpensThePreviewWithTheInvoice() {
        QStringList shown;
        QString proposed;
        QSizeF paper;
        // Runs inside the preview's modal loop, which print below opens; rejecting at the end lets
        // print return.
        whenOpen<ReportPreview>([&](ReportPreview* preview) {
            QCOMPARE(preview->pages().size(), 1);
            shown = texts(preview->pages().first());
            proposed = QFileInfo(preview->proposedPath("pdf")).fileName();
            // Page setup confirmed without a change keeps the invoice's custom paper.
            whenOpen<QDialog>([](QDialog* setup) { setup->accept(); });
            preview->findChild<QAction*>("pageSetupAction")->trigger();
            paper = preview->pages().first().paperMm;
            preview->reject();
        });
        commands_->print(PrintLayout::Overlay108);
        // The proposed name is the invoice number, a hyphen and the layout's file base, followed
        // by the asked extension.
        QCOMPARE(proposed, QString("00012345-p108.pdf"));
        // 240 × 140 mm is the overlay's own paper size, and accepting page setup without a change
        // does not replace it.
        QCOMPARE(paper, QSizeF(240, 140));
        QVERIFY(shown.contains("00012345"));
        QVERIFY(shown.contains("示例商贸有限公司"));
        QVERIFY(shown.contains("复印纸"));
        QVERIFY(shown.contains("117.00"));
    }

    void adjustSavedIsUsedByTheNextPrintOfThatLayoutOnly() {
        // Bytes of the 108 layout are kept to show that adjusting the 84 layout writes only its
        // own file.
        const QByteArray untouched = fileBytes(commands_->layoutPath(PrintLayout::Overlay108));
        int fpnoLeft = 0;
        whenOpen<LayoutDesigner>([&](LayoutDesigner* designer) {
            LayoutEditModel* model = designer->model();
            // A point 5 units inside fpno's top-left corner is hit-tested to find its index, the
            // way a click would.
            const int fpno = model->objectAt(QPoint(model->layout().FindObject("fpno")->left + 5,
                                                    model->layout().FindObject("fpno")->top + 5));
            model->selectOnly(fpno);
            model->moveSelection(50, -10);
            fpnoLeft = model->object(fpno).left;
            designer->findChild<QAction*>("saveAction")->trigger();
            designer->reject(); // saved: closes without asking
        });
        commands_->adjust(PrintLayout::Overlay84);
        // A nonzero left proves the designer callback ran and recorded the moved position.
        QVERIFY(fpnoLeft != 0);

        // Installed only after adjust, so the designer above was the real window and the prints
        // below are recorded.
        recordOpenings();
        commands_->print(PrintLayout::Overlay84);
        // The print reloads the saved 84 file, so fpno keeps the left written by the designer.
        QCOMPARE(opened_.last().layout.FindObject("fpno")->left, fpnoLeft);
        // The next print fills the fields afresh over the texts saved with the layout.
        input_.header.invoiceNumber = QStringLiteral("00099999");
        commands_->print(PrintLayout::Overlay84);
        QCOMPARE(opened_.last().layout.FindObject("fpno")->text(), QString("00099999"));
        QCOMPARE(fileBytes(commands_->layoutPath(PrintLayout::Overlay108)), untouched);
    }

    void designerClosedWithoutSavingLeavesTheFile() {
        const QString path = commands_->layoutPath(PrintLayout::A4_84);
        const QByteArray before = fileBytes(path);
        // Answers are given in order: Cancel to the first close keeps the designer open, and No to
        // the second closes it without writing.
        QList<QMessageBox::StandardButton> answers = {QMessageBox::Cancel, QMessageBox::No};
        int asked = 0;
        bool stayedOpenOnCancel = false;
        whenOpen<LayoutDesigner>([&](LayoutDesigner* designer) {
            designer->setSaveQuestion([&](QWidget*) { return answers.at(asked++); });
            // The first object is the locked background picture; move the next one.
            designer->model()->selectOnly(1);
            designer->model()->moveSelection(30, 30);
            designer->reject();
            // The first reject was answered Cancel, so the designer must still be visible here.
            stayedOpenOnCancel = designer->isVisible();
            designer->reject();
        });
        commands_->adjust(PrintLayout::A4_84);
        QCOMPARE(asked, 2);
        QVERIFY(stayedOpenOnCancel);
        // Only a save writes the layout, so after answering No the file bytes match the earlier
        // read.
        QCOMPARE(fileBytes(path), before);
    }

    void missingLayoutIsRefusedByName() {
        recordOpenings();
        QSignalSpy stagingChanged(commands_.get(), &InvoicePrintCommands::stagingChanged);
        QVERIFY(QFile::remove(commands_->layoutPath(PrintLayout::Overlay84)));
        // Both commands are called through member pointers, and each must throw a DbError whose
        // message names the missing p84.fr3.
        for (auto command : {&InvoicePrintCommands::print, &InvoicePrintCommands::adjust}) {
            try {
                (commands_.get()->*command)(PrintLayout::Overlay84);
                QFAIL("a missing layout file was not refused");
            } catch (const DbError& error) {
                QVERIFY2(error.message().contains("p84.fr3"), qPrintable(error.message()));
            }
        }
        // The missing file is refused before anything is shown or staged: no opener ran and
        // stagingChanged never fired.
        QVERIFY(opened_.isEmpty());
        QCOMPARE(stagingChanged.count(), 0);
    }

    void failedStepOpensNothingAndStagingShowsTheCells() {
        recordOpenings();
        // Shares staging_ with the commands; the connection below refreshes the form whenever they
        // signal a change.
        TsetfpForm staging(staging_);
        connect(commands_.get(), &InvoicePrintCommands::stagingChanged, &staging,
                &TsetfpForm::refresh);
        QCOMPARE(staging.windowTitle(), QString("发票打印设置"));
        // An amount in words instead of figures makes print throw a DbError after the staging step
        // has run.
        input_.header.amountInFigures = QStringLiteral("一百");
        QVERIFY_THROWS_EXCEPTION(DbError, commands_->print(PrintLayout::A4_108));
        QVERIFY(opened_.isEmpty());
        // The cells were filled before the amount failed, and the window shows them.
        QCOMPARE(staging.edit(1)->text(), QString("复印纸"));
        QCOMPARE(staging.findChild<QLineEdit*>("Edit4")->text(), QString("2"));
        // Edit4 shows the quantity 2 and Edit66 shows 100.00, which is the line's 10000 fen.
        QCOMPARE(staging.findChild<QLineEdit*>("Edit66")->text(), QString("100.00"));
    }

    void printerOffsetMovesThePrintOnly() {
        QPrinter plain(QPrinter::HighResolution);
        const QString name = plain.printerName();
        // Offsets are stored per printer name through the database, and a second PrinterOffsets on
        // the same connection reads them back.
        PrinterOffsets offsets(db_->connection());
        offsets.setOffset(name, QPointF(4.5, -2));
        QCOMPARE(PrinterOffsets(db_->connection()).offsetFor(name), QPointF(4.5, -2));
        // A printer with no stored offset gets a null point.
        QCOMPARE(offsets.offsetFor("another printer"), QPointF());

        recordOpenings();
        commands_->print(PrintLayout::Overlay108);
        ReportPreview preview(opened_.last().layout, offsets);
        const QString printed = dir_.filePath("printed.pdf");
        const QString exported = dir_.filePath("exported.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(printed);
        // The printer name must match the one the offset was stored under, or offsetFor returns no
        // shift.
        printer.setPrinterName(name);
        // printOn applies the printer's offset, while exportPdf below applies none.
        preview.printOn(printer);
        preview.exportPdf(exported);

        const QPointF moved = wordPositionMm(printed, "00012345");
        const QPointF unmoved = wordPositionMm(exported, "00012345");
        // x > 0 rules out a word that was not found (-1, -1) and a pdftotext run that did not
        // finish (0, 0).
        QVERIFY(unmoved.x() > 0);
        // The printed word must sit 4.5 mm right and 2 mm higher than the exported one, within 0.2
        // mm each way.
        QVERIFY2(std::abs(moved.x() - unmoved.x() - 4.5) < 0.2 &&
                     std::abs(moved.y() - unmoved.y() + 2) < 0.2,
                 qPrintable(QString("moved %1,%2 unmoved %3,%4")
                                .arg(moved.x())
                                .arg(moved.y())
                                .arg(unmoved.x())
                                .arg(unmoved.y())));
        // Clears the offset again, because the database outlives this test.
        offsets.setOffset(name, QPointF());
    }

    void exportNames_data() {
        QTest::addColumn<QString>("number");
        // The layout id goes into the row as an int and is cast back in exportNames.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("name");
        QTest::newRow("number and layout")
            << "04521736" << int(PrintLayout::A4_84) << "04521736-pa484";
        // A blank number is replaced by 发票, and each of /, : and ? becomes an underscore.
        QTest::newRow("no number") << " " << int(PrintLayout::Overlay108) << "发票-p108";
        QTest::newRow("characters no file takes")
            << "12/34:5?" << int(PrintLayout::Overlay84) << "12_34_5_-p84";
    }
    void exportNames() {
        QFETCH(QString, number);
        QFETCH(int, layout);
        QFETCH(QString, name);
        QCOMPARE(InvoicePrintCommands::exportName(number, PrintLayout::Id(layout)), name);
    }

    void exportsWriteEveryKind() {
        recordOpenings();
        commands_->print(PrintLayout::A4_108);
        ReportPreview preview(opened_.last().layout, PrinterOffsets());
        preview.exportXlsx(dir_.filePath("invoice.xlsx"));
        // One JPEG is written per page, and the first must be wider than 1000 pixels.
        const QStringList pictures = preview.exportJpeg(dir_.filePath("invoice.jpg"));
        QCOMPARE(pictures.size(), preview.pages().size());
        QVERIFY(QImage(pictures.first()).width() > 1000);
        QVERIFY(QFileInfo(dir_.filePath("invoice.xlsx")).size() > 0);
    }

    // No export kind may replace the database or a layout it was made from.
    void previewExportsLeaveDataFilesAlone() {
        recordOpenings();
        commands_->print(PrintLayout::Overlay108);
        const ReportPreview preview(opened_.last().layout, PrinterOffsets());
        // Tries the database's file name and a layout's file name inside the working folder.
        for (const QString& name : {QStringLiteral("kolu.mdb"), QStringLiteral("p108.fr3")}) {
            const QString path = dir_.filePath(name);
            const QByteArray before = fileBytes(path);
            // Each of the three export kinds must throw a DbError and leave the file's bytes as
            // they were.
            QVERIFY_THROWS_EXCEPTION(DbError, preview.exportPdf(path));
            QVERIFY_THROWS_EXCEPTION(DbError, preview.exportJpeg(path));
            QVERIFY_THROWS_EXCEPTION(DbError, preview.exportXlsx(path));
            QCOMPARE(fileBytes(path), before);
        }
    }

    void previewZoomAndPages() {
        recordOpenings();
        commands_->print(PrintLayout::A4_84);
        ReportLayout twoPages = opened_.last().layout;
        // Appending a copy of the first page gives a two-page report for the page actions.
        twoPages.pages.append(twoPages.pages.first());
        ReportPreview preview(twoPages, PrinterOffsets());
        preview.resize(800, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The preview opens in fit-width mode.
        QCOMPARE(preview.zoomMode(), ReportPreview::ZoomMode::FitWidth);
        const double fitWidth = preview.zoom();
        preview.setZoomMode(ReportPreview::ZoomMode::FitPage);
        QVERIFY(preview.zoom() < fitWidth); // A4 is higher than wide
        preview.setZoom(1.0);
        preview.zoomIn();
        // Zoom moves in steps of 0.25 here: 1.0 → 1.25, then two steps out → 0.75.
        QCOMPARE(preview.zoom(), 1.25);
        preview.zoomOut();
        preview.zoomOut();
        QCOMPARE(preview.zoom(), 0.75);
        preview.findChild<QAction*>("nextPageAction")->trigger();
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QAction*>("nextPageAction")->trigger();
        // Next page stops at the last index (1) instead of wrapping or running past it.
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QAction*>("firstPageAction")->trigger();
        QCOMPARE(preview.currentPage(), 0);
    }

    // The batch window offers the sales list beside the four layouts; chosen, every invoice's
    // list (all its lines, its own subtotal and total) goes into the one file.
    void batchPrintsSalesLists() {
        BatchPrintDialog dialog(2);
        auto* layouts = dialog.findChild<QComboBox*>("layoutBox");
        QVERIFY(layouts);
        layouts->setFocus();
        // End selects the last entry of the layout box, which is the sales list, and its layout
        // name is xsqd.
        QTest::keyClick(layouts, Qt::Key_End);
        QCOMPARE(layouts->currentText(), QStringLiteral("销售货物或者提供应税劳务清单"));
        QCOMPARE(dialog.layoutName(), QStringLiteral("xsqd"));

        // Only the loader is given: each id returns the sample invoice with its line renamed
        // 货物<id>号, so both pages can be told apart.
        commands_->setBatchSource({{}, {}, [](qint64 cid) {
                                       InvoicePrintInput input = sampleInvoice();
                                       input.lines[0].name = QStringLiteral("货物%1号").arg(cid);
                                       return input;
                                   }});
        const QString pdf = dir_.filePath("lists.pdf");
        // Returns how many invoices went into the single PDF.
        QCOMPARE(commands_->printBatchToPdf(dialog.layoutName(), {7, 8}, pdf), 2);
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Each invoice's list carries one 本页小计 subtotal line, so two invoices give two.
        QCOMPARE(text.count(QStringLiteral("本页小计")), 2);
        QVERIFY(text.contains(QStringLiteral("货物7号")) &&
                text.contains(QStringLiteral("货物8号")));
    }

    // The calibration page opens in the preview from the offset dialog, and saves as PDF there.
    void calibrationPageInThePreview() {
        // Paper of 240 × 140 mm with no printer name chosen.
        PrinterOffsetDialog dialog(PrinterOffsets(db_->connection()), QString(), QSizeF(240, 140));
        const QString pdf = dir_.filePath("calibration.pdf");
        int pages = 0;
        whenOpen<ReportPreview>([&](ReportPreview* preview) {
            pages = int(preview->pages().size());
            // The calibration page uses the dialog's paper size, and page setup is disabled so
            // that size cannot change.
            QCOMPARE(preview->pages().first().paperMm, QSizeF(240, 140));
            QVERIFY(!preview->findChild<QAction*>("pageSetupAction")->isEnabled());
            preview->exportPdf(pdf);
            preview->reject();
        });
        // The click opens the preview modally; the callback above exports and then rejects it, so
        // the click returns.
        QTest::mouseClick(dialog.findChild<QPushButton*>("previewCalibrationButton"),
                          Qt::LeftButton);
        QCOMPARE(pages, 1);
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("校准页")));
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "PrintCommandsTest.moc"
