/*
 * Tests the print chain end to end. InvoicePrintEntry loads a layout and fills it from an
 * InvoicePrintInput, ReportRenderer turns the filled layout into RenderedPage items measured in
 * millimetres, and PdfOutput, PrinterOutput, JpegExport and XlsxExport write those pages.
 * initTestCase installs the font substitutions and writes the default layouts into a temporary
 * directory that lives for the whole run; later tests load layouts from there, so they depend on
 * it having run first. PDF checks run the external pdftotext and pdfinfo tools and compare word
 * boxes with where the layout places each field.
 */
#include "BatchPrint.h"
#include "DbError.h"
#include "DefaultLayouts.h"
#include "DisplayFormat.h"
#include "FontSubstitutions.h"
#include "InvoiceFieldMap.h"
#include "InvoiceFields.h"
#include "InvoicePrintEntry.h"
#include "JpegExport.h"
#include "LayoutXml.h"
#include "PdfOutput.h"
#include "PrinterOutput.h"
#include "ReportRenderer.h"
#include "SampleInvoice.h"
#include "TextFit.h"
#include "XlsxExport.h"
#include "ZipArchive.h"

#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// PDF coordinates are in points of 1/72 inch, and one point is about 0.353 mm.
constexpr double MmPerPt = 25.4 / 72;

// A word found in a PDF, with its box converted to millimetres.
struct PdfWord {
    QString text;
    QRectF boxMm;
};

// Words of the first page with their boxes, as poppler's pdftotext finds them.
QList<PdfWord> pdfWords(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // If the tool cannot start, takes more than 30 seconds or fails, the result is an empty list,
    // which callers check as a failure.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    // Matches each word element of pdftotext's -bbox output, capturing the four box edges and the
    // word's text.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    for (const auto& m : word.globalMatch(QString::fromUtf8(p.readAllStandardOutput()))) {
        const QPointF topLeft(m.captured(1).toDouble() * MmPerPt,
                              m.captured(2).toDouble() * MmPerPt);
        const QPointF bottomRight(m.captured(3).toDouble() * MmPerPt,
                                  m.captured(4).toDouble() * MmPerPt);
        QString text = m.captured(5);
        // Only these three entities are turned back into characters.
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

// Returns the first word whose text matches exactly, or null. The pointer points into the list and
// is valid only while the list lives.
const PdfWord* findWord(const QList<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Distinct, space-free texts in every field, so each can be found in the PDF.
InvoicePrintInput distinctInvoice() {
    // Each header column gets "T" plus a number taken from the hash of its name, so no text
    // contains a space and pdftotext reports each one as a single word. The buyer name carries a
    // line break, and the amount in figures is a plain number that the layout prints grouped.
    QHash<QString, QString> shown;
    for (const char* column : {"发票号码",
                               "检验码",
                               "中文日期",
                               "购货纳税人识别号",
                               "购货单位地址",
                               "购货单位银行",
                               "密码1",
                               "密码2",
                               "密码3",
                               "密码4",
                               "密码5",
                               "密码6",
                               "密码7",
                               "密码8",
                               "大写金额",
                               "销货单位名称",
                               "销货纳税人识别号",
                               "销货单位地址",
                               "销货单位银行",
                               "备注1",
                               "备注2",
                               "备注3",
                               "备注4",
                               "收款人",
                               "复核",
                               "开票人"})
        shown.insert(QString::fromUtf8(column),
                     "T" + QString::number(qHash(QString::fromUtf8(column)) % 100000));
    shown.insert("购货单位名称", "甲公司\n第二行");
    shown.insert("小写金额", "5672");
    InvoicePrintInput input;
    input.header = PrintHeader::fromColumns(shown);
    // Eight lines fill every goods row with non-integer quantities and prices; row 1, for example,
    // has quantity 101.5 and unit price 201.25.
    for (int r = 1; r <= 8; ++r) {
        PrintLine line;
        line.name = QString("name%1").arg(r);
        line.model = QString("model%1").arg(r);
        line.unit = QString("u%1").arg(r);
        line.quantity = 100 + r + 0.5;
        line.unitPrice = 200 + r + 0.25;
        line.amount = Currency::fromFen((300 + r) * 100);
        line.taxRate = 10 + r;
        line.tax = Currency::fromFen((400 + r) * 100);
        input.lines.append(line);
    }
    input.totals = PrintTotals::sumOf(input.lines);
    return input;
}

// Where an object lands on the paper, in mm.
QRectF paperBox(const ReportPage& page, const ReportObject& o) {
    // Layout units are tenths of a millimetre and object positions count from the page's margin
    // corner, so the margin and the offset are added before dividing by ten.
    return QRectF((page.marginLeft + o.left) / 10.0, (page.marginTop + o.top) / 10.0,
                  o.width / 10.0, o.height / 10.0);
}

} // namespace

class RenderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void songFontIsInstalled();
    void displayFormats_data();
    void displayFormats();
    void rendersFromMarginCornerAndSkipsHidden();
    void defaultLayoutsHoldEveryField();
    void ensureNeverOverwrites();
    void pdfPlacesEveryField_data();
    void pdfPlacesEveryField();
    void printerOffsetMovesEverything();
    void printerMatchesPdf();
    void failedPictureWritesNoPdf();
    void jpegAndExcelExports();
    void textFit_data();
    void textFit();
    void overflowIsMarkedOnScreenOnly();
    void defaultLayoutsFitTheSampleInvoice();
    void cipherAreasHoldTheirLength();
    void overlayFrameKeepsClearOfValues();
    void batchPrintsOneFileOrNone();
    void backgroundCoversThePaper();
    void oldBackgroundPlacementIsPutOnThePaper();
    void a4FrameFitsTheForm();
    void excelWritesNumbersAndDates();

private:
    QTemporaryDir dir_;
};

