/*
 * Tests the invoice register export. ExportCommand::run writes the invoice list, or its lines, as
 * a CSV file or an xlsx workbook; SheetCell::csvField turns one value into a CSV field;
 * XlsxSheetWriter spreads long lists over several sheets. Workbooks are checked by unzipping them
 * with ZipArchive and reading the style and sheet XML back into a grid of Cell values. init builds
 * a fresh InvoiceFixture before every test function, so invoices added in one test never reach the
 * next, while out_ is one temporary folder shared by all of them.
 */
#include "Currency.h"
#include "ExportCommand.h"
#include "InvoiceFixture.h"
#include "SheetCell.h"
#include "XlsxSheetWriter.h"
#include "ZipArchive.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One cell of a worksheet as the file stores it.
struct Cell {
    QString type; // the t attribute: empty for a number
    QString text; // the value or the inline text
    // Set when the cell holds an f element; no exported cell may have one.
    bool formula = false;
    // The format code reached through the cell's s attribute, such as yyyy-mm-dd on a date.
    QString numberFormat;
};
using Sheet = QVector<QVector<Cell>>; // rows, title row first

// Turns a reference's leading letters into a zero-based column and stops at the first digit:
// "AB12" gives A = 1, then 1 × 26 + 2 = 28, minus 1 is 27.
int columnIndex(const QString& reference) {
    int index = 0;
    for (QChar ch : reference) {
        if (!ch.isLetter())
            break;
        index = index * 26 + (ch.unicode() - 'A' + 1);
    }
    return index - 1;
}

QStringView attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name));
}

// The number format code of each cell style (index of cellXfs).
QStringList styleFormats(const ZipArchive& zip) {
    // Only id 0 is known in advance; any other id without its own numFmt element maps to an empty
    // text.
    QHash<int, QString> codes = {{0, QStringLiteral("General")}};
    QStringList formats;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt")
            codes.insert(attribute(xml, "numFmtId").toInt(),
                         attribute(xml, "formatCode").toString());
        // The flag turns on at the start tag of cellXfs and off at its end tag, so xf entries
        // under cellStyleXfs are left out and each list index equals the style number that a
        // cell's s attribute refers to.
        if (xml.name() == u"cellXfs")
            inCellXfs = xml.isStartElement();
        if (inCellXfs && xml.isStartElement() && xml.name() == u"xf")
            formats << codes.value(attribute(xml, "numFmtId").toInt());
    }
    return formats;
}

// Builds the grid of one worksheet, numbered from 1. Each row element opens a new row, and cells
// are placed by the column in their reference, so a cell the file leaves out stays a default Cell
// with empty text.
Sheet readSheet(const QByteArray& bytes, int number) {
    const ZipArchive zip(bytes);
    const QStringList formats = styleFormats(zip);
    Sheet sheet;
    QXmlStreamReader xml(zip.read(QStringLiteral("xl/worksheets/sheet%1.xml").arg(number)));
    Cell* cell = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            sheet.append(QVector<Cell>());
        } else if (xml.name() == u"c") {
            const int c = columnIndex(attribute(xml, "r").toString());
            // Grows the row only as far as this cell's column; the pointer is taken after the
            // resize because resizing may move the row's cells.
            sheet.last().resize(std::max(int(sheet.last().size()), c + 1));
            cell = &sheet.last()[c];
            cell->type = attribute(xml, "t").toString();
            cell->numberFormat = formats.value(attribute(xml, "s").toInt());
        } else if (xml.name() == u"f" && cell) {
            cell->formula = true;
        } else if ((xml.name() == u"v" || xml.name() == u"t") && cell) {
            cell->text = xml.readElementText();
        }
    }
    return sheet;
}

// Returns empty bytes when the file cannot be opened, so a missing file is not reported here.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the export, discards its normal output and returns the exit code; err receives the error
// stream when it is given.
int exportList(const QSqlDatabase& db, const QStringList& arguments, QString* err = nullptr) {
    QString out, errors;
    QTextStream o(&out), e(&errors);
    const int code = ExportCommand::run(db, arguments, o, e);
    if (err)
        *err = errors;
    return code;
}

// Day count from 1899-12-30, the serial that an xlsx date cell stores.
QString excelSerial(QDate date) {
    return QString::number(QDate(1899, 12, 30).daysTo(date));
}

