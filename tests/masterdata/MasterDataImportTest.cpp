/*
 * Tests MasterDataImport, which adds buyers, sellers or goods from a sheet or spreadsheet file
 * into a store, and the ImportCommand front end that reports its outcome as text and an exit code.
 * Folder opens a fresh TestStore, seeds party rows and reads tables back in insertion order, with
 * nulls made visible. sheetOf turns fixture rows into the SheetTable that run() takes. Tests check
 * which rows are added or skipped, the counts, progress callbacks, failures partway through a
 * batch, the duplicate lookup's index use and full-precision numbers.
 */
#include "MasterDataImport.h"
#include "Database.h"
#include "DbError.h"
#include "ImportCommand.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "TestStore.h"
#include "XlsFixture.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

using Rows = XlsFixture::Rows;

// The four party columns, in the order that addParty binds its fields and that most sheets use as
// their header row.
const QVariantList partyHeaders = {"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"};

// Row 0 becomes the headers and every later row is turned into strings with toString. An empty
// Rows gives no headers, because value(0) returns an empty list.
SheetTable sheetOf(const Rows& rows) {
    SheetTable t;
    for (const QVariant& h : rows.value(0))
        t.headers << h.toString();
    for (int r = 1; r < rows.size(); ++r) {
        QStringList row;
        for (const QVariant& v : rows[r])
            row << v.toString();
        t.rows << row;
    }
    return t;
}

class Folder {
public:
    // db is opened from store, which works only because store is declared above db and so is built
    // first.
    Folder() : db(store.open()) {}

    // fields must hold at least four entries; indexes 0 to 3 go to the four party columns in
    // order. The insert text comes from the dialect, so names are quoted for whichever backend the
    // store uses.
    void addParty(const QString& table, const QStringList& fields) {
        SqlCommand::run(
            db->connection(),
            SqlDialect::forDatabase(db->connection())
                .insertStatement(table, {"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"}),
            {fields[0], fields[1], fields[2], fields[3]});
    }
    // Rows of `columns` in insertion order, null as "<null>".
    QVector<QStringList> rows(const QString& table, const QStringList& columns) const {
        const SqlDialect dialect = SqlDialect::forDatabase(db->connection());
        // The goods table sp is ordered by 编号 and the party tables by rid, which is what keeps
        // rows in insertion order.
        const QString key = table == u"sp" ? QStringLiteral("编号") : QStringLiteral("rid");
        // Any column containing '(' marks an aggregate, and then no ORDER BY is added. For example
        // {"count(*)"} on sp gives "SELECT count(*) FROM" plus the quoted table name.
        const bool counting = columns.join(u' ').contains(u'(');
        QSqlQuery q = SqlCommand::run(
            db->connection(), QStringLiteral("SELECT %1 FROM %2%3")
                                  .arg(columns.join(", "), dialect.quoteName(table),
                                       counting ? QString() : QStringLiteral(" ORDER BY ") + key));
        QVector<QStringList> all;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < columns.size(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            all << row;
        }
        return all;
    }
    QStringList names(const QString& table = "购货单位") const {
        QStringList n;
        for (const QStringList& r : rows(table, {"单位名称"}))
            n << r[0];
        return n;
    }

    TestStore store;
    std::unique_ptr<Database> db;
};

} // namespace

class MasterDataImportTest : public QObject {
    Q_OBJECT
private slots:
    // Each case gives the sheet, the names expected after the seeded "已有", and whether run() must
    // throw DbError.
    void partyRows_data();
    void partyRows();
    void sameNameTwiceAddsFirst();
    void existingPartyUnchanged();
    void failureKeepsRowsAddedBefore();
    void goodsCodes();
    void duplicateTestUsesIndex();
    void commandLine();
    void wholeNumbersKeepEveryDigit_data();
    void wholeNumbersKeepEveryDigit();
};

