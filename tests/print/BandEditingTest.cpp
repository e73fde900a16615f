/*
 * Tests the band editing functions on one fixed page. edits() applies a list of additions,
 * removals and resizes, each acting on the previous result. A refusal yields an empty optional,
 * and the final page is compared as a one-line summary of bands and object tops. Coordinates are
 * in tenths of a millimetre, so the 1000-unit page is 100 mm high. The other tests check the
 * allowed height span of a band and how a data set name is read from object texts.
 */
#include "BandEditing.h"

#include <QTest>

namespace {

using Kind = ReportBand::Kind;

// One step of a row's edit list; height is used by Add and Resize and ignored by Remove.
struct Edit {
    enum Op { Add, Remove, Resize } op;
    Kind kind;
    int height = BandEditing::DefaultHeight;
};

// Every object is 50 high, so its bottom is top + 50, which sets the limits used when shrinking
// and growing bands.
ReportObject object(const QString& name, int top) {
    ReportObject o;
    o.name = name;
    o.top = top;
    o.width = 500;
    o.height = 50;
    return o;
}

// A page 100 mm high without margins: header 10 mm, column header 5 mm, detail 10 mm, summary
// 10 mm, the footer on the bottom 10 mm, and a note outside every band at 50 mm.
ReportPage page() {
    ReportPage p;
    p.paperWidth = p.paperHeight = 1000;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 0;
    // The bands stack from 0 to 350 without gaps; only the footer sits at the page bottom.
    p.bands = {{Kind::PageHeader, 0, 100, {}},
               {Kind::ColumnHeader, 100, 50, {}},
               {Kind::Detail, 150, 100, QStringLiteral("细表")},
               {Kind::Summary, 250, 100, {}},
               {Kind::PageFooter, 900, 100, {}}};
    // The tops place title, head, row and amount, total and page in successive bands, while note
    // at 500 lies between the summary and the footer.
    p.objects = {object("title", 0),    object("head", 100),  object("row", 150),
                 object("amount", 160), object("total", 250), object("note", 500),
                 object("page", 900)};
    // Once the detail band is removed, this text is the only place that still names its data set.
    p.objects[4].lines = {QStringLiteral("[Count(细表)] 张")};
    return p;
}

// Index of the first band of the given kind, or -1 when the page has none.
int bandOf(const ReportPage& p, Kind kind) {
    for (int i = 0; i < p.bands.size(); ++i)
        if (p.bands[i].kind == kind)
            return i;
    return -1;
}

// Bands as "caption(data set) top+height", objects as "name@top".
QString state(const ReportPage& p) {
    // Captions come from BandEditing::caption, so the expected strings depend on its wording.
    QStringList bands;
    for (const ReportBand& b : p.bands)
        bands << QStringLiteral("%1%2 %3+%4")
                     .arg(BandEditing::caption(b.kind),
                          b.dataSet.isEmpty() ? QString() : "(" + b.dataSet + ")")
                     .arg(b.top)
                     .arg(b.height);
    QStringList objects;
    for (const ReportObject& o : p.objects)
        objects << QStringLiteral("%1@%2").arg(o.name).arg(o.top);
    return bands.join(", ") + " | " + objects.join(' ');
}

} // namespace

// Lets QTest store a QList<Edit> as column data.
Q_DECLARE_METATYPE(QList<Edit>)

class BandEditingTest : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void heightRangeHoldsTheCurrentHeight();
    void dataSetIsReadFromTheTexts_data();
    void dataSetIsReadFromTheTexts();
};

