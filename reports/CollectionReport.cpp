/*
 * Runs the collection reports in three steps. A fill statement built from the report's Definition
 * copies the matching, unvoided invoices into its work table. readRows then reads the report query
 * back as cid, hcom and tje texts. Finally prepare hands those rows and the typed date texts to
 * the template. Each run empties the work table before filling it, so rows from an earlier run
 * never linger. collect has to run before prepare, because prepare only binds rows it is given.
 */
#include "CollectionReport.h"

#include "Currency.h"
#include "InvoiceVoid.h"
#include "PinyinCollation.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "ValueCodec.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

using Kind = CollectionReport::Kind;

// Written in Jet SQL. hcom is the invoice number turned to text by Str, then two spaces, then the
// buyer name, and the report query later orders the work table by this combined text.
const QString FillSelect = QStringLiteral("SELECT title.cid, Str([发票号码])+\"  \"+[购货单位名称] "
                                          "AS hcom,title.小写金额 as tje FROM title");
// Both bounds are inclusive, and :fmd and :tod are bound only when this line is added.
const QString DateLine =
    QStringLiteral(" and (((title.开票日期)>=:fmd And (title.开票日期)<=:tod))");
const QString BuyerLine = QStringLiteral(" and 购货单位名称=:pcm");

// Table names are compared without case, so a name the database lists in another case still
// matches. The drop runs at most once, and only when the table is there, so a database without it
// never runs a failing DROP.
void dropWhenPresent(const QSqlDatabase& db, const CollectionReport::Definition& d) {
    for (const QString& table : db.tables(QSql::AllTables))
        if (table.compare(d.droppedTable, Qt::CaseInsensitive) == 0) {
            SqlCommand::execute(db, d.dropStatement);
            return;
        }
}

// A null value becomes an empty text.
QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// Columns are found by name in the result, so their order in the work table does not matter. Each
// amount is decoded from its stored form as Currency and written as a plain decimal, and a null
// amount gives an empty text.
ReportDataSet readRows(const QSqlDatabase& db, const QString& jetSql) {
    const auto t = SqlDialect::forDatabase(db).translate(jetSql);
    QSqlQuery q = SqlCommand::run(db, t.sql);
    ReportDataSet set;
    set.columns = {QStringLiteral("cid"), QStringLiteral("hcom"), QStringLiteral("tje")};
    const QSqlRecord record = q.record();
    const int cid = record.indexOf(QStringLiteral("cid"));
    const int hcom = record.indexOf(QStringLiteral("hcom"));
    const int tje = record.indexOf(QStringLiteral("tje"));
    while (q.next()) {
        const QVariant amount = ValueCodec::fromStorage(q.value(tje), ColumnType::Currency);
        set.rows.append({textOf(q.value(cid)), textOf(q.value(hcom)),
                         amount.isNull() ? QString() : amount.value<Currency>().toPlainString()});
    }
    return set;
}

} // namespace

// Both definitions are built once, on first use. Any kind other than Summary gets the unpaid
// definition, whose WHERE line also keeps only uncollected invoices.
const CollectionReport::Definition& CollectionReport::definition(Kind kind) {
    static const Definition summary{QStringLiteral("qry2"),
                                    QStringLiteral("Drop Table qry2"),
                                    QStringLiteral("delete * from qry1"),
                                    QStringLiteral("insert into  qry1 "),
                                    QStringLiteral(" WHERE  1=1"),
                                    QStringLiteral("SELECT * FROM qry1 order by hcom "),
                                    QStringLiteral("sk.prt"),
                                    QStringLiteral("发票汇总表")};
    static const Definition unpaid{QStringLiteral("qry4"),
                                   QStringLiteral("Drop Table qry4"),
                                   QStringLiteral("delete * from qry3"),
                                   QStringLiteral("insert into  qry3 "),
                                   QStringLiteral(" WHERE  1=1 and title.是否收款=false"),
                                   QStringLiteral("SELECT * FROM qry3 order by hcom"),
                                   QStringLiteral("wsk.prt"),
                                   QStringLiteral("未收款发票明细表")};
    return kind == Kind::Summary ? summary : unpaid;
}

QStringList CollectionReport::buyers(const QSqlDatabase& db) {
    const auto t = SqlDialect::forDatabase(db).translate(
        QStringLiteral("select distinct 购货单位名称 from title order by 购货单位名称"));
    QSqlQuery q = SqlCommand::run(db, t.sql);
    QStringList names;
    // Null names are skipped rather than listed as empty entries.
    while (q.next())
        if (!q.value(0).isNull())
            names << q.value(0).toString();
    // In pinyin, as every list of names; the database orders by character code.
    std::stable_sort(names.begin(), names.end(), PinyinCollation::collator());
    return names;
}

ReportDataSet CollectionReport::collect(const QSqlDatabase& db, Kind kind, const Filter& filter) {
    const Definition& d = definition(kind);
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    // The order matters: the obsolete table goes first, then the work table is emptied before the
    // fill. A fill that then fails, for example on a bad date text, therefore leaves no rows from
    // the last run.
    dropWhenPresent(db, d);
    SqlCommand::execute(db, d.emptyStatement);
    // Voided invoices are kept but no longer count.
    QStringList lines = {d.firstFillLine, FillSelect, d.whereLine,
                         QStringLiteral(" and ") + InvoiceVoid::notVoided()};
    QVariantHash params;
    // The range applies only when both texts are given; with one bound alone every date is
    // covered. Each added line starts with " and ", which the definition's "WHERE 1=1" keeps valid
    // in any combination.
    if (!filter.fromText.isEmpty() && !filter.toText.isEmpty()) {
        lines << DateLine;
        params.insert(QStringLiteral("fmd"), dialect.dateParameter(filter.fromText));
        params.insert(QStringLiteral("tod"), dialect.dateParameter(filter.toText));
    }
    if (!filter.buyer.isEmpty()) {
        lines << BuyerLine;
        params.insert(QStringLiteral("pcm"), filter.buyer);
    }
    // The lines join into one INSERT ... SELECT, and the values travel as bound parameters instead
    // of being pasted into its text.
    SqlCommand::execute(db, lines.join(u'\n'), params);
    return readRows(db, d.reportSql);
}

ObjectCaption::ColumnNames CollectionReport::columnNames() {
    return {
        {ObjectCaption::columnKey(DataSetName, QStringLiteral("cid")), QStringLiteral("发票序号")},
        {ObjectCaption::columnKey(DataSetName, QStringLiteral("hcom")),
         QStringLiteral("发票号码  购货单位")},
        {ObjectCaption::columnKey(DataSetName, QStringLiteral("tje")), QStringLiteral("金额")}};
}

void CollectionReport::prepare(ReportRunner& runner, Kind kind, const Filter& filter,
                               const QString& folder, ReportDataSet rows) {
    // fd and td get the texts exactly as typed, so the template shows them even when they were
    // empty and no range was applied.
    runner.setVariable(QStringLiteral("fd"), filter.fromText);
    runner.setVariable(QStringLiteral("td"), filter.toText);
    runner.setReportFile(QDir(folder).filePath(definition(kind).templateName));
    runner.setDataSet(DataSetName, std::move(rows));
}
