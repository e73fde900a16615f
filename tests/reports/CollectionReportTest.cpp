/*
 * Tests the collection reports against the five-invoice fixture. CollectionReport::collect filters
 * the title table into a work table (qry1 for Summary, qry3 for Unpaid) and returns its rows.
 * prepare lays those rows onto a template file in the fixture's folder, and ReportCommand drives
 * both from command-line arguments. Each test builds its own CollectionFixture, so tables and
 * templates start fresh. Templates must exist, made by CollectionTemplates::ensure, before prepare
 * is called, or prepare throws DbError naming the file.
 */
#include "CollectionReport.h"
#include "BandEditing.h"
#include "CollectionFixture.h"
#include "CollectionTemplates.h"
#include "DbError.h"
#include "RenderedTexts.h"
#include "ReportCommand.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

using Kind = CollectionReport::Kind;

// Gathers one named column from every row in order; a null cell becomes "<null>" so it can be told
// apart from an empty text.
QStringList column(const ReportDataSet& set, const char* name) {
    QStringList values;
    const int c = set.columnIndex(QString::fromLatin1(name));
    for (const QStringList& row : set.rows)
        values << (row[c].isNull() ? QStringLiteral("<null>") : row[c]);
    return values;
}

// Counts the rows a work table holds now, which shows what the last collect left behind.
int rowsIn(const QSqlDatabase& db, const QString& table) {
    QSqlQuery q = SqlCommand::run(db, QStringLiteral("select count(*) from ") + table);
    q.next();
    return q.value(0).toInt();
}

} // namespace

class CollectionReportTest : public QObject {
    Q_OBJECT
private slots:
    void selection_data();
    void selection();
    void badDateStopsWithTableEmpty_data();
    void badDateStopsWithTableEmpty();
    void dropsObsoleteTableOfItsKind();
    void templatesMadeOnceAndFilled();
    void bandEditsOfATemplateArePrinted();
    void missingTemplateNamesFile();
    void command();
};

// Kind 0 is Summary and 1 is Unpaid; an empty from, to or buyer sets no bound. Rows come ordered
// by hcom as text, nulls first: " 1000" sorts before " 123", " 45" and " 9" because the character
// after the blank decides (1 < 4 < 9), giving cids 5, 1, 2, 3 after the null cid 4.
void CollectionReportTest::selection_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<QStringList>("cids");
    const auto all = QStringList{"4", "5", "1", "2", "3"};
    QTest::newRow("everything, ordered as text, null first") << 0 << ""
                                                             << ""
                                                             << "" << all;
    // Only a pair of dates filters; a single bound on its own is ignored.
    QTest::newRow("one date alone filters nothing") << 0 << "2026-01-01"
                                                    << ""
                                                    << "" << all;
    QTest::newRow("bounds inclusive") << 0 << "2026-01-01"
                                      << "2026-01-31"
                                      << "" << QStringList{"1", "2", "3"};
    // Slashes, unpadded numbers, the 年月日 form and surrounding blanks are all accepted and give the
    // same inclusive range as the row above.
    QTest::newRow("slashes and Chinese") << 0 << "2026/1/1"
                                         << " 2026年1月31日 "
                                         << "" << QStringList{"1", "2", "3"};
    QTest::newRow("one buyer") << 0 << ""
                               << ""
                               << "甲公司" << QStringList{"1", "3"};
    QTest::newRow("unpaid only") << 1 << ""
                                 << ""
                                 << "" << QStringList{"4", "1", "3"};
    // Unpaid drops cids 2 and 5, the start date 2026-01-02 drops cid 1, and the buyer drops cid 4,
    // leaving cid 3.
    QTest::newRow("unpaid, dates and buyer") << 1 << "2026-01-02"
                                             << "2026-02-01"
                                             << "甲公司" << QStringList{"3"};
    QTest::newRow("nothing matches") << 0 << ""
                                     << ""
                                     << "无此公司" << QStringList{};
}

