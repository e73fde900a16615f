#include "DbError.h"
#include "FontSubstitutions.h"
#include "LayoutXml.h"
#include "PagePainter.h"
#include "PdfOutput.h"
#include "ReportRenderer.h"
#include "RichTextDocument.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

using Runs = QList<TextRun>;

TextRun run(const QString& text, bool bold = false, double size = 0, QColor color = {},
            bool italic = false) {
    TextRun r;
    r.text = text;
    r.bold = bold;
    r.italic = italic;
    r.sizePt = size;
    r.color = color;
    return r;
}

// A heading in large red bold over a line of small italics, on an overlay-sized page.
ReportLayout headingLayout() {
    ReportObject o;
    o.name = "Heading";
    o.left = 200;
    o.top = 200;
    o.width = 1200;
    o.height = 300;
    o.vAlign = ReportObject::VAlign::Top;
    o.setRuns({run("HEAD", true, 20, Qt::red), run("LINE\n"), run("tail", false, 8, {}, true)});
    ReportPage page;
    page.paperWidth = 2400;
    page.paperHeight = 1400;
    page.marginLeft = page.marginTop = 0;
    page.objects = {o};
    ReportLayout layout;
    layout.pages = {page};
    return layout;
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class RichTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    // Runs survive the way through a text document (the designer's editor) unchanged, saying only
    // what differs from the object's font and colour.
    void runsThroughADocument_data() {
        QTest::addColumn<Runs>("runs");
        QTest::newRow("plain") << Runs{run("增值税专用发票")};
        QTest::newRow("styles") << Runs{run("粗", true), run("红", false, 0, Qt::red),
                                        run("大", false, 14), run("斜", false, 0, {}, true)};
        QTest::newRow("lines keep the style before the break")
            << Runs{run("上\n", true), run("下\n\n末")};
        QTest::newRow("empty") << Runs{};
    }
    void runsThroughADocument() {
        QFETCH(Runs, runs);
        QFont base("宋体");
        base.setPointSizeF(9.75);
        QTextDocument document;
        RichTextDocument::fill(document, runs, base, Qt::black);
        QCOMPARE(RichTextDocument::runsOf(document, base, Qt::black), runs);
    }

    // In the file a rich text is a <text> with <r> children; it reads back exactly, and a file
    // that has one says so by its version.
    void richTextsAreKeptInTheFile() {
        const ReportLayout layout = headingLayout();
        const QByteArray xml = LayoutXml::write(layout);
        QVERIFY(xml.contains("<fapiao-layout version=\"3\">"));
        QVERIFY(xml.contains("<r bold=\"true\" size=\"20\" color=\"#ff0000\">HEAD</r>"));
        QVERIFY(!xml.contains("<l>"));
        QVERIFY(LayoutXml::read(xml, "h.fr3") == layout);
        // Lines written beside runs are not read: the runs spell the text.
        const ReportLayout both = LayoutXml::read(
            "<fapiao-layout version=\"3\"><page><text name=\"t\"><l>old</l><r italic=\"true\">"
            "new</r></text></page></fapiao-layout>",
            "b.fr3");
        QCOMPARE(both.pages.first().objects.first().lines, QStringList{"new"});
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 LayoutXml::read("<fapiao-layout version=\"3\"><page><line><r>x</r>"
                                                 "</line></page></fapiao-layout>",
                                                 "l.fr3"));
        // A rich text whose text was replaced (an invoice field filled) is saved plain.
        ReportLayout filled = layout;
        filled.pages.first().objects.first().lines = {"9.99"};
        const QByteArray plain = LayoutXml::write(filled);
        QVERIFY(plain.contains("<fapiao-layout version=\"1\">"));
        QVERIFY(plain.contains("<l>9.99</l>") && !plain.contains("<r"));
    }

    // The runs print: every word reaches the PDF, the red heading is drawn red, and a text set
    // from elsewhere prints plain.
    void richTextsPrint() {
        const ReportLayout layout = headingLayout();
        const RenderedPage page = ReportRenderer::render(layout).first();
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(std::get<RenderedText>(page.items.first()).runs.size(), 3);

        QTemporaryDir dir;
        const QString pdf = dir.filePath("rich.pdf");
        PdfOutput::write({page}, pdf);
        const QString text = pdfText(pdf);
        for (const char* word : {"HEAD", "LINE", "tail"})
            QVERIFY2(text.contains(QLatin1String(word)), qPrintable(text));

        QImage image(240 * 8, 140 * 8, QImage::Format_RGB32); // 8 pixels a millimetre
        image.setDotsPerMeterX(8000);
        image.setDotsPerMeterY(8000);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PagePainter::paint(painter, page);
        }
        // HEAD at 20 pt fills the top of the box (20..28 mm down from 20 mm) in red.
        int red = 0;
        int redBelow = 0;
        for (int y = 20 * 8; y < 50 * 8; ++y)
            for (int x = 20 * 8; x < 140 * 8; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    ++(y < 29 * 8 ? red : redBelow);
            }
        QVERIFY2(red > 200, qPrintable(QString::number(red)));
        QCOMPARE(redBelow, 0);

        ReportLayout filled = layout;
        filled.pages.first().objects.first().lines = {"9.99"};
        const RenderedText plain =
            std::get<RenderedText>(ReportRenderer::render(filled).first().items.first());
        QVERIFY(plain.runs.isEmpty());
        QCOMPARE(plain.text, QString("9.99"));
    }
};

QTEST_MAIN(RichTextTest)
#include "RichTextTest.moc"
