/*
 * Checks that the pinyin collation installed in SQLite orders text exactly as
 * PinyinCollation::collator() does in the program, and that every list sort column has an index
 * the database can walk. The first test compares the SQL and QCollator results for every ordered
 * pair of a mixed set of strings. The second reads SQLite's query plan for each sort column in
 * both directions and expects a single covering index scan.
 */
#include "PinyinCollation.h"
#include "Database.h"
#include "Migrations.h"
#include "SchemaDefinition.h"
#include "SqlCommand.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Text sorted by the database (the list's indexes) and text sorted by the windows must come
// in the same order, or a list sorted in one place disagrees with the other; and the database
// sorts the invoice list by walking an index, never by sorting every row first.
class PinyinCollationTest : public QObject {
    Q_OBJECT

    static int sign(int value) { return (value > 0) - (value < 0); }

private slots:
    void databaseOrdersLikeTheWindows() {
        // Mixes Chinese text, Latin case variants, digit strings that order differently as text
        // and as numbers, Unicode escapes, punctuation, mixed-script text and the empty string.
        const QStringList texts = {"北京",
                                   "上海",
                                   "重庆",
                                   "长沙",
                                   "厦门",
                                   "阿里",
                                   "中国",
                                   "中國",
                                   "张三",
                                   "章三",
                                   "王芳",
                                   "一二",
                                   "〇",
                                   "𠀀",
                                   "abc",
                                   "ABC",
                                   "Abc",
                                   "a",
                                   "",
                                   "1",
                                   "10",
                                   "2",
                                   "\u00e9",
                                   "e\u0301",
                                   "ｅ",
                                   "-",
                                   "（",
                                   "加急 Urgent",
                                   "北京科技有限公司12",
                                   "北京科技有限公司2"};
        {
            // The connection lives in this block so every QSqlDatabase handle is gone before
            // removeDatabase, which Qt otherwise warns about as a connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pinyin-test");
            db.setDatabaseName(":memory:");
            QVERIFY(db.open());
            // Must come before any statement naming collate pinyin, which SQLite rejects for an
            // unknown collation.
            PinyinCollation::install(db);
            QSqlQuery q(db);
            QVERIFY(q.exec("create table t (s text)"));
            QVERIFY(q.prepare("insert into t values (?)"));
            for (const QString& text : texts) {
                q.addBindValue(text);
                QVERIFY(q.exec());
            }
            // The cross join yields every ordered pair, each string with itself included; (a > b)
            // - (a < b) turns the SQL comparison into -1, 0 or 1, the same form sign() gives for
            // the collator result.
            QVERIFY(q.exec("select a.s, b.s, (a.s > b.s collate pinyin) - (a.s < b.s collate "
                           "pinyin) from t a, t b"));
            int pairs = 0;
            while (q.next()) {
                const QString a = q.value(0).toString(), b = q.value(1).toString();
                QVERIFY2(q.value(2).toInt() == sign(PinyinCollation::collator().compare(a, b)),
                         qPrintable(a + " / " + b));
                ++pairs;
            }
            // 30 strings give 900 pairs; a lower count would mean rows or pairs went unchecked.
            QCOMPARE(pairs, texts.size() * texts.size());
        }
        QSqlDatabase::removeDatabase("pinyin-test");
    }

    void listSortsWalkAnIndex_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        // One row per list sort column in each direction, so a column added to listOrderColumns is
        // checked without changing this test.
        for (const QString& column : Migrations::listOrderColumns()) {
            QTest::newRow(qPrintable(column + " ascending")) << column << false;
            QTest::newRow(qPrintable(column + " descending")) << column << true;
        }
    }
    void listSortsWalkAnIndex() {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        QTemporaryDir dir;
        Database db(dir.path());
        const TableDefinition* title = SchemaDefinition::table("title");
        const auto definition =
            std::find_if(title->columns.begin(), title->columns.end(),
                         [&](const ColumnDefinition& c) { return c.name == column; });
        // Fails here, rather than dereferencing end(), when a sort column is missing from the
        // title table's definition.
        QVERIFY(definition != title->columns.end());
        const QString quoted = '"' + column + '"';
        // Text columns are ordered through the same collated expression the list uses; SQLite
        // serves an ORDER BY from an index only when the collations match.
        const QString term = definition->type == ColumnType::Text
                                 ? PinyinCollation::collated(db.connection(), quoted)
                                 : quoted;
        // The order the list asks for: equal values newest first, descending the exact reverse.
        const QString sql =
            QString("EXPLAIN QUERY PLAN SELECT \"cid\" FROM title ORDER BY %1 %2, "
                    "\"cid\" %3")
                .arg(term, descending ? "DESC" : "ASC", descending ? "ASC" : "DESC");
        QSqlQuery plan = SqlCommand::run(db.connection(), sql);
        QStringList steps;
        // Column 3 of EXPLAIN QUERY PLAN is SQLite's detail text; each plan step becomes one
        // entry.
        while (plan.next())
            steps << plan.value(3).toString();
        // Exactly one step is accepted: a sort the index cannot serve adds a temporary B-tree step
        // and makes the joined text differ.
        QCOMPARE(steps.join(" | "), "SCAN title USING COVERING INDEX title_by_" + column);
    }
};

QTEST_GUILESS_MAIN(PinyinCollationTest)
#include "PinyinCollationTest.moc"