void MasterDataImportTest::partyRows_data() {
    QTest::addColumn<Rows>("sheet");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<bool>("fails");
    const QStringList none;
    QTest::newRow("header row only") << Rows{partyHeaders} << none << false;
    QTest::newRow("headers in another order, extra column")
        << Rows{{"备注", "开户行及帐号", "地址电话", "纳税人识别号", "单位名称"},
                {"x", "银行", "地址", "税号", "甲"}}
        << QStringList{"甲"} << false;
    QTest::newRow("single quote in name")
        << Rows{partyHeaders, {"O'Brien", "", "", ""}, {"O'Brien", "", "", ""}}
        << QStringList{"O'Brien"} << false;
    QTest::newRow("blank names are one empty name")
        << Rows{partyHeaders, {"", "1", "", ""}, {"", "2", "", ""}} << QStringList{""} << false;
    QTest::newRow("names not trimmed")
        << Rows{partyHeaders, {"甲", "", "", ""}, {" 甲", "", "", ""}} << QStringList{"甲", " 甲"}
        << false;
    QTest::newRow("wholly blank rows skipped")
        << Rows{partyHeaders, {"", "", "", ""}, {"乙", "", "", ""}} << QStringList{"乙"} << false;
    QTest::newRow("no 单位名称 column")
        << Rows{{"纳税人识别号", "地址电话", "开户行及帐号"}, {"1", "2", "3"}} << none << true;
    // A missing 地址电话 column fails only when a new name has to be inserted. The next case, whose
    // names already exist, goes through.
    QTest::newRow("no 地址电话 column, new name")
        << Rows{{"单位名称", "纳税人识别号", "开户行及帐号"}, {"新", "1", "3"}} << none << true;
    QTest::newRow("no 地址电话 column, names all present")
        << Rows{{"单位名称", "纳税人识别号", "开户行及帐号"}, {"已有", "1", "3"}} << none << false;
}

void MasterDataImportTest::partyRows() {
    QFETCH(Rows, sheet);
    QFETCH(QStringList, added);
    QFETCH(bool, fails);
    Folder f;
    f.addParty("购货单位", {"已有", "", "", ""});
    MasterDataImport import(f.db->connection(), ImportKind::buyers());
    bool failed = false;
    try {
        import.run(sheetOf(sheet));
    } catch (const DbError&) {
        failed = true;
    }
    // Compares a flag rather than expecting a throw, so the failing and passing cases run the same
    // path.
    QCOMPARE(failed, fails);
    // A failing case expects no added names, so a refused sheet leaves no partial rows behind.
    QCOMPARE(f.names(), QStringList{"已有"} + added);
    // A buyers import must leave the sellers table untouched.
    QCOMPARE(f.names("销货单位"), QStringList());
}

void MasterDataImportTest::sameNameTwiceAddsFirst() {
    Folder f;
    const Rows rows = {
        partyHeaders, {"甲", "1", "a", "b"}, {"乙", "2", "", ""}, {"甲", "3", "c", "d"}};
    XlsFixture book;
    book.addSheet("销货单位表", rows);
    const QString path = QDir(f.store.folder()).filePath("销货单位表.xls");
    book.save(path);
    MasterDataImport import(f.db->connection(), ImportKind::sellers());
    int lastDone = 0, lastTotal = 0;
    // The callback must be called once per data row, with `done` rising by one each time. With 3
    // data rows the last call is (3, 3), the skipped duplicate included.
    const auto outcome = import.runFile(path, [&](int done, int total) {
        QCOMPARE(done, lastDone + 1);
        lastDone = done;
        lastTotal = total;
    });
    QCOMPARE(outcome.added, 2);
    QCOMPARE(outcome.skipped, 1);
    QCOMPARE(lastDone, 3);
    QCOMPARE(lastTotal, 3);
    QCOMPARE(f.rows("销货单位", {"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"}),
             (QVector<QStringList>{{"甲", "1", "a", "b"}, {"乙", "2", "", ""}}));
}

