#include "Migrations.h"

#include "DbError.h"
#include "PinyinCollation.h"
#include "SchemaDefinition.h"
#include "SqlCommand.h"
#include "ValueCodec.h"

#include <QSqlRecord>

namespace {

void createBaseTables(const QSqlDatabase& db, const SqlDialect& dialect) {
    for (const TableDefinition& table : SchemaDefinition::tables()) {
        SqlCommand::run(db, dialect.createTable(table));
        for (const QString& sql : dialect.afterCreateTable(table))
            SqlCommand::run(db, sql);
    }
    // The first user may log in without a password and sees the notes after login.
    SqlCommand::run(db,
                    dialect.insertStatement(QStringLiteral("usertable"),
                                            {QStringLiteral("用户"), QStringLiteral("提示")}),
                    {QStringLiteral("A"), ValueCodec::toStorage(false, dialect.engine())});
    SqlCommand::run(db, dialect.insertStatement(QStringLiteral("fpdz"), {QStringLiteral("fpdz")}),
                    {QStringLiteral("")});
}

// Each printer's feed adjustment in millimetres, applied to every print on it.
void createPrinterOffsets(const QSqlDatabase& db, const SqlDialect& dialect) {
    const TableDefinition table{QStringLiteral("打印偏移"),
                                {{QStringLiteral("打印机"), ColumnType::Text, 255, true},
                                 {QStringLiteral("水平"), ColumnType::Double},
                                 {QStringLiteral("垂直"), ColumnType::Double}}};
    SqlCommand::run(db, dialect.createTable(table));
}

// The register's search as typed narrows the invoices with this index of three-character
// pieces before its LIKE test; triggers keep it in step with every change of title.
void createTitleSearchIndex(const QSqlDatabase& db, const SqlDialect& dialect) {
    const QStringList searched = Migrations::titleSearchColumns();
    const QString columns = searched.join(QStringLiteral(", "));
    if (dialect.engine() == SqlDialect::Engine::PostgreSQL) {
        // A trigram index serves the same ILIKE test directly; no second copy of the texts.
        SqlCommand::run(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        SqlCommand::run(db, QStringLiteral("CREATE INDEX title_search ON title USING gin (%1)")
                                .arg(searched.join(QStringLiteral(" gin_trgm_ops, ")) +
                                     QStringLiteral(" gin_trgm_ops")));
        return;
    }
    auto values = [&](const QString& row) {
        return row + QStringLiteral(".cid, ") + row + u'.' +
               searched.join(QStringLiteral(", ") + row + u'.');
    };
    const QString insertNew = QStringLiteral("INSERT INTO title_search(rowid, %1) VALUES (%2);")
                                  .arg(columns, values(QStringLiteral("new")));
    const QString deleteOld =
        QStringLiteral("INSERT INTO title_search(title_search, rowid, %1) VALUES ('delete', %2);")
            .arg(columns, values(QStringLiteral("old")));
    SqlCommand::run(db, QStringLiteral("CREATE VIRTUAL TABLE title_search USING fts5(%1, "
                                       "content='title', content_rowid='cid', tokenize='trigram')")
                            .arg(columns));
    SqlCommand::run(db, QStringLiteral("CREATE TRIGGER title_search_insert AFTER INSERT ON title "
                                       "BEGIN %1 END")
                            .arg(insertNew));
    SqlCommand::run(db, QStringLiteral("CREATE TRIGGER title_search_delete AFTER DELETE ON title "
                                       "BEGIN %1 END")
                            .arg(deleteOld));
    SqlCommand::run(db, QStringLiteral("CREATE TRIGGER title_search_update AFTER UPDATE OF cid, %1 "
                                       "ON title BEGIN %2 %3 END")
                            .arg(columns, deleteOld, insertNew));
    SqlCommand::run(db,
                    QStringLiteral("INSERT INTO title_search(title_search) VALUES ('rebuild')"));
}

// The lines of one invoice are read at every move through the list: find them by cid instead
// of reading every line of every invoice.
void indexLinesByInvoice(const QSqlDatabase& db, const SqlDialect&) {
    SqlCommand::run(db, QStringLiteral("CREATE INDEX detail_cid ON detail (cid, id)"));
}

// Imports test every sheet row for a name (or goods code) already present; without an index
// each test reads the whole table.
void indexMasterDataKeys(const QSqlDatabase& db, const SqlDialect& dialect) {
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("购货单位"), QStringLiteral("单位名称")},
        {QStringLiteral("销货单位"), QStringLiteral("单位名称")},
        {QStringLiteral("sp"), QStringLiteral("商品编号")}};
    for (const auto& [table, column] : keys)
        SqlCommand::run(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                .arg(dialect.quoteName(table + u'_' + column),
                                     dialect.quoteName(table), dialect.quoteName(column)));
}

