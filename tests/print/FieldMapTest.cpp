/*
 * Tests how an invoice's print input becomes the texts of the layout's named fields.
 * InvoiceFieldMap::build takes an InvoicePrintInput (header, goods lines, totals and background
 * settings) and yields named field texts, a filled PrintStaging and a picture instruction. The
 * helpers give line n a quantity of n, so every shown and summed value can be worked out by hand.
 * Other cases check PrintStaging's per-column texts, how shown header columns map to field names,
 * the refusal of a bad amount in figures, and ObjectCaption's captions for layout objects.
 */
#include "DbError.h"
#include "InvoiceFieldMap.h"
#include "ObjectCaption.h"

#include <QTest>

namespace {

PrintLine goodsLine(int n) {
    PrintLine line;
    line.name = QStringLiteral("商品%1").arg(n);
    line.model = QStringLiteral("型号%1").arg(n);
    line.unit = QStringLiteral("个");
    line.quantity = n;
    line.unitPrice = 10;
    line.amount = Currency::fromFen(n * 1000);
    line.taxRate = 17;
    line.tax = Currency::fromFen(n * 170);
    return line;
}

// The amount in figures is set to "0.00" because build refuses an empty or non-numeric one. Totals
// are summed over every line, including lines beyond the form's eight rows.
InvoicePrintInput invoiceWith(int lineCount) {
    InvoicePrintInput input;
    input.header.amountInFigures = QStringLiteral("0.00");
    for (int n = 1; n <= lineCount; ++n)
        input.lines.append(goodsLine(n));
    input.totals = PrintTotals::sumOf(input.lines);
    return input;
}

// A later field with the same name overwrites an earlier one in the hash, so the tests look fields
// up by name and not by position.
QHash<QString, QString> textsByName(const QList<FieldText>& fields) {
    QHash<QString, QString> byName;
    for (const FieldText& f : fields)
        byName.insert(f.name, f.text);
    return byName;
}

} // namespace

// Lets PrintLine serve as a column type in the data-driven column test.
Q_DECLARE_METATYPE(PrintLine)

class FieldMapTest : public QObject {
    Q_OBJECT
private slots:
    void fieldNamesInWritingOrder();
    void invoiceWithoutLines();
    void tenLinesShowEightAndSumAll();
    void columnTexts_data();
    void columnTexts();
    void secondPrintClearsEarlierLines();
    void headerFieldsTakeShownTexts();
    void amountInFigures_data();
    void amountInFigures();
    void pictureInstruction();
    void captions_data();
    void captions();
};

// Indexes 0 to 14 hold the header and cipher fields, and 15 to 78 hold eight goods rows of eight
// columns each. Totals, seller, remarks and signatures follow; the 15 names from index 79 on make
// FieldCount 94.
void FieldMapTest::fieldNamesInWritingOrder() {
    const QStringList& names = InvoiceFieldMap::fieldNames();
    QCOMPARE(names.size(), InvoiceFieldMap::FieldCount);
    QCOMPARE(names.mid(0, 8),
             QStringList({"fpno", "jym", "kprq", "gmc", "gnsno", "gdzdh", "gyhzh", "m1"}));
    QCOMPARE(names.mid(15, 9),
             QStringList({"H1", "G1", "DW1", "SL1", "DJ1", "JE1", "S1", "SE1", "H2"}));
    QCOMPARE(names.mid(79), QStringList({"JEHJ", "SEHJ", "DXJE", "XXJE", "Xmc", "Xnsno", "Xdzdh",
                                         "Xyhzh", "BZ1", "BZ2", "BZ3", "BZ4", "SKR", "FH", "KPR"}));
}

void FieldMapTest::invoiceWithoutLines() {
    const InvoiceFieldValues v = InvoiceFieldMap::build(invoiceWith(0));
    const QHash<QString, QString> texts = textsByName(v.fields);
    // With no lines, all 64 goods cells of the staging stay empty, and so do fields 15 to 78. The
    // totals still read as zero rather than empty.
    for (int n = 1; n <= 64; ++n)
        QVERIFY(v.staging.cell(n).isEmpty());
    for (int i = 15; i < 79; ++i)
        QVERIFY2(v.fields.at(i).text.isEmpty(), qPrintable(v.fields.at(i).name));
    QCOMPARE(texts.value("JEHJ"), "0.00");
    QCOMPARE(texts.value("SEHJ"), "0.00");
    QCOMPARE(v.staging.cell(PrintStaging::QuantitySumCell), "0");
}