// A name already present skips the whole row: none of its other columns overwrite the stored ones.
void MasterDataImportTest::existingPartyUnchanged() {
    Folder f;
    f.addParty("购货单位", {"甲", "旧税号", "旧地址", "旧银行"});
    MasterDataImport import(f.db->connection(), ImportKind::buyers());
    const auto outcome = import.run(sheetOf({partyHeaders, {"甲", "新税号", "新地址", "新银行"}}));
    QCOMPARE(outcome.added, 0);
    QCOMPARE(outcome.skipped, 1);
    QCOMPARE(f.rows("购货单位", {"纳税人识别号", "地址电话"}),
             (QVector<QStringList>{{"旧税号", "旧地址"}}));
}

// A bad price stops the run; the rows before it stay, across a committed batch and the open one.
void MasterDataImportTest::failureKeepsRowsAddedBefore() {
    Folder f;
    Rows rows = {{"商品编号", "名称", "产地", "规格型号", "单位", "单价", "含税单价"}};
    // batchRows plus 500 good rows means at least one batch is committed and 500 rows sit in the
    // open batch when the bad row arrives.
    const int good = MasterDataImport::batchRows + 500;
    for (int i = 0; i < good; ++i)
        rows << QVariantList{QString::number(i), "品", "", "", "", "1.5", ""};
    // The price "一元" is not a number, so this row stops the run and the "after" row is never
    // reached.
    rows << QVariantList{"bad", "品", "", "", "", "一元", ""};
    rows << QVariantList{"after", "品", "", "", "", "2", ""};
    MasterDataImport import(f.db->connection(), ImportKind::goods());
    QVERIFY_THROWS_EXCEPTION(DbError, import.run(sheetOf(rows)));
    // outcome() still holds the count after the throw, and it matches the good rows.
    QCOMPARE(import.outcome().added, good);
    QCOMPARE(f.rows("sp", {"count(*)"}), (QVector<QStringList>{{QString::number(good)}}));
    // The file is not left inside a transaction: another write goes through.
    f.addParty("购货单位", {"甲", "", "", ""});
    const auto other = f.store.open();
    // A second connection deletes the row just added and sees 1 row affected, so the earlier write
    // is committed and not held back by the import.
    QCOMPARE(SqlCommand::execute(other->connection(), "delete * from 购货单位"), 1);
}

void MasterDataImportTest::goodsCodes() {
    Folder f;
    // A1 is stored with only a code and a name. Its other columns are null, and the import must
    // leave them so.
    SqlCommand::run(f.db->connection(), "INSERT INTO sp (商品编号, 名称) VALUES ('A1', '旧')");
    const Rows rows = {{"单位", "名称", "商品编号", "规格型号", "产地"},
                       {"个", "新", "A1", "", ""},
                       {"个", "无编号一", "", "", ""},
                       {"个", "无编号二", "", "", ""},
                       {"箱", "纸", "B2", "A4", "江西"}};
    MasterDataImport import(f.db->connection(), ImportKind::goods());
    // A1 is skipped as a known code. The two rows with an empty code are both added, so an empty
    // code never counts as a duplicate. Columns present in the sheet but blank are stored as "",
    // while 单价 and 含税单价, which the sheet lacks, stay null.
    const auto outcome = import.run(sheetOf(rows));
    QCOMPARE(outcome.added, 3);
    QCOMPARE(outcome.skipped, 1);
    QCOMPARE(f.rows("sp", {"商品编号", "名称", "产地", "规格型号", "单位", "单价", "含税单价"}),
             (QVector<QStringList>{{"A1", "旧", "<null>", "<null>", "<null>", "<null>", "<null>"},
                                   {"", "无编号一", "", "", "个", "<null>", "<null>"},
                                   {"", "无编号二", "", "", "个", "<null>", "<null>"},
                                   {"B2", "纸", "江西", "A4", "箱", "<null>", "<null>"}}));
}

void MasterDataImportTest::duplicateTestUsesIndex() {
    // SQLite reports query plans this way; a server backend does not.
    if (TestStore::onServer())
        QSKIP("the query plan checked here is the embedded file's");
    Folder f;
    const SqlDialect dialect;
    for (const auto& [table, key] :
         {std::pair{"购货单位", "单位名称"}, {"销货单位", "单位名称"}, {"sp", "商品编号"}}) {
        // Runs the dialect's key lookup for each table through EXPLAIN QUERY PLAN. Column 3 of the
        // first plan row is SQLite's detail text, which must show that the lookup reads only an
        // index.
        QSqlQuery plan = SqlCommand::run(
            f.db->connection(), "EXPLAIN QUERY PLAN " + dialect.selectByKey(table, {key}, key),
            {QString("x")});
        QVERIFY(plan.next());
        QVERIFY2(plan.value(3).toString().contains("USING COVERING INDEX"),
                 qPrintable(plan.value(3).toString()));
    }
}