// One row per program that has the file open, removed again when it closes the file: a row
// left from an earlier run says that run ended without closing it.
void createOpenSessions(const QSqlDatabase& db, const SqlDialect& dialect) {
    const TableDefinition table{QStringLiteral("open_session"),
                                {{QStringLiteral("id"), ColumnType::AutoNumber, 0, true},
                                 {QStringLiteral("opened"), ColumnType::Text}}};
    SqlCommand::run(db, dialect.createTable(table));
}

Migrations::Progress& progress() {
    static Migrations::Progress report;
    return report;
}

// Set while the pattern files are compared with is made: nobody waits for that.
thread_local bool quiet = false;

void reportProgress(const QString& what, int done, int total) {
    if (progress() && !quiet)
        progress()(what, done, total);
}

// A click on a column title of the invoice list shows its first rows at once from these, the
// way the list shows them unsorted from the key: text in pinyin order, equal values newest
// first. On a large file this takes minutes: it says how far it is.
void indexListOrders(const QSqlDatabase& db, const SqlDialect& dialect) {
    const QString what = QStringLiteral("正在为发票列表建立排序索引");
    const TableDefinition* title = SchemaDefinition::table(QStringLiteral("title"));
    const int total = int(Migrations::listOrderColumns().size());
    int done = 0;
    for (const ColumnDefinition& column : title->columns) {
        if (column.key || !Migrations::listOrderColumns().contains(column.name))
            continue;
        reportProgress(what, done++, total);
        const QString quoted = dialect.quoteName(column.name);
        const QString term =
            column.type == ColumnType::Text ? PinyinCollation::collated(db, quoted) : quoted;
        SqlCommand::run(db, QStringLiteral("CREATE INDEX %1 ON title (%2, %3)")
                                .arg(dialect.quoteName(QStringLiteral("title_by_") + column.name),
                                     dialect.orderTerm(term, false),
                                     dialect.orderTerm(QStringLiteral("cid"), true)));
    }
    reportProgress(what, done, total);
}

// Marks the file as ours, so another program's SQLite file is never taken for one of ours
// (the server keeps its tables in a database of their own).
void markAsOurs(const QSqlDatabase& db, const SqlDialect& dialect) {
    if (dialect.engine() == SqlDialect::Engine::SQLite)
        SqlCommand::run(
            db, QStringLiteral("PRAGMA application_id = %1").arg(Migrations::applicationId()));
}

// The columns SchemaDefinition lists as added by step `version`, those the table lacks: a file
// whose version number was set back (by hand, or by an older program) has them already.
void addColumns(const QSqlDatabase& db, const SqlDialect& dialect, int version) {
    for (const AddedColumn& added : SchemaDefinition::addedColumns())
        if (added.version == version && !db.record(added.table).contains(added.column.name))
            SqlCommand::run(db, dialect.addColumn(added.table, added.column));
}

// A voided invoice is kept as it was voided: its header changes only by being unvoided, and
// its lines not at all, from any program or workstation. (Copying lines onto another store
// goes before the headers, so it is never refused.)
void guardVoidedInvoices(const QSqlDatabase& db, const SqlDialect& dialect) {
    const QString yes = dialect.booleanLiteral(true);
    const QString message = QStringLiteral("这张发票已作废，不能修改。要修改，请先取消作废。");
    const QString voided = QStringLiteral("EXISTS (SELECT 1 FROM title WHERE \"作废\" = %1 AND "
                                          "(%2))");
    struct Guard {
        const char* name;
        const char* table;
        const char* event;
        QString condition;
    };
    const QList<Guard> guards = {
        {"title_voided_update", "title", "UPDATE",
         QStringLiteral("OLD.\"作废\" = %1 AND NEW.\"作废\" = %1").arg(yes)},
        {"title_voided_delete", "title", "DELETE", QStringLiteral("OLD.\"作废\" = %1").arg(yes)},
        {"detail_voided_insert", "detail", "INSERT",
         voided.arg(yes, QStringLiteral("cid = NEW.cid"))},
        {"detail_voided_update", "detail", "UPDATE",
         voided.arg(yes, QStringLiteral("cid = OLD.cid OR cid = NEW.cid"))},
        {"detail_voided_delete", "detail", "DELETE",
         voided.arg(yes, QStringLiteral("cid = OLD.cid"))}};
    for (const Guard& g : guards)
        for (const QString& sql :
             dialect.guardTrigger(QString::fromLatin1(g.name), QString::fromLatin1(g.table),
                                  QString::fromLatin1(g.event), g.condition, message))
            SqlCommand::run(db, sql);
}

// Voided invoices, collection dates, red-letter invoices and the invoice each corrects.
void addInvoiceStates(const QSqlDatabase& db, const SqlDialect& dialect) {
    addColumns(db, dialect, 9);
    guardVoidedInvoices(db, dialect);
}