// DefaultLayouts::ensure returns the files it wrote, and in a fresh directory that is four.
void RenderTest::initTestCase() {
    installFontSubstitutions();
    QVERIFY(dir_.isValid());
    QCOMPARE(DefaultLayouts::ensure(dir_.path()).size(), 4);
}

// Text measurements in later tests depend on which font "宋体" resolves to after the substitutions,
// so the resolved family is pinned here.
void RenderTest::songFontIsInstalled() {
    QCOMPARE(QFontInfo(QFont("宋体")).family(), "AR PL UMing CN");
}

// %2.2n groups thousands with commas and rounds to two decimals, with halves going away from zero:
// -1234567.005 gives -1,234,567.01. %2.2f rounds without grouping. Non-numeric text, empty text,
// an empty format and any other format leave the text as it is.
void RenderTest::displayFormats_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grouped") << "%2.2n"
                             << "5672"
                             << "5,672.00";
    QTest::newRow("grouped millions, halfway") << "%2.2n"
                                               << "-1234567.005"
                                               << "-1,234,567.01";
    QTest::newRow("below a thousand") << "%2.2n"
                                      << "117.5"
                                      << "117.50";
    QTest::newRow("fixed") << "%2.2f"
                           << "1234.5"
                           << "1234.50";
    QTest::newRow("not a number") << "%2.2n"
                                  << "壹佰"
                                  << "壹佰";
    QTest::newRow("empty text") << "%2.2n"
                                << ""
                                << "";
    QTest::newRow("no format") << ""
                               << "1234.5"
                               << "1234.5";
    QTest::newRow("other format") << "yyyy-mm-dd"
                                  << "1234.5"
                                  << "1234.5";
}

void RenderTest::displayFormats() {
    QFETCH(QString, format);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DisplayFormat::apply(format, text), shown);
}

// Positions count from the margin corner. Left -120 + 1650 = 1530 tenths gives 153 mm, top 50 +
// 130 = 180 tenths gives 18 mm, and 310 by 50 tenths gives a 31 by 5 mm box.
void RenderTest::rendersFromMarginCornerAndSkipsHidden() {
    ReportPage page;
    page.marginLeft = -120;
    page.marginTop = 50;
    ReportObject shown;
    shown.name = "fpno";
    shown.left = 1650;
    shown.top = 130;
    shown.width = 310;
    shown.height = 50;
    shown.lines = {"123"};
    ReportObject hidden = shown;
    hidden.visible = false;
    ReportObject designerOnly = shown;
    designerOnly.printable = false;
    page.objects = {hidden, shown, designerOnly};
    // An invisible object is drawn on no target. An object that is not printable still appears on
    // screen, hence two items there and one in print.
    QCOMPARE(ReportRenderer::renderPage(page, ReportRenderer::Target::Screen).items.size(), 2);
    const RenderedPage rendered = ReportRenderer::renderPage(page);
    QCOMPARE(rendered.items.size(), 1);
    const auto& text = std::get<RenderedText>(rendered.items.first());
    QCOMPARE(text.rectMm, QRectF(153, 18, 31, 5));
    QCOMPARE(text.text, "123");
}

