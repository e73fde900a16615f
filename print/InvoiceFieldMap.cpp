/*
 * Builds one ordered list of report field names, a caption for each name, and for one invoice the
 * texts in that same order. The three lists are paired only by position, so the appends in
 * makeFieldNames, makeCaptions and fieldTexts must stay in step. Q_ASSERT checks their lengths in
 * debug builds only. build fills the staging cells first, because fieldTexts reads the line cells
 * and the sums from them.
 */
#include "InvoiceFieldMap.h"

#include "DbError.h"
#include "NumberText.h"

#include <QHash>

namespace {

// One prefix for each staging column. The order must match the caption columns below and the order
// of cells inside a staging row.
const char* const LinePrefixes[PrintStaging::ColumnCount] = {"H",  "G",  "DW", "SL",
                                                             "DJ", "JE", "S",  "SE"};

QStringList makeFieldNames() {
    QStringList names = {QStringLiteral("fpno"), QStringLiteral("jym"),   QStringLiteral("kprq"),
                         QStringLiteral("gmc"),  QStringLiteral("gnsno"), QStringLiteral("gdzdh"),
                         QStringLiteral("gyhzh")};
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("m%1").arg(i);
    // Rows are the outer loop, so names run H1, G1 … SE1, then H2. Cell n in fieldTexts follows
    // the same order, so cell ColumnCount+1 is paired with H2.
    for (int r = 1; r <= PrintStaging::LineCount; ++r)
        for (const char* prefix : LinePrefixes)
            names << QString::fromLatin1(prefix) + QString::number(r);
    names << QStringLiteral("JEHJ") << QStringLiteral("SEHJ") << QStringLiteral("DXJE")
          << QStringLiteral("XXJE") << QStringLiteral("Xmc") << QStringLiteral("Xnsno")
          << QStringLiteral("Xdzdh") << QStringLiteral("Xyhzh");
    for (int i = 1; i <= 4; ++i)
        names << QStringLiteral("BZ%1").arg(i);
    names << QStringLiteral("SKR") << QStringLiteral("FH") << QStringLiteral("KPR");
    return names;
}

// Captions are keyed by the lowercased field name, so caption() finds "GMC" and "gmc" alike.
QHash<QString, QString> makeCaptions() {
    QStringList captions = {
        QStringLiteral("发票号码"),           QStringLiteral("校验码"),
        QStringLiteral("开票日期"),           QStringLiteral("购买方名称"),
        QStringLiteral("购买方纳税人识别号"), QStringLiteral("购买方地址、电话"),
        QStringLiteral("购买方开户行及账号")};
    // The editor's cipher lines; the layouts print line 6 as the invoice code and line 7 holds
    // the invoice number.
    for (int i = 1; i <= 5; ++i)
        captions << QStringLiteral("密码第%1行").arg(i);
    captions << QStringLiteral("密码第6行（发票代码）") << QStringLiteral("密码第7行（发票号码）")
             << QStringLiteral("机打代码");
    const char* const columns[PrintStaging::ColumnCount] = {
        "货物或应税劳务名称", "规格型号", "单位", "数量", "单价", "金额", "税率", "税额"};
    for (int r = 1; r <= PrintStaging::LineCount; ++r)
        for (const char* column : columns)
            captions << QStringLiteral("第%1行 %2").arg(r).arg(QString::fromUtf8(column));
    captions << QStringLiteral("合计金额") << QStringLiteral("合计税额")
             << QStringLiteral("价税合计（大写）") << QStringLiteral("价税合计（小写）")
             << QStringLiteral("销售方名称") << QStringLiteral("销售方纳税人识别号")
             << QStringLiteral("销售方地址、电话") << QStringLiteral("销售方开户行及账号");
    for (int i = 1; i <= 4; ++i)
        captions << QStringLiteral("备注第%1行").arg(i);
    captions << QStringLiteral("收款人") << QStringLiteral("复核") << QStringLiteral("开票人");

    // This reads the same function-local list that fieldNames() builds, so captions and names
    // always come from one source.
    const QStringList& names = InvoiceFieldMap::fieldNames();
    Q_ASSERT(captions.size() == names.size());
    QHash<QString, QString> byName;
    for (int i = 0; i < names.size(); ++i)
        byName.insert(names.at(i).toLower(), captions.at(i));
    return byName;
}

// Of all the fields, only the amount in figures is checked. A bad value throws, so fieldTexts
// returns no partial list and nothing reaches a layout.
QString amountInFiguresText(const QString& shown) {
    const std::optional<QString> text = NumberText::twoDecimalsOfText(shown);
    if (!text)
        throw DbError(QStringLiteral("小写金额“%1”不是有效的数值，无法打印。").arg(shown));
    return *text;
}

} // namespace

const QStringList& InvoiceFieldMap::fieldNames() {
    static const QStringList names = makeFieldNames();
    return names;
}

QString InvoiceFieldMap::caption(const QString& fieldName) {
    static const QHash<QString, QString> captions = makeCaptions();
    // An unknown name yields an empty QString from value() instead of an error.
    return captions.value(fieldName.toLower());
}

QList<FieldText> InvoiceFieldMap::fieldTexts(const PrintHeader& h, const PrintStaging& staging) {
    QStringList texts = {h.invoiceNumber,  h.checkCode,         h.chineseDate,     h.buyerName,
                         h.buyerTaxNumber, h.buyerAddressPhone, h.buyerBankAccount};
    // Each cipher line is paired with m1, m2 and onward in turn. The assert needs exactly as many
    // lines as there are m names.
    for (const QString& cipher : h.cipherLines)
        texts << cipher;
    // Staging cells are numbered from 1, row by row, to match the names built by the loop over
    // LinePrefixes.
    for (int n = 1; n <= PrintStaging::LineCount * PrintStaging::ColumnCount; ++n)
        texts << staging.cell(n);
    // The totals come from staging cells, so the printed sums are the ones FillPrintStaging worked
    // out, not header values.
    texts << staging.cell(PrintStaging::AmountSumCell) << staging.cell(PrintStaging::TaxSumCell)
          << h.amountInCapitals << amountInFiguresText(h.amountInFigures) << h.sellerName
          << h.sellerTaxNumber << h.sellerAddressPhone << h.sellerBankAccount;
    for (const QString& remark : h.remarks)
        texts << remark;
    texts << h.payee << h.reviewer << h.drawer;

    const QStringList& names = fieldNames();
    Q_ASSERT(texts.size() == names.size());
    QList<FieldText> fields;
    fields.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        fields.append({names.at(i), texts.at(i)});
    return fields;
}

InvoiceFieldValues InvoiceFieldMap::build(const InvoicePrintInput& input) {
    InvoiceFieldValues values;
    // Must come first: fieldTexts reads values.staging.
    values.staging.FillPrintStaging(input.lines, input.totals);
    values.fields = fieldTexts(input.header, values.staging);
    // Only the path and flag are stored here. The file is read later, in ApplyBackgroundPicture,
    // and only if the picture is shown.
    values.picture = {input.backgroundPicturePath, input.printBackground};
    return values;
}