void CollectionReportTest::selection() {
    QFETCH(int, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, buyer);
    QFETCH(QStringList, cids);
    CollectionFixture f;
    const ReportDataSet rows =
        CollectionReport::collect(f.db->connection(), Kind(kind), {from, to, buyer});
    QCOMPARE(column(rows, "cid"), cids);
    if (cids == QStringList{"4", "5", "1", "2", "3"}) {
        // Str drops leading zeros and puts a blank before the number; a null number gives null.
        QCOMPARE(column(rows, "hcom"), (QStringList{"<null>", " 1000  丁公司", " 123  甲公司",
                                                    " 45  乙公司", " 9  甲公司"}));
        QCOMPARE(column(rows, "tje"), (QStringList{"50", "10", "100", "200.5", "300"}));
    }
    // The work table of the chosen kind holds exactly the returned rows, so its count equals the
    // number of expected cids, zero included.
    QCOMPARE(rowsIn(f.db->connection(), kind == 0 ? "qry1" : "qry3"), cids.size());
}

// Each row gives one bound that is not a date; the error message must quote that text between
// Chinese quotation marks.
void CollectionReportTest::badDateStopsWithTableEmpty_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("no such month") << "2026-13-01"
                                   << "2026-01-31"
                                   << "“2026-13-01”";
    QTest::newRow("words") << "2026-01-01"
                           << "上个月"
                           << "“上个月”";
    // A lone blank is a bad date, not an absent bound, unlike the empty text in selection_data.
    QTest::newRow("blanks hold text") << " "
                                      << "2026-01-31"
                                      << "“ ”";
}

void CollectionReportTest::badDateStopsWithTableEmpty() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, quoted);
    CollectionFixture f;
    CollectionReport::collect(f.db->connection(), Kind::Summary, {});
    // A first, valid run fills qry1 with all five rows, so finding it empty afterwards proves the
    // failing run cleared the table before it rejected the dates.
    QCOMPARE(rowsIn(f.db->connection(), "qry1"), 5);
    try {
        CollectionReport::collect(f.db->connection(), Kind::Summary, {from, to, {}});
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(quoted), qPrintable(e.message()));
    }
    QCOMPARE(rowsIn(f.db->connection(), "qry1"), 0);
}

void CollectionReportTest::dropsObsoleteTableOfItsKind() {
    CollectionFixture f;
    const QSqlDatabase db = f.db->connection();
    // QRY2, written in capitals, must still be dropped by a Summary run, while qry4 goes with
    // Unpaid and must survive it.
    SqlCommand::run(db, "create table QRY2 (x text)");
    SqlCommand::run(db, "create table qry4 (x text)");
    CollectionReport::collect(db, Kind::Summary, {});
    QVERIFY(!db.tables().contains("QRY2"));
    QVERIFY(db.tables().contains("qry4"));
    CollectionReport::collect(db, Kind::Unpaid, {});
    QVERIFY(!db.tables().contains("qry4"));
    // A missing work table stops the run with the engine's error.
    SqlCommand::run(db, "drop table qry3");
    QVERIFY_THROWS_EXCEPTION(DbError, CollectionReport::collect(db, Kind::Unpaid, {}));
}