// Each default layout file must load equal to what DefaultLayouts::make builds. It must hold a
// text object for every field name and a hidden ptc picture whose stored bytes decode as an image.
void RenderTest::defaultLayoutsHoldEveryField() {
    for (PrintLayout::Id id : PrintLayout::all()) {
        ReportLayout layout;
        layout.LoadFromFile(PrintLayout::path(id, dir_.path()));
        QVERIFY(layout == DefaultLayouts::make(id));
        for (const QString& name : InvoiceFieldMap::fieldNames()) {
            const ReportObject* o = layout.FindObject(name);
            QVERIFY2(o && o->kind == ReportObject::Kind::Text, qPrintable(name));
        }
        const ReportObject* ptc = layout.FindObject("ptc");
        QVERIFY(ptc && ptc->kind == ReportObject::Kind::Picture && !ptc->visible);
        QVERIFY(!QImage::fromData(ptc->imageData).isNull());
    }
    const ReportLayout overlay = DefaultLayouts::overlay();
    const ReportPage& page = overlay.pages.first();
    // The overlay's paper is 240 by 140 mm, with a left margin of -120 tenths, which is 12 mm left
    // of the paper's edge.
    QCOMPARE(page.paperSizeMm(), QSizeF(240, 140));
    QCOMPARE(page.marginLeft, -120);
    const ReportObject* m1 = overlay.FindObject("m1");
    QCOMPARE(m1->fontFamily, "Courier New");
    QCOMPARE(m1->fontSizePt, 12.0);
    QCOMPARE(overlay.FindObject("XXJE")->displayFormat, "%2.2n");
    QCOMPARE(overlay.FindObject("SE8")->top, 873);
    QCOMPARE(overlay.FindObject("DXJE")->width, 830);
    QCOMPARE(overlay.FindObject("DXJE")->height, 60);
    QVERIFY(!overlay.FindObject("m5")->printable);
}

// A file already present under a default layout's name is kept byte for byte, so only three of the
// four are written, and a second call writes nothing.
void RenderTest::ensureNeverOverwrites() {
    QTemporaryDir dir;
    QFile foreign(dir.filePath("p84.fr3"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("<TfrxReport/>");
    foreign.close();
    QCOMPARE(DefaultLayouts::ensure(dir.path()).size(), 3);
    QVERIFY(DefaultLayouts::ensure(dir.path()).isEmpty());
    QVERIFY(foreign.open(QIODevice::ReadOnly));
    QCOMPARE(foreign.readAll(), QByteArray("<TfrxReport/>"));
}

// One row per layout, named by its short name.
void RenderTest::pdfPlacesEveryField_data() {
    QTest::addColumn<int>("layout");
    for (PrintLayout::Id id : PrintLayout::all())
        QTest::newRow(qPrintable(PrintLayout::shortName(id))) << int(id);
}

void RenderTest::pdfPlacesEveryField() {
    QFETCH(int, layout);
    const auto id = PrintLayout::Id(layout);
    const QString pdf = dir_.filePath(PrintLayout::shortName(id) + ".pdf");
    const InvoicePrintInput input = distinctInvoice();
    // printToPdf writes the PDF. prepare below fills the same layout file from the same input, so
    // the filled objects show where each value should land.
    InvoicePrintEntry::printToPdf(id, input, dir_.path(), pdf);
    const QList<PdfWord> words = pdfWords(pdf);
    QVERIFY2(!words.isEmpty(), "pdftotext found no text");

    const ReportLayout filled = [&] {
        PrintStaging staging;
        return InvoicePrintEntry::prepare(PrintLayout::path(id, dir_.path()), input, staging);
    }();
    const ReportPage& page = filled.pages.first();
    for (const QString& name : InvoiceFieldMap::fieldNames()) {
        const ReportObject& o = *filled.FindObject(name);
        // The first line of each object is the text searched for. The amount in figures is held as
        // 5672.00 but printed through its %2.2n format as 5,672.00.
        const QString expected = o.lines.value(0);
        const PdfWord* w = findWord(words, expected == "5672.00" ? "5,672.00" : expected);
        // An object that is not printed must not leave its text anywhere in the PDF.
        if (!o.isPrinted()) {
            QVERIFY2(!w, qPrintable(name + " is not printable but printed"));
            continue;
        }
        QVERIFY2(w, qPrintable(name + ": " + expected + " not found"));
        // The centre of the found word must lie inside the object's paper box, widened by 1 mm
        // left and right and 1.5 mm top and bottom.
        const QRectF box = paperBox(page, o).adjusted(-1, -1.5, 1, 1.5);
        QVERIFY2(box.contains(w->boxMm.center()), qPrintable(QString("%1 at %2,%3 outside its box")
                                                                 .arg(name)
                                                                 .arg(w->boxMm.x())
                                                                 .arg(w->boxMm.y())));
    }
    // The buyer name's line break gives two lines, the second below the first.
    const PdfWord* first = findWord(words, "甲公司");
    const PdfWord* second = findWord(words, "第二行");
    QVERIFY(first && second);
    // The second line must start below the first, allowing the boxes to overlap by 0.5 mm, and
    // both lines must start at the same left edge once rounded to a tenth of a millimetre.
    QVERIFY(second->boxMm.top() > first->boxMm.bottom() - 0.5);
    QCOMPARE(qRound(first->boxMm.left() * 10), qRound(second->boxMm.left() * 10));
}

// An offset of (3, -2) mm must move every word 3 mm right and 2 mm up, within 0.05 mm. Words are
// compared by their position in pdftotext's order, so both PDFs must list them in the same order.
void RenderTest::printerOffsetMovesEverything() {
    const QString plain = dir_.filePath("plain.pdf");
    const QString moved = dir_.filePath("moved.pdf");
    InvoicePrintEntry::printToPdf(PrintLayout::Overlay108, distinctInvoice(), dir_.path(), plain);
    InvoicePrintEntry::printToPdf(PrintLayout::Overlay108, distinctInvoice(), dir_.path(), moved,
                                  QPointF(3, -2));
    const QList<PdfWord> before = pdfWords(plain);
    const QList<PdfWord> after = pdfWords(moved);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        const QPointF shift = after[i].boxMm.topLeft() - before[i].boxMm.topLeft();
        QVERIFY2(qAbs(shift.x() - 3) < 0.05 && qAbs(shift.y() + 2) < 0.05,
                 qPrintable(before[i].text));
    }
}

// The same rendered pages go once straight to a PDF and once through a QPrinter with 20 mm
// margins, both with a 1 mm offset. Each word must land within 0.1 mm of its place in the direct
// PDF, so the printer's margins must not move the output.
void RenderTest::printerMatchesPdf() {
    PrintStaging staging;
    const QList<RenderedPage> pages = ReportRenderer::render(InvoicePrintEntry::prepare(
        PrintLayout::path(PrintLayout::Overlay84, dir_.path()), distinctInvoice(), staging));
    const QString direct = dir_.filePath("direct.pdf");
    const QString printed = dir_.filePath("printed.pdf");
    PdfOutput::write(pages, direct, QPointF(1, 1));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    PrinterOutput::print(pages, printer, QPointF(1, 1));
    const QList<PdfWord> expected = pdfWords(direct);
    const QList<PdfWord> actual = pdfWords(printed);
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(actual[i].text, expected[i].text);
        const QPointF d = actual[i].boxMm.topLeft() - expected[i].boxMm.topLeft();
        QVERIFY2(qAbs(d.x()) < 0.1 && qAbs(d.y()) < 0.1, qPrintable(expected[i].text));
    }
}