void FieldMapTest::tenLinesShowEightAndSumAll() {
    const InvoiceFieldValues v = InvoiceFieldMap::build(invoiceWith(10));
    const QHash<QString, QString> texts = textsByName(v.fields);
    // Only the first eight lines reach the form, but the totals checked below cover all ten.
    QCOMPARE(texts.value("H1"), "商品1");
    QCOMPARE(texts.value("H8"), "商品8");
    QCOMPARE(texts.value("SL8"), "8");
    QCOMPARE(texts.value("SE8"), "13.60");
    for (const FieldText& f : v.fields)
        QVERIFY2(!f.text.contains("商品9") && !f.text.contains("商品10"), qPrintable(f.name));
    // 1 + 2 + ... + 10 = 55 lines of 10 yuan and 1.70 tax each unit.
    QCOMPARE(texts.value("JEHJ"), "550.00");
    QCOMPARE(texts.value("SEHJ"), "93.50");
    QCOMPARE(v.staging.cell(PrintStaging::QuantitySumCell), "55");
}

// Column numbers follow the goods-row order: 1 is the name, 4 the quantity, 5 the unit price, 6
// the amount and 7 the tax rate. A default PrintLine holds null values, which print as empty text,
// while an explicit zero quantity prints "0".
void FieldMapTest::columnTexts_data() {
    QTest::addColumn<PrintLine>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    PrintLine nulls;
    PrintLine zeroQuantity;
    zeroQuantity.quantity = 0;
    PrintLine rate135 = goodsLine(1);
    rate135.taxRate = 13.5;
    PrintLine fractional = goodsLine(1);
    // The unit price 10 / 1.17 prints in general form with 15 significant digits.
    // Currency::fromUnits(15000) prints as 1.50.
    fractional.unitPrice = 10 / 1.17;
    fractional.amount = Currency::fromUnits(15000);
    QTest::newRow("null quantity") << nulls << 4 << "";
    // A null rate gives empty text, not a "%" on its own.
    QTest::newRow("null rate has no lone %") << nulls << 7 << "";
    QTest::newRow("null amount") << nulls << 6 << "";
    QTest::newRow("zero quantity") << zeroQuantity << 4 << "0";
    QTest::newRow("rate 17") << goodsLine(1) << 7 << "17%";
    QTest::newRow("rate 13.5") << rate135 << 7 << "13.5%";
    QTest::newRow("amount 1.5") << fractional << 6 << "1.50";
    QTest::newRow("price in general form") << fractional << 5 << "8.54700854700855";
    QTest::newRow("name as stored") << goodsLine(3) << 1 << "商品3";
}

void FieldMapTest::columnTexts() {
    QFETCH(PrintLine, line);
    QFETCH(int, column);
    QFETCH(QString, text);
    QCOMPARE(PrintStaging::columnText(line, column), text);
}

// The same staging object is filled twice. The one-line fill must clear the cells left from the
// earlier three-line fill, and the amount sum comes only from the second input: one line of 10
// yuan gives 10.00.
void FieldMapTest::secondPrintClearsEarlierLines() {
    PrintStaging staging;
    const InvoicePrintInput three = invoiceWith(3);
    staging.FillPrintStaging(three.lines, three.totals);
    QCOMPARE(staging.cell(PrintStaging::cellOf(3, 1)), "商品3");
    const InvoicePrintInput one = invoiceWith(1);
    staging.FillPrintStaging(one.lines, one.totals);
    QCOMPARE(staging.cell(PrintStaging::cellOf(1, 1)), "商品1");
    // cellOf(2, 1) is the first cell of row 2, and every goods cell from there up to 64 must be
    // empty.
    for (int n = PrintStaging::cellOf(2, 1); n <= 64; ++n)
        QVERIFY(staging.cell(n).isEmpty());
    QCOMPARE(staging.cell(PrintStaging::AmountSumCell), "10.00");
}

// PrintHeader::fromColumns maps shown column captions to header members, and their texts reach the
// fields unchanged, with line breaks and surrounding spaces kept. A column missing from the hash,
// such as the one behind KPR, gives an empty field.
void FieldMapTest::headerFieldsTakeShownTexts() {
    QHash<QString, QString> shown;
    shown.insert("发票号码", "00012345");
    shown.insert("购货单位名称", "甲公司\n第二行");
    shown.insert("密码8", "  <03*2>  ");
    shown.insert("小写金额", "117.00");
    shown.insert("收款人", "张三");
    InvoicePrintInput input = invoiceWith(0);
    input.header = PrintHeader::fromColumns(shown);
    const QHash<QString, QString> texts = textsByName(InvoiceFieldMap::build(input).fields);
    QCOMPARE(texts.value("fpno"), "00012345");
    QCOMPARE(texts.value("gmc"), "甲公司\n第二行");
    QCOMPARE(texts.value("m8"), "  <03*2>  ");
    QCOMPARE(texts.value("SKR"), "张三");
    QCOMPARE(texts.value("KPR"), "");
}