// The first column of each data row (the title row and the totals row left out).
QStringList column(const Sheet& sheet, int c) {
    QStringList values;
    // r + 1 < size stops before the last row, which holds the totals.
    for (int r = 1; r + 1 < sheet.size(); ++r)
        values << sheet[r].value(c).text;
    return values;
}

} // namespace

class RegisterExportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cellRules_data();
    void cellRules();
    void workbookReadsBack();
    void workbookFollowsSearchAndSort();
    void textFileReadsBack();
    void longSheetGoesOnInAnotherSheet();
    void refusesBadUsage_data();
    void refusesBadUsage();

private:
    // Made anew by init before each test function.
    std::unique_ptr<InvoiceFixture> f_;
    // One folder for the object's whole life; a test that reuses a file name overwrites the
    // earlier file.
    QTemporaryDir out_;
};

// Three invoices: one with texts a spreadsheet would run as formulas, a red-letter one with a
// negative total, one without a date; two lines on the first, one on the third.
void RegisterExportTest::init() {
    f_ = std::make_unique<InvoiceFixture>();
    // Dereferences the parse result, so each text passed in must parse as an amount.
    auto money = [](const char* text) { return QVariant::fromValue(*Currency::parse(text)); };
    f_->addHeader(1, {{"发票号码", "00000001"},
                      {"开票日期", QDate(2026, 1, 15)},
                      {"购货单位名称", "=HYPERLINK(\"http://x\",\"点我\")"},
                      {"小写金额", money("234.00")},
                      {"是否收款", true},
                      {"收款日期", QDate(2026, 1, 20)},
                      {"备注", "+86 10 1234"}});
    f_->addHeader(2, {{"发票号码", "00000002"},
                      {"开票日期", QDate(2026, 2, 1)},
                      {"购货单位名称", "乙公司"},
                      {"小写金额", money("-58.5")},
                      {"是否收款", false},
                      {"备注", "@SUM(A1:A9)"}});
    f_->addHeader(3, {{"发票号码", "00000003"},
                      {"购货单位名称", "-1+2"},
                      {"小写金额", money("1000.25")},
                      {"备注", "逗号, \"引号\"\n换行"}});
    f_->addLine(1, {{"货物应税名称", "螺丝"},
                    {"数量", 2.0},
                    {"单价", 50.0},
                    {"金额", money("100")},
                    {"税率", 17.0},
                    {"税额", money("17")}});
    f_->addLine(1, {{"货物应税名称", "=cmd|' /C calc'!A0"},
                    {"数量", 0.5},
                    {"单价", 200.0},
                    {"金额", money("100")},
                    {"税率", 17.0},
                    {"税额", money("17")}});
    // cid 2 gets no lines, which the search test relies on.
    f_->addLine(3, {{"货物应税名称", "服务"}, {"金额", money("1000.25")}});
}