// A missing background file stops a print that shows the background, and only such a print.
void RenderTest::failedPictureWritesNoPdf() {
    // With the background unticked, the missing file is never read and the PDF is written. Ticked,
    // the same input throws DbError and no file is left at the target path.
    InvoicePrintInput input = distinctInvoice();
    input.backgroundPicturePath = dir_.filePath("没有这个文件.jpg");
    input.printBackground = false;
    const QString shown = dir_.filePath("unticked.pdf");
    InvoicePrintEntry::printToPdf(PrintLayout::A4_84, input, dir_.path(), shown);
    QVERIFY(QFile::exists(shown));
    input.printBackground = true;
    const QString pdf = dir_.filePath("failed.pdf");
    QVERIFY_THROWS_EXCEPTION(
        DbError, InvoicePrintEntry::printToPdf(PrintLayout::A4_84, input, dir_.path(), pdf));
    QVERIFY(!QFile::exists(pdf));
}

void RenderTest::jpegAndExcelExports() {
    PrintStaging staging;
    const ReportLayout filled = InvoicePrintEntry::prepare(
        PrintLayout::path(PrintLayout::Overlay108, dir_.path()), distinctInvoice(), staging);
    QList<RenderedPage> pages = ReportRenderer::render(filled);
    const QStringList jpegs = JpegExport::write(pages, dir_.filePath("one.jpg"), 100);
    QCOMPARE(jpegs, QStringList{dir_.filePath("one.jpg")});
    QCOMPARE(QImage(jpegs.first()).size(), QSize(945, 551)); // 240 x 140 mm at 100 dpi
    // With two pages, the single file name becomes two files, with _1 and _2 added before the
    // extension.
    pages << pages.first();
    QCOMPARE(JpegExport::write(pages, dir_.filePath("two.jpg"), 50),
             QStringList({dir_.filePath("two_1.jpg"), dir_.filePath("two_2.jpg")}));

    const QString xlsx = dir_.filePath("invoice.xlsx");
    XlsxExport::write(pages, xlsx);
    QFile file(xlsx);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, whose data begins with the bytes "PK".
    QVERIFY(file.read(2) == "PK");
    // A target inside a directory that does not exist makes the export throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, XlsxExport::write(pages, dir_.filePath("no/such/dir.xlsx")));
}

// Each row gives a text and a box at 9.75 pt, and states whether the text must fit, end up smaller
// than 9.75 pt, and wrap anywhere. In a box two lines high a long name wraps instead of dropping
// to the minimum size. Text too long for any size ends wrapped at the minimum and is still
// reported as not fitting.
void RenderTest::textFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("boxMm");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<bool>("smaller");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("short value keeps its size")
        << "1.00" << QSizeF(20, 5) << true << true << false << false;
    QTest::newRow("long quantity shrinks on one line")
        << "123456789.123456" << QSizeF(17, 5) << true << true << true << false;
    QTest::newRow("without shrinking it does not fit")
        << "123456789.123456" << QSizeF(17, 5) << false << false << false << false;
    QTest::newRow("long name shrinks")
        << "北京市海淀区中关村南大街示例科技发展有限责任公司第一分公司" << QSizeF(82, 5) << true
        << true << true << false;
    QTest::newRow("long name in a row two lines high wraps rather than shrink to the smallest")
        << "深圳市南山区粤海街道高新技术产业园智能制造设备有限公司" << QSizeF(50, 7) << true << true
        << true << true;
    QTest::newRow("far too long: wrapped at the minimum and still marked")
        << QString(200, u'8') << QSizeF(20, 5) << true << false << true << true;
}