// Amounts are rounded to two decimals: 1234.5 becomes 1234.50 and 0.005 becomes 0.01. Empty or
// non-numeric text is refused.
void FieldMapTest::amountInFigures_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("printed"); // empty: the print stops
    QTest::newRow("two decimals") << "1234.5"
                                  << "1234.50";
    QTest::newRow("halfway") << "0.005"
                             << "0.01";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not a number") << "一百"
                                  << "";
}

void FieldMapTest::amountInFigures() {
    QFETCH(QString, shown);
    QFETCH(QString, printed);
    InvoicePrintInput input = invoiceWith(1);
    input.header.amountInFigures = shown;
    if (printed.isEmpty()) {
        try {
            InvoiceFieldMap::build(input);
            QFAIL("no error");
        } catch (const DbError& e) {
            // The error must quote the refused text in Chinese quotation marks, so an empty amount
            // shows up as an empty pair of quotes.
            QVERIFY2(e.message().contains(u'“' + shown + u'”'), qPrintable(e.message()));
        }
    } else {
        QCOMPARE(textsByName(InvoiceFieldMap::build(input).fields).value("XXJE"), printed);
    }
}

// The picture path and the print-background flag pass into the picture instruction unchanged.
void FieldMapTest::pictureInstruction() {
    InvoicePrintInput input = invoiceWith(0);
    input.backgroundPicturePath = "/tmp/form.jpg";
    input.printBackground = true;
    QCOMPARE(InvoiceFieldMap::build(input).picture, BackgroundPicture({"/tmp/form.jpg", true}));
}

// Known field names get a fixed caption in any letter case (GMC). Goods-row names give the row and
// column, and the picture named ptc is the background; other pictures and rectangles get no
// caption. Other text objects show their own text, with lines joined by spaces and each
// [table.column] replaced by its caption from the column map, or by the bare column name when the
// map lacks it. Sum and PageSum become total and page-subtotal captions, and malformed brackets
// stay as written.
void FieldMapTest::captions_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    const int text = int(ReportObject::Kind::Text);
    const int picture = int(ReportObject::Kind::Picture);
    QTest::newRow("invoice field, filled or not") << text << "GMC"
                                                  << "甲公司"
                                                  << "购买方名称";
    QTest::newRow("goods line field") << text << "SE8"
                                      << ""
                                      << "第8行 税额";
    QTest::newRow("cipher line 6 holds the code") << text << "m6"
                                                  << ""
                                                  << "密码第6行（发票代码）";
    QTest::newRow("background picture") << picture << "ptc"
                                        << ""
                                        << "背景图片";
    QTest::newRow("other picture") << picture << "Logo"
                                   << ""
                                   << "";
    QTest::newRow("rectangle") << int(ReportObject::Kind::Rectangle) << "GoodsBox"
                               << ""
                               << "";
    QTest::newRow("label") << text << "LabelNo"
                           << "发票号码："
                           << "发票号码：";
    QTest::newRow("lines joined") << text << "BuyerBlock"
                                  << "购\n买\n方"
                                  << "购 买 方";
    QTest::newRow("named column") << text << "Buyer"
                                  << "[账龄.BUYER]"
                                  << "[购货单位]";
    QTest::newRow("sums") << text << "T"
                          << "[Sum(细表.tje)] / [PageSum(细表.tje)]"
                          << "[金额总计] / [金额本页小计]";
    QTest::newRow("column without a name") << text << "Row"
                                           << "[清单.名称]"
                                           << "[名称]";
    QTest::newRow("other brackets as written") << text << "P"
                                               << "第 [Page] 页 [Sum(细表.tje] [细表.tje)]"
                                               << "第 [Page] 页 [Sum(细表.tje] [细表.tje)]";
}

// Lines are split on line feeds with empty parts dropped. The map keys come from columnKey, so
// "buyer" matches "BUYER" in the text and "TJE" matches "tje".
void FieldMapTest::captions() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    ReportObject o;
    o.kind = ReportObject::Kind(kind);
    o.name = name;
    o.lines = text.split(u'\n', Qt::SkipEmptyParts);
    const ObjectCaption::ColumnNames columns{
        {ObjectCaption::columnKey("账龄", "buyer"), "购货单位"},
        {ObjectCaption::columnKey("细表", "TJE"), "金额"}};
    QCOMPARE(ObjectCaption::of(o, columns), caption);
}

QTEST_APPLESS_MAIN(FieldMapTest)
#include "FieldMapTest.moc"
