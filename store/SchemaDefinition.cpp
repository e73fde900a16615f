/*
 * Builds the column lists of the first schema version's tables, and the columns later steps add,
 * each once into a function-local static, and looks tables and columns up by case-insensitive
 * name. Helpers fill ColumnDefinition fields in declaration order: text sets a length, key marks
 * the identity column, and hiddenKey adds the hidden auto-number identity. The pointers that
 * lookups return point into those statics and stay valid for the whole run.
 */
#include "SchemaDefinition.h"

namespace {

// A maxLength of 0 leaves the text column without a fixed length.
ColumnDefinition text(const QString& name, int maxLength = 0) {
    return {name, ColumnType::Text, maxLength};
}
ColumnDefinition typed(const QString& name, ColumnType type) {
    return {name, type};
}
ColumnDefinition key(const QString& name, ColumnType type) {
    return {name, type, 0, true};
}
// Sets both key and hidden, and takes its name from hiddenKeyName, so every table given one shares
// the same identity column name.
ColumnDefinition hiddenKey() {
    return {SchemaDefinition::hiddenKeyName(), ColumnType::AutoNumber, 0, true, true};
}

// title's key cid is a plain integer, not an auto-number. The column order here is the order the
// table is created in.
TableDefinition title() {
    TableDefinition t{QStringLiteral("title"), {}};
    t.columns = {key(QStringLiteral("cid"), ColumnType::Integer), text(QStringLiteral("发票号码")),
                 typed(QStringLiteral("开票日期"), ColumnType::Date),
                 text(QStringLiteral("中文日期")), text(QStringLiteral("检验码"))};
    for (int i = 1; i <= 8; ++i)
        t.columns << text(QStringLiteral("密码%1").arg(i));
    // A loop over const char* cannot use QStringLiteral, so each name is converted with fromUtf8,
    // which assumes this source file is UTF-8.
    for (const char* name :
         {"位数", "购货单位名称", "购货纳税人识别号", "购货单位地址", "购货单位银行",
          "销货单位名称", "销货纳税人识别号", "销货单位地址", "销货单位银行", "备注", "备注1",
          "备注2", "备注3", "备注4", "收款人", "复核", "开票人", "大写金额"})
        t.columns << text(QString::fromUtf8(name));
    t.columns << typed(QStringLiteral("小写金额"), ColumnType::Currency)
              << typed(QStringLiteral("是否收款"), ColumnType::YesNo)
              << typed(QStringLiteral("含税单价"), ColumnType::YesNo)
              << typed(QStringLiteral("是否打印格式"), ColumnType::YesNo)
              << text(QStringLiteral("oth1")) << text(QStringLiteral("oth2"))
              << text(QStringLiteral("oth3"));
    return t;
}

TableDefinition detail() {
    return {QStringLiteral("detail"),
            {key(QStringLiteral("id"), ColumnType::AutoNumber),
             typed(QStringLiteral("cid"), ColumnType::Integer),
             text(QStringLiteral("货物应税名称"), 250), text(QStringLiteral("规格型号"), 50),
             text(QStringLiteral("单位"), 20), typed(QStringLiteral("数量"), ColumnType::Double),
             typed(QStringLiteral("单价"), ColumnType::Double),
             typed(QStringLiteral("金额"), ColumnType::Currency),
             typed(QStringLiteral("税率"), ColumnType::Double),
             typed(QStringLiteral("税额"), ColumnType::Currency), text(QStringLiteral("其它1"), 50),
             text(QStringLiteral("其它2"), 50), text(QStringLiteral("其它3"), 50),
             typed(QStringLiteral("其它4"), ColumnType::Double),
             typed(QStringLiteral("其它5"), ColumnType::Double),
             typed(QStringLiteral("其它6"), ColumnType::Double)}};
}

// Both party tables share these columns and differ only by name. They have no key of their own, so
// hiddenKey supplies the identity.
TableDefinition party(const QString& name) {
    return {name,
            {text(QStringLiteral("单位名称")), text(QStringLiteral("纳税人识别号")),
             text(QStringLiteral("地址电话")), text(QStringLiteral("开户行及帐号")), hiddenKey()}};
}

TableDefinition goods() {
    return {QStringLiteral("sp"),
            {key(QStringLiteral("编号"), ColumnType::AutoNumber), text(QStringLiteral("商品编号")),
             text(QStringLiteral("名称")), text(QStringLiteral("产地")),
             text(QStringLiteral("规格型号")), text(QStringLiteral("单位")),
             typed(QStringLiteral("单价"), ColumnType::Double),
             typed(QStringLiteral("含税单价"), ColumnType::Double)}};
}

TableDefinition users() {
    return {QStringLiteral("usertable"),
            {text(QStringLiteral("用户")), text(QStringLiteral("密码")),
             typed(QStringLiteral("提示"), ColumnType::YesNo), hiddenKey()}};
}

// Each print-settings table has just one text column and no key, so keyColumn returns nullptr for
// it.
TableDefinition printSettings(const QString& name) {
    return {name, {text(QStringLiteral("spare"))}};
}

TableDefinition reportWork(const QString& name) {
    return {name,
            {typed(QStringLiteral("cid"), ColumnType::Integer), text(QStringLiteral("hcom")),
             typed(QStringLiteral("tje"), ColumnType::Currency)}};
}

// The order here is the order tables() returns and table() searches.
QVector<TableDefinition> build() {
    return {title(),
            detail(),
            party(QStringLiteral("购货单位")),
            party(QStringLiteral("销货单位")),
            goods(),
            users(),
            {QStringLiteral("fpdz"), {text(QStringLiteral("fpdz")), hiddenKey()}},
            printSettings(QStringLiteral("fpset1")),
            printSettings(QStringLiteral("fpset2")),
            printSettings(QStringLiteral("fpset3")),
            reportWork(QStringLiteral("qry1")),
            reportWork(QStringLiteral("qry3"))};
}

// Voided invoices (date and reason), the date an invoice was collected, and the invoice a
// red-letter invoice corrects (its cid).
QVector<AddedColumn> added() {
    // Every added column belongs to step 9 and to title. They are listed in the order they are
    // added.
    const QString title = QStringLiteral("title");
    return {{9, title, typed(QStringLiteral("作废"), ColumnType::YesNo)},
            {9, title, typed(QStringLiteral("作废日期"), ColumnType::Date)},
            {9, title, text(QStringLiteral("作废原因"))},
            {9, title, typed(QStringLiteral("收款日期"), ColumnType::Date)},
            {9, title, typed(QStringLiteral("正数发票cid"), ColumnType::Integer)}};
}

} // namespace

// Returns the first column whose name matches in any case, or nullptr when none does.
const ColumnDefinition* TableDefinition::column(const QString& name) const {
    for (const ColumnDefinition& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Returns the first column with key set. For the party tables, usertable and fpdz this is the
// hidden rid. For the print-settings and report tables it is nullptr.
const ColumnDefinition* TableDefinition::keyColumn() const {
    for (const ColumnDefinition& c : columns)
        if (c.key)
            return &c;
    return nullptr;
}

const QVector<TableDefinition>& SchemaDefinition::tables() {
    // The static is built once, on the first call, and C++ makes that first initialisation
    // thread-safe.
    static const QVector<TableDefinition> all = build();
    return all;
}

const QVector<AddedColumn>& SchemaDefinition::addedColumns() {
    static const QVector<AddedColumn> all = added();
    return all;
}

const TableDefinition* SchemaDefinition::table(const QString& name) {
    for (const TableDefinition& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString SchemaDefinition::hiddenKeyName() {
    return QStringLiteral("rid");
}