void RenderTest::textFit() {
    QFETCH(QString, text);
    QFETCH(QSizeF, boxMm);
    QFETCH(bool, shrink);
    QFETCH(bool, fits);
    QFETCH(bool, smaller);
    QFETCH(bool, wrapped);
    QFont font("宋体");
    font.setPointSizeF(9.75);
    // Every row passes false as the fourth argument, so only the shrink flag varies between rows.
    const TextFit fit = TextFitter::fit(text, font, boxMm, false, shrink);
    QCOMPARE(fit.fits, fits);
    QCOMPARE(fit.fontSizePt < 9.75, smaller);
    // No result goes below MinimumSizePt, even when the text does not fit.
    QVERIFY(fit.fontSizePt >= TextFitter::MinimumSizePt);
    QCOMPARE(fit.wrapAnywhere, wrapped);
    // A result that claims to fit is checked again with fitsAt, at the chosen size and with the
    // chosen wrap mode.
    if (fits)
        QVERIFY(TextFitter::fitsAt(text, font, fit.fontSizePt, boxMm,
                                   wrapped ? int(Qt::TextWrapAnywhere) : 0));
}

// The box is 17 by 4 mm and the quantity is too long for it at the default size. Print output
// holds only the text, while screen output adds a rectangle after it that marks the overflow. With
// shrinkToFit the text is set smaller and the marker goes away.
void RenderTest::overflowIsMarkedOnScreenOnly() {
    ReportPage page;
    ReportObject o;
    o.name = "SL1";
    o.width = 170;
    o.height = 40;
    o.lines = {"123456789.123456"};
    page.objects = {o};
    QCOMPARE(ReportRenderer::renderPage(page).items.size(), 1);
    const RenderedPage screen = ReportRenderer::renderPage(page, ReportRenderer::Target::Screen);
    QCOMPARE(screen.items.size(), 2);
    QVERIFY(std::get<RenderedText>(screen.items.first()).overflows);
    QVERIFY(std::holds_alternative<RenderedRectangle>(screen.items.last()));
    page.objects.first().shrinkToFit = true;
    const RenderedPage shrunk = ReportRenderer::renderPage(page, ReportRenderer::Target::Screen);
    QCOMPARE(shrunk.items.size(), 1);
    QVERIFY(std::get<RenderedText>(shrunk.items.first()).fontSizePt < 9.75);
}

// The sample invoice has a buyer name and a quantity too long for their boxes at 9.75 pt: in
// every delivered layout they shrink so that no value is cut off.
void RenderTest::defaultLayoutsFitTheSampleInvoice() {
    // SampleInvoice::make takes the layout's cipher length, so the cipher text has the length that
    // layout expects.
    for (PrintLayout::Id id : PrintLayout::all()) {
        PrintStaging staging;
        const ReportLayout filled =
            InvoicePrintEntry::prepare(PrintLayout::path(id, dir_.path()),
                                       SampleInvoice::make(PrintLayout::cipherLength(id)), staging);
        int texts = 0;
        const QList<RenderedPage> pages = ReportRenderer::render(filled);
        for (const RenderedItem& item : pages.first().items) {
            if (const auto* t = std::get_if<RenderedText>(&item)) {
                ++texts;
                QVERIFY2(!t->overflows, qPrintable(PrintLayout::shortName(id) + ": " + t->text));
            }
        }
        // More than 45 texts must be seen, so a render that drops most fields cannot pass merely
        // by having nothing to overflow.
        QVERIFY(texts > 45);
    }
}

// Four lines of 27 (108) or 21 characters (84) fill the cipher area at the layout's own size.
void RenderTest::cipherAreasHoldTheirLength() {
    for (PrintLayout::Id id : PrintLayout::all()) {
        const ReportLayout layout = DefaultLayouts::make(id);
        // A cipher of 108 characters gives 27 per line, and one of 84 gives 21.
        const int perLine = PrintLayout::cipherLength(id) / 4;
        for (const char* name : {"m1", "m4"}) {
            const ReportObject* m = layout.FindObject(name);
            QFont font(m->fontFamily);
            const QSizeF box(m->width / 10.0, m->height / 10.0);
            // The lines are made of the digit 8, and m1 and m4 are measured with no wrap flags.
            QVERIFY(TextFitter::fitsAt(QString(perLine, u'8'), font, m->fontSizePt, box, 0));
            // A full line takes most of the area, so the two variants differ in earnest.
            QVERIFY(!TextFitter::fitsAt(QString(perLine + 4, u'8'), font, m->fontSizePt, box, 0));
        }
    }
    // The 84 and 108 variants of each layout must not serialise to the same XML.
    QVERIFY(LayoutXml::write(DefaultLayouts::make(PrintLayout::Overlay84)) !=
            LayoutXml::write(DefaultLayouts::make(PrintLayout::Overlay108)));
    QVERIFY(LayoutXml::write(DefaultLayouts::make(PrintLayout::A4_84)) !=
            LayoutXml::write(DefaultLayouts::make(PrintLayout::A4_108)));
}

