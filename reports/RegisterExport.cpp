#include "RegisterExport.h"

#include "Currency.h"
#include "DbError.h"
#include "SchemaDefinition.h"
#include "SqlDialect.h"
#include "StreamedSelect.h"
#include "ValueCodec.h"

#include <algorithm>

namespace {

using Kind = SheetColumn::Kind;

struct Field {
    QString table; // title or detail
    QString column;
    SheetColumn sheet;
    ColumnType type = ColumnType::Text;
};

// One table of the export: its sheet, its fields and what its totals row counts.
struct Table {
    QString sheetName;
    QVector<Field> fields;
    QString unit; // of the count in the totals row
};

// Voided invoices stay in the list, marked "作废" in their last column, but count in no total.
const QString Voided = QStringLiteral("作废");

Field field(const QString& table, const QString& column, Kind kind, double width,
            const QString& title = {}) {
    const ColumnDefinition* definition = SchemaDefinition::table(table)->column(column);
    // Columns a later schema step added are not in the first version's tables.
    for (const AddedColumn& added : SchemaDefinition::addedColumns())
        if (!definition && added.table == table && added.column.name == column)
            definition = &added.column;
    return {table, column, {title.isEmpty() ? column : title, kind, width}, definition->type};
}

// The invoice list's columns, in its order and under its titles.
Table invoices() {
    const QString t = QStringLiteral("title");
    return {QStringLiteral("发票"),
            {field(t, QStringLiteral("位数"), Kind::Text, 7),
             field(t, QStringLiteral("发票号码"), Kind::Text, 12),
             field(t, QStringLiteral("开票日期"), Kind::Date, 11),
             field(t, QStringLiteral("是否收款"), Kind::Flag, 9),
             field(t, QStringLiteral("小写金额"), Kind::Money, 14),
             field(t, QStringLiteral("购货单位名称"), Kind::Text, 24),
             field(t, QStringLiteral("购货单位银行"), Kind::Text, 28,
                   QStringLiteral("购货单位银行、帐号")),
             field(t, QStringLiteral("购货纳税人识别号"), Kind::Text, 20),
             field(t, QStringLiteral("购货单位地址"), Kind::Text, 28,
                   QStringLiteral("购货单位地址、电话")),
             field(t, QStringLiteral("销货单位名称"), Kind::Text, 24),
             field(t, QStringLiteral("销货单位银行"), Kind::Text, 28,
                   QStringLiteral("销货单位银行、帐号")),
             field(t, QStringLiteral("销货纳税人识别号"), Kind::Text, 20),
             field(t, QStringLiteral("销货单位地址"), Kind::Text, 28,
                   QStringLiteral("销货单位地址、电话")),
             field(t, QStringLiteral("收款人"), Kind::Text, 10),
             field(t, QStringLiteral("大写金额"), Kind::Text, 30),
             field(t, QStringLiteral("复核"), Kind::Text, 10),
             field(t, QStringLiteral("开票人"), Kind::Text, 10),
             field(t, QStringLiteral("备注"), Kind::Text, 30),
             field(t, QStringLiteral("收款日期"), Kind::Date, 11),
             field(t, Voided, Kind::Text, 6)},
            QStringLiteral("张")};
}

// The goods lines, each with the invoice it belongs to.
Table lines() {
    const QString t = QStringLiteral("title");
    const QString d = QStringLiteral("detail");
    return {QStringLiteral("货物明细"),
            {field(t, QStringLiteral("发票号码"), Kind::Text, 12),
             field(t, QStringLiteral("开票日期"), Kind::Date, 11),
             field(t, QStringLiteral("购货单位名称"), Kind::Text, 24),
             field(d, QStringLiteral("货物应税名称"), Kind::Text, 30),
             field(d, QStringLiteral("规格型号"), Kind::Text, 14),
             field(d, QStringLiteral("单位"), Kind::Text, 7),
             field(d, QStringLiteral("数量"), Kind::Number, 10),
             field(d, QStringLiteral("单价"), Kind::Number, 12),
             field(d, QStringLiteral("金额"), Kind::Money, 14),
             field(d, QStringLiteral("税率"), Kind::Number, 8, QStringLiteral("税率(%)")),
             field(d, QStringLiteral("税额"), Kind::Money, 14),
             field(d, QStringLiteral("其它4"), Kind::Number, 12, QStringLiteral("含税单价")),
             field(t, Voided, Kind::Text, 6)},
            QStringLiteral("行")};
}

QString selectList(const SqlDialect& dialect, const Table& table) {
    QStringList names;
    for (const Field& f : table.fields)
        names << dialect.quoteName(f.column);
    return names.join(QStringLiteral(", "));
}

// The lines of the listed invoices in the list's order, each invoice's in the order they were
// added. The line's own cid and id are renamed so that the list's search and order name the
// invoice's columns alone.
QString linesSql(const SqlDialect& dialect, const RowSet::Listing& listing, const Table& table) {
    QStringList lineColumns = {QStringLiteral("cid AS line_cid"), QStringLiteral("id AS line_id")};
    for (const Field& f : table.fields)
        if (f.table == u"detail")
            lineColumns << dialect.quoteName(f.column);
    return QStringLiteral("SELECT %1 FROM (SELECT * %2) title JOIN (SELECT %3 FROM detail) line "
                          "ON line.line_cid = title.cid %4, line.line_id")
        .arg(selectList(dialect, table), listing.source, lineColumns.join(QStringLiteral(", ")),
             listing.order);
}

// A cell's value typed by its field; texts stay in the engine's UTF-8 where it hands them over so.
QVariant cellValue(const StreamedSelect& select, int column, ColumnType type) {
    if (type != ColumnType::Text)
        return ValueCodec::fromStorage(select.value(column), type);
    QVariant text = select.utf8Value(column);
    if (text.typeId() == QMetaType::QByteArray)
        return text;
    return ValueCodec::fromStorage(text, type);
}

// Writes the rows of `sql` as the sheet `table`, then its totals row; returns the rows written.
qint64 writeTable(SheetWriter& out, const QSqlDatabase& db, const Table& table, const QString& sql,
                  const QVariantList& values) {
    QVector<SheetColumn> columns;
    for (const Field& f : table.fields)
        columns << f.sheet;
    out.beginSheet(table.sheetName, columns);
    QVector<Currency> sums(table.fields.size());
    qint64 rows = 0;
    qint64 voided = 0;
    const int voidedField = int(std::find_if(table.fields.begin(), table.fields.end(),
                                             [](const Field& f) { return f.column == Voided; }) -
                                table.fields.begin());
    StreamedSelect select(db, sql, values);
    QVariantList cells;
    while (select.next()) {
        cells.clear();
        for (int c = 0; c < table.fields.size(); ++c) {
            const Field& f = table.fields[c];
            try {
                cells << cellValue(select, c, f.type);
            } catch (const DbError& e) {
                throw DbError(QStringLiteral("%1（%2 第 %3 行，字段 %4）")
                                  .arg(e.message(), table.sheetName)
                                  .arg(rows + 1)
                                  .arg(f.column));
            }
        }
        // Invoices from before voiding existed hold no value here: they are not voided.
        const bool isVoided = cells[voidedField].toBool();
        cells[voidedField] = isVoided ? QVariant(Voided) : QVariant();
        out.writeRow(cells);
        ++rows;
        if (isVoided) {
            ++voided;
            continue;
        }
        for (int c = 0; c < table.fields.size(); ++c)
            if (table.fields[c].sheet.kind == Kind::Money && !cells[c].isNull())
                sums[c] += cells[c].value<Currency>();
    }
    QVariantList totals;
    for (int c = 0; c < table.fields.size(); ++c)
        totals << (table.fields[c].sheet.kind == Kind::Money ? QVariant::fromValue(sums[c])
                                                             : QVariant());
    totals[0] =
        QStringLiteral("合计 %1 %2").arg(rows - voided).arg(table.unit) +
        (voided ? QStringLiteral("（作废 %1 %2不计）").arg(voided).arg(table.unit) : QString());
    out.writeTotals(totals);
    return rows;
}

} // namespace

QStringList RegisterExport::statements(const QSqlDatabase& db, const RowSet::Listing& listing) {
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    return {QStringLiteral("SELECT %1 %2 %3")
                .arg(selectList(dialect, invoices()), listing.source, listing.order),
            linesSql(dialect, listing, lines())};
}

RegisterExport::Result RegisterExport::run(const QSqlDatabase& db, const RowSet::Listing& listing,
                                           const QString& path, const Options& options) {
    const QStringList sql = statements(db, listing);
    const std::unique_ptr<SheetWriter> out = SheetWriter::create(options.format, path);
    Result result;
    const bool both = options.format == SheetWriter::Format::Xlsx;
    if (both || !options.linesInstead)
        result.invoices = writeTable(*out, db, invoices(), sql[0], listing.values);
    if (both || options.linesInstead)
        result.lines = writeTable(*out, db, lines(), sql[1], listing.values);
    out->commit();
    return result;
}