void RegisterExportTest::cellRules_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    using K = SheetColumn::Kind;
    // Text starting with =, +, -, @ or a tab gets a leading apostrophe. A field with a comma or a
    // quote is wrapped in quotes with inner quotes doubled, and the apostrophe is added first, so
    // =A1,B1 becomes '=A1,B1 inside quotes. Byte arrays are read as UTF-8, and bad bytes become
    // U+FFFD.
    QTest::newRow("formula") << QVariant("=1+1") << int(K::Text) << "'=1+1";
    QTest::newRow("plus") << QVariant("+1") << int(K::Text) << "'+1";
    QTest::newRow("minus") << QVariant("-1") << int(K::Text) << "'-1";
    QTest::newRow("at") << QVariant("@A1") << int(K::Text) << "'@A1";
    QTest::newRow("tab first") << QVariant("\t=1") << int(K::Text) << "'\t=1";
    QTest::newRow("plain") << QVariant("甲公司") << int(K::Text) << "甲公司";
    QTest::newRow("comma quoted") << QVariant("a,b") << int(K::Text) << "\"a,b\"";
    QTest::newRow("quote doubled") << QVariant("a\"b") << int(K::Text) << "\"a\"\"b\"";
    QTest::newRow("formula with comma") << QVariant("=A1,B1") << int(K::Text) << "\"'=A1,B1\"";
    // Texts as the database hands them over: UTF-8 bytes.
    QTest::newRow("bytes") << QVariant(QByteArray("甲公司")) << int(K::Text) << "甲公司";
    QTest::newRow("bytes, formula quoted")
        << QVariant(QByteArray("=\"甲\",1")) << int(K::Text) << "\"'=\"\"甲\"\",1\"";
    QTest::newRow("bytes not UTF-8")
        << QVariant(QByteArray("a\xff")) << int(K::Text) << QStringLiteral("a\uFFFD");
    QTest::newRow("null") << QVariant() << int(K::Money) << "";
    // Money prints two decimals and stays a plain number even when negative, and 0.125 rounds up
    // to 0.13. A number shows at least two decimals but keeps any more it has, uses no exponent
    // even for 1e20, and prints negative zero as 0.00.
    QTest::newRow("negative amount stays a number")
        << QVariant::fromValue(*Currency::parse("-58.5")) << int(K::Money) << "-58.50";
    QTest::newRow("amount rounds to fen")
        << QVariant::fromValue(*Currency::parse("0.125")) << int(K::Money) << "0.13";
    QTest::newRow("whole quantity") << QVariant(2.0) << int(K::Number) << "2.00";
    QTest::newRow("price keeps its digits") << QVariant(3.456) << int(K::Number) << "3.456";
    QTest::newRow("negative quantity") << QVariant(-0.5) << int(K::Number) << "-0.50";
    QTest::newRow("negative zero") << QVariant(-0.0) << int(K::Number) << "0.00";
    QTest::newRow("small price") << QVariant(0.0001) << int(K::Number) << "0.0001";
    QTest::newRow("huge number") << QVariant(1e20) << int(K::Number) << "100000000000000000000.00";
    QTest::newRow("date") << QVariant(QDate(2026, 3, 5)) << int(K::Date) << "2026-03-05";
    QTest::newRow("early date") << QVariant(QDate(5, 1, 2)) << int(K::Date) << "0005-01-02";
    QTest::newRow("flag") << QVariant(true) << int(K::Flag) << "是";
    QTest::newRow("flag not set") << QVariant(false) << int(K::Flag) << "否";
    // Text in a money column is still handled as text, so its leading minus is escaped.
    QTest::newRow("amount that is text") << QVariant("-5") << int(K::Money) << "'-5";
}

void RegisterExportTest::cellRules() {
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, field);
    QCOMPARE(SheetCell::csvField(value, SheetColumn::Kind(kind)), field);
}