// For each printed field, every line of the overlay frame must stay out of the field's box shrunk
// by 0.5 mm on each side; a line that touches only that outer strip is allowed. The box is taken
// from the object's own position, without the page margin.
void RenderTest::overlayFrameKeepsClearOfValues() {
    const ReportLayout overlay = DefaultLayouts::overlay();
    for (const QString& name : InvoiceFieldMap::fieldNames()) {
        const ReportObject* o = overlay.FindObject(name);
        if (!o->isPrinted())
            continue;
        const QRectF box(o->left / 10.0, o->top / 10.0, o->width / 10.0, o->height / 10.0);
        for (const QLineF& line : DefaultLayouts::overlayFrame()) {
            // A line whose ends have equal y counts as horizontal; any other line counts as
            // vertical and is read at x1.
            const bool horizontal = line.y1() == line.y2();
            const double at = horizontal ? line.y1() : line.x1();
            const double from =
                horizontal ? std::min(line.x1(), line.x2()) : std::min(line.y1(), line.y2());
            const double to =
                horizontal ? std::max(line.x1(), line.x2()) : std::max(line.y1(), line.y2());
            // Along a box's edge a line stays clear of the text, which is lower than its box:
            // DXJE (6 mm high) reaches 0.4 mm over the seller block's top line.
            constexpr double Edge = 0.5;
            const QRectF inner = box.adjusted(Edge, Edge, -Edge, -Edge);
            // A horizontal line crosses when its height lies strictly inside the inner box and its
            // span overlaps the inner width. For example, a line at 30 mm crosses a box from 28 to
            // 34 mm (inner 28.5 to 33.5) if their horizontal extents overlap, but it does not
            // cross a box whose top is at 29.8 mm (inner top 30.3).
            const bool across = horizontal ? inner.top() < at && at < inner.bottom() &&
                                                 from < inner.right() && inner.left() < to
                                           : inner.left() < at && at < inner.right() &&
                                                 from < inner.bottom() && inner.top() < to;
            QVERIFY2(!across, qPrintable(name));
        }
    }
}

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns -1 when pdfinfo does not finish within 30 seconds, and 0 when its output has no Pages
// line.
int pdfPageCount(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(30000))
        return -1;
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

// Several invoices make one PDF of one page each; a stopped or failed batch leaves no file, so
// a cut-off job is never taken for the whole.
void RenderTest::batchPrintsOneFileOrNone() {
    const QString layout = PrintLayout::path(PrintLayout::A4_108, dir_.path());
    const QString pdf = dir_.filePath("batch.pdf");
    QStringList numbers;
    // The source numbers each invoice from 1000 and records the number it gave, so an error can be
    // matched to its invoice.
    const auto source = [&](int i) {
        InvoicePrintInput input = SampleInvoice::make();
        input.header.invoiceNumber = QString::number(1000 + i);
        numbers << input.header.invoiceNumber;
        return input;
    };
    QList<int> progress;
    // The progress callback receives (done, total) after each invoice. Encoding it as done * 10 +
    // total gives 13, 23 and 33 for three invoices, and returning true lets the batch go on.
    QCOMPARE(BatchPrint::toPdf(BatchPrint::invoiceLayout(layout), 3, source, pdf,
                               [&](int done, int total) {
                                   progress << done * 10 + total;
                                   return true;
                               }),
             3);
    QCOMPARE(progress, (QList<int>{13, 23, 33}));
    QCOMPARE(pdfPageCount(pdf), 3);
    // pdfWords reads only the first page, so more than 50 words shows that this page carries the
    // invoice's content.
    QVERIFY(pdfWords(pdf).size() > 50);

    // A stopped or failed job leaves the earlier complete file as it was.
    const QByteArray complete = fileBytes(pdf);
    // The callback returns false once two invoices are done, so the batch stops, reports 2, and
    // the existing file keeps its earlier bytes.
    QCOMPARE(BatchPrint::toPdf(BatchPrint::invoiceLayout(layout), 3, source, pdf,
                               [](int done, int) { return done < 2; }),
             2);
    QCOMPARE(fileBytes(pdf), complete);

    // Invoice 1 gets a non-numeric amount in figures, which build refuses with DbError.
    const auto badSecond = [&](int i) {
        InvoicePrintInput input = source(i);
        if (i == 1)
            input.header.amountInFigures = "十二";
        return input;
    };
    try {
        BatchPrint::toPdf(BatchPrint::invoiceLayout(layout), 3, badSecond, pdf);
        QFAIL("a bad amount must stop the batch");
    } catch (const DbError& e) {
        // The message must name numbers.last(), the number the source gave to the most recent
        // input it made.
        QVERIFY2(e.message().contains(numbers.last()), qPrintable(e.message()));
    }
    QCOMPARE(fileBytes(pdf), complete);
    // With no earlier file at the path, a stopped batch leaves nothing there.
    QFile::remove(pdf);
    QCOMPARE(BatchPrint::toPdf(BatchPrint::invoiceLayout(layout), 3, source, pdf,
                               [](int done, int) { return done < 2; }),
             2);
    QVERIFY(!QFileInfo::exists(pdf));
}

