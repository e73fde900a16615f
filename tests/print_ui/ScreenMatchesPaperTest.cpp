/*
 * Checks, for every invoice print layout, the sales list and two collection reports, that the
 * preview window draws each text run exactly as the PDF does. Each report is rendered once for the
 * screen target and once for paper. The paper pages are painted through PagePainter onto a
 * RecordingDevice at 1200 dpi and also written to a PDF; the screen pages are drawn by a
 * PreviewPageView at several zooms onto a RecordingDevice of the view's size. RecordingEngine
 * keeps each text run with its device position, inMillimetres moves both recordings into paper
 * millimetres, and the runs are compared pair by pair in drawing order.
 */
#include "CollectionReport.h"
#include "CollectionTemplates.h"
#include "DefaultLayouts.h"
#include "FontSubstitutions.h"
#include "InvoiceFieldMap.h"
#include "InvoiceFields.h"
#include "PagePainter.h"
#include "PdfOutput.h"
#include "PreviewPageView.h"
#include "PrintStaging.h"
#include "ReportRenderer.h"
#include "SalesList.h"
#include "SampleInvoice.h"
#include "TextLayout.h"

#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One run of text as a device receives it: where its baseline starts on the paper (mm) and at
// which size.
struct DrawnText {
    QString text;
    QPointF atMm;
    double sizePt = 0;
};

// Keeps the texts drawn on it, in order, and ignores everything else.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating anything, so text reaches drawTextItem
    // as text items and the transform arrives through updateState instead of being applied
    // beforehand.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the transform is tracked, because drawTextItem needs the latest one to turn painter
    // coordinates into device pixels; every other state change is dropped.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform)
            transform_ = state.transform();
    }
    // Runs are appended in drawing order, and the test pairs screen and paper runs by that order,
    // so the index of a run matters as much as its content.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        drawn.append({item.text(), transform_.map(p), item.font().pointSizeF()});
    }
    // Images, paths and shapes are discarded so that only text enters the comparison.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}

    QList<DrawnText> drawn; // positions in device pixels until converted

private:
    QTransform transform_;
};

// A paint device of a chosen pixel size and resolution whose only engine records text; its metrics
// make QPainter scale fonts as it would on a real device of that dpi.
class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(QSize size, int dpi) : size_(size), dpi_(dpi) {}

    // paintEngine is const but must hand out a writable engine, hence the mutable member; each
    // device owns its own engine, so every recording starts empty.
    QPaintEngine* paintEngine() const override { return &engine_; }
    RecordingEngine& engine() { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Physical size follows from pixels and dpi, e.g. 9922 px at 1200 dpi gives 9922 ×
            // 25.4 / 1200 ≈ 210 mm.
            return qRound(size_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / dpi_);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the ratio 1 multiplied by Qt's fixed scale factor.
            return int(QPaintDevice::devicePixelRatioFScale());
        // Any metric not listed reads as 0.
        default:
            return 0;
        }
    }

private:
    QSize size_;
    int dpi_;
    mutable RecordingEngine engine_;
};

// Device pixels to millimetres on the paper, given where the paper's corner is and how many
// pixels a millimetre takes.
QList<DrawnText> inMillimetres(QList<DrawnText> drawn, QPointF cornerPx, double pxPerMm) {
    // Example: at 1200 dpi a millimetre is 1200 / 25.4 ≈ 47.24 px, so a run at (472.4, 944.9) px
    // from the corner lands at (10, 20) mm.
    for (DrawnText& d : drawn)
        d.atMm = (d.atMm - cornerPx) / pxPerMm;
    return drawn;
}

// What PdfOutput draws on its writer: the page painter at the PDF's resolution.
QList<DrawnText> onPaper(const RenderedPage& page) {
    // The paper size is rounded up to whole pixels: a 210 mm width becomes ceil(210 / 25.4 × 1200)
    // = 9922 px.
    constexpr int PdfDpi = 1200;
    const QSize size(qCeil(page.paperMm.width() / 25.4 * PdfDpi),
                     qCeil(page.paperMm.height() / 25.4 * PdfDpi));
    RecordingDevice device(size, PdfDpi);
    QPainter painter(&device);
    PagePainter::paint(painter, page);
    painter.end();
    // The paper has no border around it, so its corner is the device origin.
    return inMillimetres(device.engine().drawn, {}, PdfDpi / 25.4);
}

// What the preview window draws at a zoom.
QList<DrawnText> onScreen(PreviewPageView& view, const RenderedPage& page, double zoom) {
    view.setPage(page);
    view.setZoom(zoom);
    // The device takes the view's size and logical dpi, read after setPage and setZoom so both are
    // in effect.
    RecordingDevice device(view.size(), view.logicalDpiX());
    view.render(&device);
    // The preview draws the paper inset by Border pixels and at zoom × dpi / 25.4 pixels per
    // millimetre; at zoom 2 and 96 dpi that is about 7.56 px per mm.
    return inMillimetres(device.engine().drawn,
                         QPointF(PreviewPageView::Border, PreviewPageView::Border),
                         zoom * view.logicalDpiX() / 25.4);
}