void CollectionReportTest::templatesMadeOnceAndFilled() {
    CollectionFixture f;
    // The first call creates all three template files and returns them; the second returns nothing
    // and leaves wsk.prt byte for byte as it was, so an edited template is kept.
    QCOMPARE(CollectionTemplates::ensure(f.folder()).size(), 3); // sk, wsk and zl
    QFile adjusted(f.folder() + "/wsk.prt");
    QVERIFY(adjusted.open(QIODevice::ReadOnly));
    const QByteArray before = adjusted.readAll();
    adjusted.close();
    QVERIFY(CollectionTemplates::ensure(f.folder()).isEmpty());
    QVERIFY(adjusted.open(QIODevice::ReadOnly));
    QCOMPARE(adjusted.readAll(), before);

    const CollectionReport::Filter filter{"2026-01-01", "2026-01-31", {}};
    ReportRunner runner;
    CollectionReport::prepare(runner, Kind::Summary, filter, f.folder(),
                              CollectionReport::collect(f.db->connection(), Kind::Summary, filter));
    const QList<RenderedPage> pages = runner.pages();
    QCOMPARE(pages.size(), 1);
    const QStringList shown = texts(pages[0]);
    // The January rows are cids 1, 2 and 3, so the footer counts 3 invoices and 100 + 200.5 + 300
    // = 600.50, with amounts printed to two decimals.
    for (const char* expected : {"发票汇总表", "开票日期：2026-01-01 至 2026-01-31", " 123  甲公司",
                                 "100.00", "200.50", "合计：3 张", "600.50", "第 1 页 / 共 1 页"})
        QVERIFY2(shown.contains(QString::fromUtf8(expected)), qPrintable(shown.join(u'|')));
}

// A template adjusted in the designer and saved is what the next run prints: here without its
// column header and with detail rows 10 mm apart.
void CollectionReportTest::bandEditsOfATemplateArePrinted() {
    CollectionFixture f;
    CollectionTemplates::ensure(f.folder());
    ReportLayout layout;
    layout.LoadFromFile(f.folder() + "/sk.prt");
    ReportPage& page = layout.pages[0];
    // Once the header is removed, the detail band moves to index 1, so resizing index 1 sets the
    // detail row height; the expected tops show 100 as a 10 mm step.
    page = BandEditing::removed(page, 1); // the column header
    page = BandEditing::resized(page, 1, 100);
    layout.SaveToFile(layout.fileName);

    const CollectionReport::Filter filter{"2026-01-01", "2026-01-31", {}};
    ReportRunner runner;
    CollectionReport::prepare(runner, Kind::Summary, filter, f.folder(),
                              CollectionReport::collect(f.db->connection(), Kind::Summary, filter));
    const RenderedPage printed = runner.pages().first();
    QVERIFY(!texts(printed).contains("发票号码  购货单位"));
    QList<double> rowTops;
    for (const RenderedItem& item : printed.items)
        if (const auto* t = std::get_if<RenderedText>(&item); t && t->text.endsWith("公司"))
            rowTops << t->rectMm.top();
    QCOMPARE(rowTops, (QList<double>{40.0, 50.0, 60.0})); // 15 mm margin + 25 mm page header
}

void CollectionReportTest::missingTemplateNamesFile() {
    CollectionFixture f;
    ReportRunner runner;
    try {
        CollectionReport::prepare(runner, Kind::Unpaid, {}, f.folder(), {});
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains("wsk.prt"), qPrintable(e.message()));
    }
}

void CollectionReportTest::command() {
    CollectionFixture f;
    const QString pdf = f.folder() + "/out.pdf";
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // ReportCommand returns an exit code and writes its messages to out and err.
    const auto run = [&](const QStringList& args) {
        return ReportCommand::run(f.db->connection(), f.folder(), args, out, err);
    };
    // Exit code 1 with 没有记录 means no row matched, and no PDF is written.
    QCOMPARE(run({"unpaid", "--buyer", "无此公司", "--pdf", pdf}), 1);
    out.flush();
    QCOMPARE(outText, QStringLiteral("没有记录\n"));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(run({"unpaid", "--from", "2026-01-01", "--to", "2026/1/31", "--pdf", pdf}), 0);
    QVERIFY(QFile(pdf).size() > 1000);
    // An unknown report kind and a missing --pdf both give exit code 2, but bad dates are not
    // turned into an exit code: they throw DbError just as collect does.
    QCOMPARE(run({"weekly", "--pdf", pdf}), 2);
    QCOMPARE(run({"summary"}), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, run({"summary", "--from", "x", "--to", "y", "--pdf", pdf}));
}

QTEST_MAIN(CollectionReportTest)
#include "CollectionReportTest.moc"