namespace {

// A picture file of w x h pixels, white with a black column at x.
QString pictureWithColumn(const QString& path, int w, int h, int x) {
    // The tests pass sizes in millimetres as pixel counts, so x is also a distance in millimetres
    // from the left edge.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        image.setPixel(x, y, qRgb(0, 0, 0));
    image.save(path, "PNG");
    return path;
}

// The first black column of a picture, as a share of its width.
double blackColumnShare(const QImage& image) {
    // Scans the middle row for the first dark pixel (gray below 60) whose top-row pixel in the
    // same column is nearly opaque, and returns -1 if there is none. A column at 100 in a
    // 240-pixel picture gives about 0.417.
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, image.height() / 2)) < 60 && qAlpha(image.pixel(x, 0)) > 200)
            return double(x) / image.width();
    return -1;
}

// Returns the page's first image item, or null when the page has none.
const RenderedImage* imageOf(const RenderedPage& page) {
    for (const RenderedItem& item : page.items)
        if (const auto* i = std::get_if<RenderedImage>(&item))
            return i;
    return nullptr;
}

} // namespace

// A scan of the paper form set as background covers the paper itself in every layout: a line
// 100 mm from the scan's left edge prints 100 mm from the paper's.
void RenderTest::backgroundCoversThePaper() {
    // The scan is 240 by 140 pixels with its black column at 100, and each default layout is
    // rendered with the scan as its shown background.
    const QString scan = pictureWithColumn(dir_.filePath("scan.png"), 240, 140, 100);
    for (PrintLayout::Id id : PrintLayout::all()) {
        ReportLayout layout = DefaultLayouts::make(id);
        ApplyBackgroundPicture(layout, {scan, true});
        const RenderedPage page = ReportRenderer::render(layout).first();
        const RenderedImage* image = imageOf(page);
        QVERIFY(image);
        // Whatever the layout's margins, the image must start at the paper's corner and cover the
        // whole paper size.
        QCOMPARE(image->rectMm, QRectF(QPointF(0, 0), page.paperMm));
    }
}

// Earlier overlays kept `ptc` 252 mm wide from 12 mm left of the paper. Loaded for printing, it
// covers the paper, and the picture stored in it still prints where it did.
void RenderTest::oldBackgroundPlacementIsPutOnThePaper() {
    ReportLayout old = DefaultLayouts::overlay();
    ReportObject* ptc = old.FindObject("ptc");
    // With the overlay's -12 mm left margin, a box at left 0 that is 252 mm wide starts 12 mm left
    // of the paper.
    ptc->left = ptc->top = 0;
    ptc->width = 2520;
    ptc->height = 1400;
    // A stored picture with a line 112 mm from the box's edge: 100 mm from the paper's.
    ptc->imageData = fileBytes(pictureWithColumn(dir_.filePath("stored.png"), 252, 140, 112));
    ptc->visible = true;
    const QString path = dir_.filePath("old-p108.fr3");
    old.SaveToFile(path);
    // load moves this placement to left 120, top 0, 2400 by 1400 tenths. With the -120 margin, the
    // box then starts at the paper's edge and is 240 mm wide.
    const ReportLayout loaded = InvoicePrintEntry::load(path);
    const ReportObject* moved = loaded.FindObject("ptc");
    QCOMPARE(QRect(moved->left, moved->top, moved->width, moved->height),
             QRect(120, 0, 2400, 1400));
    const RenderedPage page = ReportRenderer::render(loaded).first();
    QCOMPARE(imageOf(page)->rectMm, QRectF(0, 0, 240, 140));
    // The rendered column must sit at 100 of 240 mm, so the 12 mm beyond the paper is cut off.
    // Squeezing the 252 mm picture into 240 mm would instead put the column near 107 (112 × 240 /
    // 252 ≈ 106.7).
    QCOMPARE(qRound(blackColumnShare(imageOf(page)->image) * 240), 100);

    // A placement of the user's own stays as it is.
    ReportLayout own = DefaultLayouts::overlay();
    // A left of 50 is not the old placement, and load leaves it unchanged.
    own.FindObject("ptc")->left = 50;
    own.SaveToFile(path);
    QCOMPARE(InvoicePrintEntry::load(path).FindObject("ptc")->left, 50);
}