void MasterDataImportTest::commandLine() {
    Folder f;
    f.addParty("购货单位", {"已有", "", "", ""});
    const QString csv = QDir(f.store.folder()).filePath("买方.csv");
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One new buyer and one already present, so the summary must read one added and one skipped.
    file.write("单位名称,纳税人识别号,地址电话,开户行及帐号\n甲,1,2,3\n已有,,,\n");
    file.close();
    QString out, err;
    QTextStream o(&out), e(&err);
    QCOMPARE(ImportCommand::run(f.db->connection(), {"buyers", csv}, o, e), 0);
    // The stream buffers, so `out` holds the text only after the flush.
    o.flush();
    QVERIFY2(out.contains("导入操作成功！") && out.contains("新增 1 条，跳过 1 条"),
             qPrintable(out));
    QVERIFY(err.isEmpty());

    const QString noColumn = QDir(f.store.folder()).filePath("卖方.csv");
    // copy fails when the target exists, so either outcome is accepted. The file is then truncated
    // and rewritten anyway.
    QVERIFY(file.copy(noColumn) || QFile::exists(noColumn));
    QFile bad(noColumn);
    QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This sheet lacks both 地址电话 and 开户行及帐号. The error text must name at least 地址电话, and no seller
    // may be inserted.
    bad.write("单位名称,纳税人识别号\n新卖方,1\n");
    bad.close();
    out.clear();
    QCOMPARE(ImportCommand::run(f.db->connection(), {"sellers", noColumn}, o, e), 1);
    e.flush();
    const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), "无效的数据文件,请检查EXCEL数据格式是否正确是否跟要求一致");
    QVERIFY2(lines.value(1).contains("地址电话"), qPrintable(err));
    QCOMPARE(f.names("销货单位"), QStringList());

    err.clear();
    // An unknown kind exits with 2, while a file that does not exist exits with 1.
    QCOMPARE(ImportCommand::run(f.db->connection(), {"parties", csv}, o, e), 2);
    QCOMPARE(ImportCommand::run(f.db->connection(),
                                {"goods", QDir(f.store.folder()).filePath("无.xls")}, o, e),
             1);
}

void MasterDataImportTest::wholeNumbersKeepEveryDigit_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << "账号.xls";
    QTest::newRow("xlsx") << "账号.xlsx";
}

// A bank account exported as a number is exact in the file below 2^53: stored with every digit,
// not rounded to 15 significant ones.
void MasterDataImportTest::wholeNumbersKeepEveryDigit() {
    QFETCH(QString, file);
    Folder f;
    // 9007199254740991 is 2^53 − 1, the largest whole number a double holds exactly. The account
    // number has 16 digits, one more than 15 significant digits keep.
    const Rows rows = {partyHeaders, {"甲", 9007199254740991.0, "北京", 6222020200012345.0}};
    const QString path = QDir(f.store.folder()).filePath(file);
    // Both file formats are written from the same rows, so each reader is checked for the same
    // digits.
    if (file.endsWith(".xlsx")) {
        XlsFixture::saveXlsx(path, "账号", rows);
    } else {
        XlsFixture book;
        book.addSheet("账号", rows);
        book.save(path);
    }
    MasterDataImport import(f.db->connection(), ImportKind::buyers());
    QCOMPARE(import.runFile(path).added, 1);
    QCOMPARE(f.rows("购货单位", {"纳税人识别号", "开户行及帐号"}),
             (QVector<QStringList>{{"9007199254740991", "6222020200012345"}}));
}

QTEST_GUILESS_MAIN(MasterDataImportTest)
#include "MasterDataImportTest.moc"