// Moving to an invoice looks for the red-letter invoices that correct it; without an index
// every move read the whole of title. Few invoices are corrections: only those are indexed.
void indexCorrections(const QSqlDatabase& db, const SqlDialect& dialect) {
    const QString column = dialect.quoteName(QStringLiteral("正数发票cid"));
    SqlCommand::run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON title (%2) "
                                       "WHERE %2 IS NOT NULL")
                            .arg(dialect.quoteName(QStringLiteral("title_正数发票cid")), column));
}

// The list's own order, newest first, reaches a server as "cid DESC NULLS LAST" (nulls last,
// as in the file). The key's index read backwards gives NULLS FIRST instead, so the server
// sorted every matching invoice before it could send the first screen; this index holds the
// order as asked. The file reads its key backwards.
void indexNewestFirst(const QSqlDatabase& db, const SqlDialect& dialect) {
    if (dialect.engine() == SqlDialect::Engine::PostgreSQL)
        SqlCommand::run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS title_newest_first ON "
                                           "title (%1)")
                                .arg(dialect.orderTerm(QStringLiteral("cid"), true)));
}

QVector<MigrationStep> build() {
    return {
        {1, QStringLiteral("tables of the invoice program, first user, print settings row"),
         createBaseTables},
        {2, QStringLiteral("printer offsets"), createPrinterOffsets},
        {3, QStringLiteral("search index of the invoice list"), createTitleSearchIndex},
        {4, QStringLiteral("lines found by their invoice"), indexLinesByInvoice},
        {5, QStringLiteral("parties and goods found by their name or code"), indexMasterDataKeys},
        {6, QStringLiteral("programs that have the file open"), createOpenSessions},
        {7, QStringLiteral("invoice list sorted by any column"), indexListOrders},
        {Migrations::ApplicationIdVersion, QStringLiteral("the file marked as the program's own"),
         markAsOurs},
        {9, QStringLiteral("voided and red-letter invoices, collection dates"), addInvoiceStates},
        {10, QStringLiteral("red-letter invoices found by the invoice they correct"),
         indexCorrections},
        {11, QStringLiteral("invoice list newest first on a server"), indexNewestFirst},
        // Append the next step here: {12, QStringLiteral("..."), [](const QSqlDatabase& db,
        // const SqlDialect& dialect) { SqlCommand::run(db, "..."); }},
    };
}

} // namespace

void Migrations::setProgress(Progress report) {
    progress() = std::move(report);
}

QStringList Migrations::titleSearchColumns() {
    return {QStringLiteral("发票号码"),
            QStringLiteral("购货单位名称"),
            QStringLiteral("购货单位银行"),
            QStringLiteral("购货单位地址"),
            QStringLiteral("购货纳税人识别号"),
            QStringLiteral("收款人"),
            QStringLiteral("备注")};
}

QStringList Migrations::listOrderColumns() {
    return {QStringLiteral("发票号码"),
            QStringLiteral("开票日期"),
            QStringLiteral("是否收款"),
            QStringLiteral("小写金额"),
            QStringLiteral("购货单位名称"),
            QStringLiteral("购货单位银行"),
            QStringLiteral("购货纳税人识别号"),
            QStringLiteral("购货单位地址"),
            QStringLiteral("销货单位名称"),
            QStringLiteral("销货单位银行"),
            QStringLiteral("销货纳税人识别号"),
            QStringLiteral("销货单位地址"),
            QStringLiteral("收款人"),
            QStringLiteral("大写金额"),
            QStringLiteral("复核"),
            QStringLiteral("开票人"),
            QStringLiteral("备注")};
}

const QVector<MigrationStep>& Migrations::steps() {
    static const QVector<MigrationStep> all = build();
    return all;
}

void Migrations::indexListOrders(const QSqlDatabase& db) {
    ::indexListOrders(db, SqlDialect::forDatabase(db));
}

int Migrations::latestVersion() {
    return steps().isEmpty() ? 0 : steps().last().toVersion;
}

int Migrations::version(const QSqlDatabase& db) {
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    if (!dialect.prepareVersion().isEmpty() &&
        !db.tables().contains(QStringLiteral("schema_version")))
        return 0;
    QSqlQuery q = SqlCommand::run(db, dialect.readVersion());
    return q.next() ? q.value(0).toInt() : 0;
}

int Migrations::applicationId() {
    return 0x4b4f4c55; // "KOLU"
}

void Migrations::run(const QSqlDatabase& db, int fromVersion, int toVersion) {
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    for (const QString& sql : dialect.prepareVersion())
        SqlCommand::run(db, sql);
    for (const MigrationStep& step : steps()) {
        if (step.toVersion <= fromVersion || step.toVersion > toVersion)
            continue;
        step.apply(db, dialect);
        SqlCommand::run(db, dialect.writeVersion(step.toVersion));
    }
}

void Migrations::makePattern(const QSqlDatabase& db, int version) {
    quiet = true;
    try {
        run(db, 0, version);
    } catch (...) {
        quiet = false;
        throw;
    }
    quiet = false;
}