// The A4 layouts' frame runs on the outer edges of the form's boxes, from above the title to
// below the signatures, and no text touches it.
void RenderTest::a4FrameFitsTheForm() {
    const ReportLayout a4 = DefaultLayouts::a4();
    const ReportPage& page = a4.pages.first();
    // The ptc picture holds the drawn frame. Its pixel scale is the image width divided by the
    // paper width in millimetres.
    const QImage frame = QImage::fromData(a4.FindObject("ptc")->imageData);
    const double pxPerMm = frame.width() / page.paperSizeMm().width();
    QRect inked;
    // Every pixel with any opacity is united into one rectangle, which gives the bounding box of
    // the ink.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qAlpha(frame.pixel(x, y)) > 0)
                inked |= QRect(x, y, 1, 1);
    // In millimetres from the margin corner (10 mm margins).
    const QRectF frameMm(inked.left() / pxPerMm - 10, inked.top() / pxPerMm - 10,
                         inked.width() / pxPerMm, inked.height() / pxPerMm);
    // The frame's left edge must lie on the margin and its right edge 190 mm from it, each within
    // 0.2 mm.
    QVERIFY2(qAbs(frameMm.left()) < 0.2 && qAbs(frameMm.right() - 190) < 0.2,
             qPrintable(QString("%1 .. %2").arg(frameMm.left()).arg(frameMm.right())));
    const double clear = 1.0;
    // Every printed text box must lie inside the frame. Left-aligned boxes keep 1 mm from the left
    // edge, right-aligned ones 1 mm from the right, and all boxes 1 mm from the top and bottom,
    // with 0.01 mm allowed for rounding.
    for (const ReportObject& o : page.objects) {
        if (o.kind != ReportObject::Kind::Text || !o.isPrinted())
            continue;
        const QRectF box(o.left / 10.0, o.top / 10.0, o.width / 10.0, o.height / 10.0);
        QVERIFY2(frameMm.contains(box), qPrintable(o.name));
        if (o.hAlign == ReportObject::HAlign::Left)
            QVERIFY2(box.left() >= frameMm.left() + clear - 0.01, qPrintable(o.name));
        if (o.hAlign == ReportObject::HAlign::Right)
            QVERIFY2(box.right() <= frameMm.right() - clear + 0.01, qPrintable(o.name));
        QVERIFY2(box.top() >= frameMm.top() + clear - 0.01, qPrintable(o.name));
        QVERIFY2(box.bottom() <= frameMm.bottom() - clear + 0.01, qPrintable(o.name));
    }
}

// Amounts go to Excel as numbers in a two-decimal format and dates as dates, so the sheet sums
// and sorts; an invoice number stays text with its leading zero.
void RenderTest::excelWritesNumbersAndDates() {
    RenderedPage page;
    page.paperMm = QSizeF(210, 297);
    const auto text = [](const QString& content, double top, const QString& format = {}) {
        RenderedText t;
        t.rectMm = QRectF(10, top, 40, 6);
        t.text = content;
        t.fontFamily = "宋体";
        t.numberFormat = format;
        return t;
    };
    // The two amounts carry number formats, the date text carries none, and the invoice number has
    // a leading zero. Each kind of value is expected to land in the sheet differently.
    page.items << text("9,999,999.99", 10, "%2.2n") << text("-12.50", 20, "%2.2f")
               << text("2026-12-12", 30) << text("04521736", 40);
    const QString xlsx = dir_.filePath("numbers.xlsx");
    XlsxExport::write({page}, xlsx);
    const ZipArchive zip(fileBytes(xlsx));
    const QString sheet = QString::fromUtf8(zip.read("xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(zip.read("xl/styles.xml"));
    QVERIFY2(sheet.contains("<v>9999999.99</v>"), qPrintable(sheet));
    QVERIFY(sheet.contains("<v>-12.5</v>"));
    // A date cell holds its day count from the epoch this line uses as its base.
    const int serial = int(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 12)));
    QVERIFY(sheet.contains(QString("<v>%1</v>").arg(serial)));
    // Only the invoice number is stored as a shared string, marked t="s"; the amounts and the date
    // are stored as values.
    QCOMPARE(sheet.count("t=\"s\""), 1); // the invoice number only
    // styles.xml must define a grouped two-decimal format, a plain two-decimal format and a date
    // format, one for each kind of value written.
    for (const char* format : {"#,##0.00", "0.00", "yyyy-mm-dd"})
        QVERIFY2(styles.contains(QString("formatCode=\"%1\"").arg(format)), format);
}

QTEST_MAIN(RenderTest)
#include "RenderTest.moc"