void RegisterExportTest::workbookReadsBack() {
    const QString path = out_.filePath(QStringLiteral("list.xlsx"));
    QCOMPARE(exportList(f_->db(), {"--xlsx", path}), 0);
    const QByteArray bytes = readFile(path);
    const Sheet invoices = readSheet(bytes, 1);
    QCOMPARE(invoices.size(), 5); // titles, three invoices, totals
    QCOMPARE(invoices[0][1].text, QStringLiteral("发票号码"));
    QCOMPARE(invoices[0][6].text, QStringLiteral("购货单位银行、帐号"));
    // Invoices come highest cid first (3, 2, 1), so row 3 is cid 1 and row 1 is cid 3.
    QCOMPARE(column(invoices, 1), (QStringList{"00000003", "00000002", "00000001"}));

    const QVector<Cell>& first = invoices[3]; // cid 1
    QCOMPARE(first[2].type, QString());       // the date is a number with a date format
    QCOMPARE(first[2].text, excelSerial(QDate(2026, 1, 15)));
    QCOMPARE(first[2].numberFormat, QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(first[3].text, QStringLiteral("是"));
    QCOMPARE(first[4].type, QString()); // the amount is a number with two decimals
    QCOMPARE(first[4].text.toDouble(), 234.0);
    QCOMPARE(first[4].numberFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(invoices[2][4].text.toDouble(), -58.5);
    QVERIFY(invoices[1][2].text.isEmpty()); // no date, no cell

    // Formula-looking texts are the cells' texts, exactly as typed.
    QCOMPARE(first[5].type, QStringLiteral("inlineStr"));
    QCOMPARE(first[5].text, QStringLiteral("=HYPERLINK(\"http://x\",\"点我\")"));
    QCOMPARE(first[17].text, QStringLiteral("+86 10 1234"));
    QCOMPARE(invoices[2][17].text, QStringLiteral("@SUM(A1:A9)"));
    QCOMPARE(invoices[1][5].text, QStringLiteral("-1+2"));

    const QVector<Cell>& totals = invoices.last();
    QCOMPARE(totals[0].text, QStringLiteral("合计 3 张"));
    // The total 234 + (-58.5) + 1000.25 = 1175.75 is stored as a number cell, not text.
    QCOMPARE(totals[4].type, QString());
    QCOMPARE(totals[4].text.toDouble(), 1175.75);

    const Sheet lines = readSheet(bytes, 2);
    QCOMPARE(lines.size(), 5); // titles, three lines, totals
    QCOMPARE(column(lines, 0), (QStringList{"00000003", "00000001", "00000001"}));
    QCOMPARE(column(lines, 3), (QStringList{"服务", "螺丝", "=cmd|' /C calc'!A0"}));
    // The 0.5 quantity is from the cmd line and uses format 0.00####: at least two decimals and at
    // most six.
    QCOMPARE(lines[3][6].text.toDouble(), 0.5);
    QCOMPARE(lines[3][6].numberFormat, QStringLiteral("0.00####"));
    QCOMPARE(lines.last()[0].text, QStringLiteral("合计 3 行"));
    // Lines total 100 + 100 + 1000.25 = 1200.25, and tax 17 + 17 = 34.
    QCOMPARE(lines.last()[8].text.toDouble(), 1200.25);
    QCOMPARE(lines.last()[10].text.toDouble(), 34.0);

    // No cell in either sheet may hold a formula or the string result of one; text goes in as
    // inline strings.
    for (const Sheet* sheet : {&invoices, &lines})
        for (const QVector<Cell>& row : *sheet)
            for (const Cell& cell : row)
                QVERIFY2(!cell.formula && cell.type != u"str", qPrintable(cell.text));
}

void RegisterExportTest::workbookFollowsSearchAndSort() {
    const QString path = out_.filePath(QStringLiteral("sorted.xlsx"));
    // The search text matches every invoice number, and sorting by amount descending gives
    // 1000.25, 234, -58.5, that is cids 3, 1, 2; the lines sheet follows the same invoice order.
    QCOMPARE(exportList(f_->db(),
                        {"--search", "0000000", "--sort", "小写金额", "--desc", "--xlsx", path}),
             0);
    const QByteArray bytes = readFile(path);
    QCOMPARE(column(readSheet(bytes, 1), 1), (QStringList{"00000003", "00000001", "00000002"}));
    QCOMPARE(column(readSheet(bytes, 2), 0), (QStringList{"00000003", "00000001", "00000001"}));

    // Only cid 2 matches, and it has no lines, so the lines sheet keeps just its title and totals
    // rows, and the invoice total equals the one amount.
    QCOMPARE(exportList(f_->db(), {"--search", "乙公司", "--xlsx", path}), 0);
    const Sheet one = readSheet(readFile(path), 1);
    QCOMPARE(column(one, 1), QStringList{"00000002"});
    QCOMPARE(one.last()[4].text.toDouble(), -58.5);
    QCOMPARE(readSheet(readFile(path), 2).size(), 2); // titles and totals: no lines
}

void RegisterExportTest::textFileReadsBack() {
    // A voided invoice: listed and marked, counted in no total. Its line goes first, as a voided
    // invoice's lines cannot be added.
    f_->addLine(
        4, {{"货物应税名称", "作废的货"}, {"金额", QVariant::fromValue(*Currency::parse("500"))}});
    f_->addHeader(4, {{"发票号码", "00000004"},
                      {"开票日期", QDate(2026, 2, 10)},
                      {"小写金额", QVariant::fromValue(*Currency::parse("500"))},
                      {"作废", true}});
    const QString path = out_.filePath(QStringLiteral("list.csv"));
    QCOMPARE(exportList(f_->db(), {"--csv", path}), 0);
    const QByteArray bytes = readFile(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the UTF-8 byte order mark. Splitting on CRLF keeps cid 3's quoted
    // remark, which holds a bare newline, in one row.
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QVERIFY(rows[0].startsWith(QStringLiteral("位数,发票号码,开票日期,是否收款,小写金额,")));
    QVERIFY(rows[0].endsWith(QStringLiteral(",备注,收款日期,作废")));
    // Voided cid 4 is the highest cid, so it comes first; its 是否收款 was never set, so that field is
    // empty, and the row ends with the 作废 mark.
    QCOMPARE(rows[1], QStringLiteral(",00000004,2026-02-10,,500.00,,,,,,,,,,,,,,,作废"));
    QVERIFY2(rows[2].startsWith(QStringLiteral(
                 ",00000003,,,1000.25,'-1+2,,,,,,,,,,,,\"逗号, \"\"引号\"\"\n换行\"")),
             qPrintable(rows[2]));
    QCOMPARE(rows[4],
             QStringLiteral(",00000001,2026-01-15,是,234.00,\"'=HYPERLINK(\"\"http://x\"\",\"\""
                            "点我\"\")\",,,,,,,,,,,,'+86 10 1234,2026-01-20,"));
    // The total stays 1175.75: the voided 500 is left out and noted in the label.
    QVERIFY2(rows[5].startsWith(QStringLiteral("合计 3 张（作废 1 张不计）,,,,1175.75,")),
             qPrintable(rows[5]));

    QCOMPARE(exportList(f_->db(), {"--lines", "--csv", path}), 0);
    const QStringList lines =
        QString::fromUtf8(readFile(path).mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines[0],
             QStringLiteral("发票号码,开票日期,购货单位名称,货物应税名称,规格型号,单位,数量,"
                            "单价,金额,税率(%),税额,含税单价,作废"));
    QCOMPARE(lines[1], QStringLiteral("00000004,2026-02-10,,作废的货,,,,,500.00,,,,作废"));
    // The second line of cid 1: the buyer and the goods name both get the apostrophe, and the 0.5
    // quantity shows as 0.50.
    QCOMPARE(lines[4],
             QStringLiteral("00000001,2026-01-15,\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\","
                            "'=cmd|' /C calc'!A0,,,0.50,200.00,100.00,17.00,17.00,,"));
    // Again the voided line's 500 is left out of 1200.25 and of the tax total 34.00.
    QCOMPARE(lines[5], QStringLiteral("合计 3 行（作废 1 行不计）,,,,,,,,1200.25,,34.00,,"));
}

void RegisterExportTest::longSheetGoesOnInAnotherSheet() {
    const QString path = out_.filePath(QStringLiteral("long.xlsx"));
    {
        // The second argument caps rows per sheet with the title row counted, so five rows plus
        // the totals row fill three sheets of two rows each. Each sheet repeats the title, and the
        // third is named 发票 (3).
        XlsxSheetWriter out(path, 3); // a title row and two rows a sheet
        out.beginSheet(QStringLiteral("发票"), {{QStringLiteral("号"), SheetColumn::Kind::Text}});
        for (const char* no : {"1", "2", "3", "4", "5"})
            out.writeRow({QString::fromLatin1(no)});
        out.writeTotals({QStringLiteral("合计 5 张")});
        // The block ends the writer's life before the file is read back.
        out.commit();
    }
    const QByteArray bytes = readFile(path);
    const QString workbook =
        QString::fromUtf8(ZipArchive(bytes).read(QStringLiteral("xl/workbook.xml")));
    QVERIFY(workbook.contains(QStringLiteral("name=\"发票 (3)\"")));
    QStringList seen;
    for (int n = 1; n <= 3; ++n) {
        const Sheet sheet = readSheet(bytes, n);
        QCOMPARE(sheet[0][0].text, QStringLiteral("号"));
        for (int r = 1; r < sheet.size(); ++r)
            seen << sheet[r][0].text;
    }
    // Read in sheet order, the data rows run on with no gap or repeat, and the totals row comes
    // last.
    QCOMPARE(seen, (QStringList{"1", "2", "3", "4", "5", "合计 5 张"}));
}

void RegisterExportTest::refusesBadUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    // Each usage is refused with exit code 2 and a message containing 用法: no output file, both
    // kinds of file, --lines with a workbook, or an unknown option.
    QTest::newRow("no file") << QStringList{"--search", "x"};
    QTest::newRow("two files") << QStringList{"--csv", "a.csv", "--xlsx", "b.xlsx"};
    QTest::newRow("lines in a workbook") << QStringList{"--lines", "--xlsx", "b.xlsx"};
    QTest::newRow("unknown") << QStringList{"--pdf", "a.pdf"};
}

void RegisterExportTest::refusesBadUsage() {
    QFETCH(QStringList, arguments);
    QString err;
    QCOMPARE(exportList(f_->db(), arguments, &err), 2);
    QVERIFY(err.contains(QStringLiteral("用法")));
}

QTEST_GUILESS_MAIN(RegisterExportTest)
#include "RegisterExportTest.moc"