QString describe(const DrawnText& d) {
    return QStringLiteral("“%1” at %2, %3 mm, %4 pt")
        .arg(d.text)
        .arg(d.atMm.x(), 0, 'f', 2)
        .arg(d.atMm.y(), 0, 'f', 2)
        .arg(d.sizePt);
}

// The texts a PDF page holds in the order they were drawn, without white space.
QString pdfText(const QString& pdf, int page) {
    // pdftotext -raw keeps text in content-stream order, which follows the drawing order; -f and
    // -l restrict it to one 1-based page and "-" sends the text to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // If pdftotext cannot run, the output is empty and the comparison against the non-empty drawn
    // text fails.
    p.waitForFinished();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // White space is dropped on both sides because pdftotext inserts its own spaces and line
    // breaks between runs.
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

QString joined(const QList<DrawnText>& drawn) {
    QString text;
    for (const DrawnText& d : drawn)
        text += d.text;
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// Texts longer than their boxes in every field that can overflow: they are shrunk and wrapped.
InvoicePrintInput longTexts() {
    InvoicePrintInput input = SampleInvoice::make(108, 30);
    PrintHeader& h = input.header;
    h.buyerName =
        QStringLiteral("华为技术有限公司深圳市龙岗区坂田街道办事处华为基地研发中心(测试)");
    h.buyerAddressPhone =
        QStringLiteral("广东省深圳市龙岗区坂田街道华为基地B区2号楼 0755-28780808");
    h.buyerBankAccount =
        QStringLiteral("中国建设银行股份有限公司深圳华为支行 44201518300052504417");
    h.sellerName = QStringLiteral("上海示例办公用品有限公司浦东新区张江高科技园区分公司");
    h.sellerAddressPhone =
        QStringLiteral("上海市浦东新区世纪大道100号环球金融中心65层 021-58881234");
    h.amountInCapitals = QStringLiteral("玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分");
    h.amountInFigures = QStringLiteral("9999999.99");
    h.remarks[2] = QStringLiteral("Shipping: S5720-28X-SI-A(AC) x 2, S5720-52X-PWR-SI-AC x 1");
    input.lines[0].name = QStringLiteral("交换机 S5720-28X-SI-A(AC) 含万兆光模块、堆叠线缆、"
                                         "上架套件及三年原厂维保与现场安装调试服务)");
    input.lines[0].model = QStringLiteral("S5720-28X-SI-A(");
    input.lines[1].name = QStringLiteral("Enterprise router AR6140-16G4XG with license");
    // A quantity with more decimals than the field shows; the totals are recomputed after all line
    // edits so they agree with the lines.
    input.lines[2].quantity = 9999999.123456;
    input.totals = PrintTotals::sumOf(input.lines);
    return input;
}

ReportLayout filledInvoice(PrintLayout::Id id, const InvoicePrintInput& input) {
    // The layout is filled the way printing fills it: lines and totals are staged first, then the
    // header and staged values are mapped to field texts.
    ReportLayout layout = DefaultLayouts::make(id);
    PrintStaging staging;
    staging.FillPrintStaging(input.lines, input.totals);
    FillInvoiceFields(layout, InvoiceFieldMap::fieldTexts(input.header, staging));
    ApplyBackgroundPicture(layout, {QString(), false});
    return layout;
}

ReportData collectionRows() {
    ReportDataSet rows;
    rows.columns = {QStringLiteral("cid"), QStringLiteral("hcom"), QStringLiteral("tje")};
    const QStringList buyers = {
        QStringLiteral("华为技术有限公司深圳市龙岗区坂田街道办事处华为基地研发中心采购部第三采购组"
                       "（华南区域）暨深圳市龙岗区坂田街道华为基地B区2号楼数据中心机房建设项目"
                       "联合采购办公室与质量验收小组"),
        QStringLiteral("北京市海淀区中关村南大街示例科技发展有限责任公司第一分公司"),
        QStringLiteral("Shenzhen Example Electronics Trading Company Limited, Futian Branch"),
        QStringLiteral("短名")};
    // Forty rows cycle through four buyers of very different lengths; row 0 is "1", " 4521736  "
    // plus the first buyer, "12.5", and every row whose index is not a multiple of 3 gets
    // 9999999.99.
    for (int i = 0; i < 40; ++i)
        rows.rows << QStringList{QString::number(i + 1),
                                 QStringLiteral(" %1  %2").arg(4521736 + i).arg(buyers[i % 4]),
                                 i % 3 ? QStringLiteral("9999999.99") : QStringLiteral("12.5")};
    ReportData data;
    data.setDataSet(CollectionReport::DataSetName, rows);
    data.setVariable(QStringLiteral("fd"), QStringLiteral("2026-01-01"));
    data.setVariable(QStringLiteral("td"), QStringLiteral("2026-12-31"));
    return data;
}

// True as soon as any text item on any page lays out on more than one line.
bool anyWrapped(const QList<RenderedPage>& pages) {
    for (const RenderedPage& page : pages)
        for (const RenderedItem& item : page.items)
            if (const auto* t = std::get_if<RenderedText>(&item))
                if (TextLayout(*t).lines().size() > 1)
                    return true;
    return false;
}

} // namespace

class ScreenMatchesPaperTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the data functions, which already lay out text, so the substitutions apply to
    // both targets.
    void initTestCase() { installFontSubstitutions(); }

    void previewBreaksAndFitsTextsAsThePdf_data() {
        QTest::addColumn<QList<RenderedPage>>("screen");
        QTest::addColumn<QList<RenderedPage>>("paper");
        const InvoicePrintInput input = longTexts();
        // One row per print layout, named by its short name; the second render uses the default
        // target and serves as the paper side.
        for (PrintLayout::Id id : PrintLayout::all()) {
            const ReportLayout filled = filledInvoice(id, input);
            QTest::newRow(qPrintable(PrintLayout::shortName(id)))
                << ReportRenderer::render(filled, ReportRenderer::Target::Screen)
                << ReportRenderer::render(filled);
        }
        // The sales list and both collection kinds render the same data twice, once per target.
        const ReportLayout list = SalesList::defaultLayout();
        QTest::newRow("xsqd") << ReportRenderer::render(list, ReportRenderer::Target::Screen,
                                                        SalesList::data(input))
                              << ReportRenderer::render(list, ReportRenderer::Target::Paper,
                                                        SalesList::data(input));
        for (auto [name, kind] : {std::pair{"sk", CollectionReport::Kind::Summary},
                                  std::pair{"wsk", CollectionReport::Kind::Unpaid}}) {
            const ReportLayout report = CollectionTemplates::make(kind);
            QTest::newRow(name) << ReportRenderer::render(report, ReportRenderer::Target::Screen,
                                                          collectionRows())
                                << ReportRenderer::render(report, ReportRenderer::Target::Paper,
                                                          collectionRows());
        }
    }

    // Every text run the preview draws, at any zoom, is the run the PDF holds: same text (so
    // the same line breaks), same size, same place on the paper.
    void previewBreaksAndFitsTextsAsThePdf() {
        QFETCH(QList<RenderedPage>, screen);
        QFETCH(QList<RenderedPage>, paper);
        // Both targets must paginate alike, or pages could not be paired.
        QCOMPARE(screen.size(), paper.size());
        // Without a wrapped field the check would not show that lines break the same way.
        QVERIFY2(anyWrapped(paper), "the long texts must make some field wrap");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        // The PDF is written from the very pages that onPaper records, into a directory removed
        // with dir.
        PdfOutput::write(paper, pdf);
        PreviewPageView view;
        for (int page = 0; page < paper.size(); ++page) {
            const QList<DrawnText> printed = onPaper(paper[page]);
            QVERIFY(!printed.isEmpty());
            // pdftotext counts pages from 1; matching its text against the recording shows onPaper
            // sees what PdfOutput writes.
            QCOMPARE(pdfText(pdf, page + 1), joined(printed));
            for (double zoom : {0.5, 1.0, 1.37, 2.0, 3.0}) {
                const QList<DrawnText> shown = onScreen(view, screen[page], zoom);
                // Equal counts allow pairing by index; a different line break changes the count or
                // the texts.
                QCOMPARE(shown.size(), printed.size());
                // A tenth of a millimetre at half size is less than a screen pixel.
                const double tolerance = 0.1 / std::min(zoom, 1.0);
                for (int i = 0; i < printed.size(); ++i) {
                    const DrawnText& p = printed[i];
                    const DrawnText& s = shown[i];
                    const QString where = QStringLiteral("page %1 at %2: screen %3, paper %4")
                                              .arg(page + 1)
                                              .arg(zoom)
                                              .arg(describe(s), describe(p));
                    // Sizes must agree to fuzzy equality and each coordinate within the tolerance,
                    // 0.2 mm at zoom 0.5 and 0.1 mm from zoom 1 upward.
                    QVERIFY2(s.text == p.text && qFuzzyCompare(s.sizePt, p.sizePt) &&
                                 std::abs(s.atMm.x() - p.atMm.x()) <= tolerance &&
                                 std::abs(s.atMm.y() - p.atMm.y()) <= tolerance,
                             qPrintable(where));
                }
            }
        }
    }
};

QTEST_MAIN(ScreenMatchesPaperTest)
#include "ScreenMatchesPaperTest.moc"