void BandEditingTest::edits_data() {
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QString>("expected"); // empty: the last edit is refused

    QTest::newRow("a kind the page has is refused")
        << QList<Edit>{{Edit::Add, Kind::Detail}} << QString();
    // Removing the 50-high column header deletes head and lifts the detail, the summary, their
    // objects and the note by 50; the footer and its object stay where they are.
    QTest::newRow("removing takes the band's objects and closes the gap")
        << QList<Edit>{{Edit::Remove, Kind::ColumnHeader}}
        << "页眉 0+100, 明细(细表) 100+100, 汇总 200+100, 页脚 900+100 | "
           "title@0 row@100 amount@110 total@200 note@450 page@900";
    // Adding it back 80 high under the page header pushes everything below down by 80, e.g. the
    // note from 450 to 530; the deleted head object does not return.
    QTest::newRow("an added band goes below the kinds before it")
        << QList<Edit>{{Edit::Remove, Kind::ColumnHeader}, {Edit::Add, Kind::ColumnHeader, 80}}
        << "页眉 0+100, 栏目标题 100+80, 明细(细表) 180+100, 汇总 280+100, 页脚 900+100 | "
           "title@0 row@180 amount@190 total@280 note@530 page@900";
    QTest::newRow("a first band goes above the kinds after it")
        << QList<Edit>{{Edit::Remove, Kind::PageHeader}, {Edit::Add, Kind::PageHeader}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+100, 汇总 250+100, 页脚 900+100 | "
           "head@100 row@150 amount@160 total@250 note@500 page@900";
    // After the detail is removed, the new detail takes its data set from the total's text, which
    // still counts rows of 细表.
    QTest::newRow("a new detail repeats over the data set the texts name")
        << QList<Edit>{{Edit::Remove, Kind::Detail}, {Edit::Add, Kind::Detail, 60}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+60, 汇总 210+100, 页脚 900+100 | "
           "title@0 head@100 total@210 note@460 page@900";
    QTest::newRow("growing moves what is below, not the footer")
        << QList<Edit>{{Edit::Resize, Kind::Detail, 200}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+200, 汇总 350+100, 页脚 900+100 | "
           "title@0 head@100 row@150 amount@160 total@350 note@600 page@900";
    // 10 is raised to 60 because amount reaches 160 + 50 = 210, which is 60 below the detail's
    // top.
    QTest::newRow("shrinking stops at the band's objects")
        << QList<Edit>{{Edit::Resize, Kind::Detail, 10}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+60, 汇总 210+100, 页脚 900+100 | "
           "title@0 head@100 row@150 amount@160 total@210 note@460 page@900";
    // The note's bottom, 500 + 50 = 550, can move down 350 before reaching the footer at 900, so
    // the height stops at 100 + 350 = 450.
    QTest::newRow("growing stops where the lowest object meets the footer")
        << QList<Edit>{{Edit::Resize, Kind::Detail, 5000}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+450, 汇总 600+100, 页脚 900+100 | "
           "title@0 head@100 row@150 amount@160 total@600 note@850 page@900";
    // A 300-high footer keeps its bottom at 1000, so its top and the page object move up to 700.
    QTest::newRow("the footer rises with its objects to stay on the page")
        << QList<Edit>{{Edit::Resize, Kind::PageFooter, 300}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+100, 汇总 250+100, 页脚 700+300 | "
           "title@0 head@100 row@150 amount@160 total@250 note@500 page@700";
    // The summary ends at 350, so the footer can rise only that far, giving 1000 - 350 = 650.
    QTest::newRow("the footer rises no higher than the stack")
        << QList<Edit>{{Edit::Resize, Kind::PageFooter, 5000}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+100, 汇总 250+100, 页脚 350+650 | "
           "title@0 head@100 row@150 amount@160 total@250 note@500 page@350";
    // A new footer is placed with its bottom at 1000: 1000 - 120 = 880.
    QTest::newRow("a new footer stands on the bottom of the page")
        << QList<Edit>{{Edit::Remove, Kind::PageFooter}, {Edit::Add, Kind::PageFooter, 120}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+100, 汇总 250+100, 页脚 880+120 | "
           "title@0 head@100 row@150 amount@160 total@250 note@500";
    // Removing the summary lifts the note to 400; growing the detail by 450 brings the note's
    // bottom to 900, leaving no room for a new summary.
    QTest::newRow("no room for a band is refused")
        << QList<Edit>{{Edit::Remove, Kind::Summary},
                       {Edit::Resize, Kind::Detail, 5000},
                       {Edit::Add, Kind::Summary}}
        << QString();
    // Growing the detail by 430 leaves the note's bottom at 880, so the new summary gets the
    // remaining 20 and pushes the note down to 850.
    QTest::newRow("the room left is taken")
        << QList<Edit>{{Edit::Remove, Kind::Summary},
                       {Edit::Resize, Kind::Detail, 530},
                       {Edit::Add, Kind::Summary}}
        << "页眉 0+100, 栏目标题 100+50, 明细(细表) 150+530, "
           "汇总 680+20, 页脚 900+100 | "
           "title@0 head@100 row@150 amount@160 note@850 page@900";
}

void BandEditingTest::edits() {
    QFETCH(QList<Edit>, edits);
    QFETCH(QString, expected);
    // Each edit replaces p with its result, so p is held as an optional from the start.
    std::optional<ReportPage> p = page();
    for (const Edit& edit : edits) {
        // A refusal before the last edit fails here, so only the final edit may be the refused
        // one.
        QVERIFY(p);
        switch (edit.op) {
        case Edit::Add:
            p = BandEditing::added(*p, edit.kind, edit.height);
            break;
        case Edit::Remove:
            p = BandEditing::removed(*p, bandOf(*p, edit.kind));
            break;
        case Edit::Resize:
            p = BandEditing::resized(*p, bandOf(*p, edit.kind), edit.height);
            break;
        }
    }
    // A refused final edit yields the empty string, which matches the rows that expect a refusal.
    QCOMPARE(p ? state(*p) : QString(), expected);
}

// A band that already breaks the rules (objects reaching out of it, no room below) can still
// be set to the height it has, so typing it again changes nothing.
void BandEditingTest::heightRangeHoldsTheCurrentHeight() {
    ReportPage p = page();
    p.bands[3].height = 20; // the total reaches 30 below the summary's top
    p.objects[5].top = 860; // the note reaches into the footer
    // With the summary 20 high, the total's bottom at 300 would need at least 50, and the note
    // inside the footer leaves no room to grow, so both ends collapse to the current height.
    const auto [low, high] = BandEditing::heightRange(p, 3);
    QCOMPARE(low, 20);
    QCOMPARE(high, 20);
    QVERIFY(BandEditing::resized(p, 3, 20) == p);
    // On the unchanged page the detail's limits match the shrink and grow rows of edits(): 60 and
    // 450.
    QCOMPARE(BandEditing::heightRange(page(), 2), std::make_pair(60, 450));
}

void BandEditingTest::dataSetIsReadFromTheTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    // Spaces inside the brackets are trimmed, and the first text, having no dotted field, names
    // nothing.
    QTest::newRow("field") << QStringList{"[fd] 至 [td]", "[ 行 .hcom]"} << "行";
    // Function names match in any case, and spaces around the argument are ignored.
    QTest::newRow("count") << QStringList{"合计 [count( 细表 )]"} << "细表";
    QTest::newRow("sum") << QStringList{"[Sum(明细.tje)]"} << "明细";
    // Neither bracketed names without a dot or function nor a dotted name outside brackets name a
    // data set.
    QTest::newRow("none") << QStringList{"第 [Page] 页", "[fd]", "a.b"} << QString();
}

void BandEditingTest::dataSetIsReadFromTheTexts() {
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    ReportPage p;
    for (const QString& text : texts) {
        ReportObject o;
        o.lines = {text};
        p.objects << o;
    }
    QCOMPARE(BandEditing::dataSetNamedIn(p), expected);
}

QTEST_MAIN(BandEditingTest)
#include "BandEditingTest.moc"
