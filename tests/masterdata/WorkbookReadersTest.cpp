/*
 * Qt Test cases for turning spreadsheet and CSV files into a SheetTable of header texts and rows
 * of cell texts. CellText::number gives the text of numeric cells, and WorkbookReader::read
 * chooses the reader from the file extension, in any letter case. In a workbook it reads the sheet
 * named after the file's base name. CsvReader::read works on raw bytes in several encodings.
 * Failures arrive as WorkbookError, whose message the tests search for the reason. Fixture files
 * are written into one temporary directory, with XlsFixture or with libxlsxwriter directly.
 */
#include "CellText.h"
#include "CsvReader.h"
#include "SheetCells.h"
#include "WorkbookError.h"
#include "WorkbookReader.h"
#include "XlsFixture.h"

#include <QDate>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

namespace {

// The first row holds the headers; the others mix a 15-digit number, quotes inside text, a
// leap-day date, a null cell and a number below 0.0001.
const XlsFixture::Rows sampleRows = {
    {"纳税人识别号", "单位名称", "金额", "日期", "备注"},
    {123456789012345.0, "北京“甲”公司", 3.25, QDate(2024, 2, 29), QVariant()},
    {"91110000X", "O'Brien 贸易", 1e-5, QVariant(), "尾"},
};

// The table every reader must give for sampleRows.
SheetTable expectedSample() {
    // The date becomes "2024-02-29", the null cell an empty text, and 1e-5 the exponent form
    // "1E-5" that numberTexts expects below 0.0001.
    SheetTable t;
    t.headers = QStringList{"纳税人识别号", "单位名称", "金额", "日期", "备注"};
    t.rows = {{"123456789012345", "北京“甲”公司", "3.25", "2024-02-29", ""},
              {"91110000X", "O'Brien 贸易", "1E-5", "", "尾"}};
    return t;
}

// Actual rows are padded with empty texts up to the expected length, so a reader may leave out
// trailing empty cells.
void compare(const SheetTable& actual, const SheetTable& expected) {
    QCOMPARE(actual.headers, expected.headers);
    QCOMPARE(actual.rows.size(), expected.rows.size());
    for (int r = 0; r < actual.rows.size(); ++r) {
        QStringList row = actual.rows[r];
        while (row.size() < expected.rows[r].size())
            row << QString();
        QCOMPARE(row, expected.rows[r]);
    }
}

} // namespace

class WorkbookReadersTest : public QObject {
    Q_OBJECT
private slots:
    void numberTexts_data();
    void numberTexts();
    void xlsCellsAsText();
    void xlsxCellsAsText();
    void sheetNamedAfterFile_data();
    void sheetNamedAfterFile();
    void unreadableFiles_data();
    void unreadableFiles();
    void csvQuotingAndEncodings_data();
    void csvQuotingAndEncodings();
    void wideSheetCostsItsCells();
    void refusedContent_data();
    void refusedContent();

private:
    // One directory for the whole test object: every slot and data row writes its files there, and
    // a repeated name overwrites the earlier file.
    QTemporaryDir dir_;
};

void WorkbookReadersTest::numberTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole numbers print without an exponent, even at 21 digits; beyond 2^53 the shortest
    // round-trip digits are padded with zeros; fractions keep 15 significant digits; below 0.0001
    // the text switches to an exponent with a capital E.
    QTest::newRow("whole, 15 digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("whole, 18 digits") << 911100001234567000.0 << "911100001234567000";
    QTest::newRow("bank account, 16 digits") << 6222020200012345.0 << "6222020200012345";
    QTest::newRow("largest exact whole") << 9007199254740991.0 << "9007199254740991";
    QTest::newRow("beyond 2^53, shortest digits")
        << 12345678901234567890.0 << "12345678901234567000";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative whole") << -42.0 << "-42";
    QTest::newRow("fraction") << 0.1 << "0.1";
    QTest::newRow("15 significant digits") << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("smallest plain") << 0.0001 << "0.0001";
    QTest::newRow("not below 0.0001") << 0.00015 << "0.00015";
    QTest::newRow("below 0.0001") << 0.00005 << "5E-5";
    QTest::newRow("whole, 21 digits") << 1.5e20 << "150000000000000000000";
}

void WorkbookReadersTest::numberTexts() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CellText::number(value), text);
}

void WorkbookReadersTest::xlsCellsAsText() {
    XlsFixture book;
    // The other sheet comes first, so the reader must pick 客户 by the file's name and not by
    // position.
    book.addSheet("其他", {{"x"}});
    book.addSheet("客户", sampleRows);
    const QString path = dir_.filePath("客户.xls");
    book.save(path);
    compare(WorkbookReader::read(path), expectedSample());
}

void WorkbookReadersTest::xlsxCellsAsText() {
    // An upper-case extension must still select the .xlsx reader.
    const QString path = dir_.filePath("客户.XLSX");
    XlsFixture::saveXlsx(path, "客户", sampleRows);
    compare(WorkbookReader::read(path), expectedSample());
}

void WorkbookReadersTest::sheetNamedAfterFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("found");
    // A workbook with only Sheet1 named abc has no matching sheet; a base name with a dot keeps
    // its inner dot, and a case difference still matches.
    QTest::newRow("xls, only Sheet1") << "abc.xls"
                                      << "Sheet1" << false;
    QTest::newRow("xlsx, only Sheet1") << "abc.xlsx"
                                       << "Sheet1" << false;
    QTest::newRow("xls, name with dots") << "客户.2024.xls"
                                         << "客户.2024" << true;
    QTest::newRow("xls, other case") << "Buyers.xls"
                                     << "BUYERS" << true;
}

void WorkbookReadersTest::sheetNamedAfterFile() {
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(bool, found);
    const QString path = dir_.filePath(file);
    const XlsFixture::Rows rows = {{"单位名称"}, {"甲"}};
    if (file.endsWith(".xlsx")) {
        XlsFixture::saveXlsx(path, sheet, rows);
    } else {
        XlsFixture book;
        book.addSheet(sheet, rows);
        book.save(path);
    }
    try {
        const SheetTable t = WorkbookReader::read(path);
        QVERIFY(found);
        QCOMPARE(t.rows.size(), 1);
    } catch (const WorkbookError& e) {
        QVERIFY2(!found, qPrintable(e.message()));
        // On failure the message must name the base name the reader looked for.
        QVERIFY(e.message().contains(QFileInfo(file).completeBaseName()));
    }
}

void WorkbookReadersTest::unreadableFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("xls of text") << "a.xls" << QByteArray("单位名称\n甲\n");
    QTest::newRow("xls cut short")
        << "a.xls" << XlsFixture().bytes().left(700); // header and part of the stream
    // A zip signature followed by junk, then an empty file; both must fail as workbooks.
    QTest::newRow("xlsx not a zip") << "a.xlsx" << QByteArray("PK\x03\x04junk");
    QTest::newRow("empty xlsx") << "a.xlsx" << QByteArray();
    QTest::newRow("other extension") << "a.txt" << QByteArray("单位名称\n");
}

void WorkbookReadersTest::unreadableFiles() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    const QString path = dir_.filePath(file);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QVERIFY_THROWS_EXCEPTION(WorkbookError, WorkbookReader::read(path));
    // A path that does not exist fails the same way, checked in every data row.
    QVERIFY_THROWS_EXCEPTION(WorkbookError, WorkbookReader::read(dir_.filePath("missing.xls")));
}

void WorkbookReadersTest::csvQuotingAndEncodings_data() {
    // Covers a quoted comma, a quoted newline, doubled quotes, CRLF line ends, an empty last cell
    // and a blank last line, which yields no row.
    const QString text =
        QStringLiteral("单位名称,地址电话\r\n\"甲,乙\",\"北京\n\"\"东\"\"\"\r\n丙,\r\n\r\n");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("utf-8") << text.toUtf8();
    QStringEncoder gb("GB18030");
    QTest::newRow("gb18030") << QByteArray(gb.encode(text));
}

void WorkbookReadersTest::csvQuotingAndEncodings() {
    QFETCH(QByteArray, bytes);
    SheetTable expected;
    expected.headers = QStringList{"单位名称", "地址电话"};
    expected.rows = {{"甲,乙", "北京\n\"东\""}, {"丙", ""}};
    compare(CsvReader::read(bytes), expected);
}

// 20,000 rows of a name and one cell in the last column (XFD): read by the cells present, the
// column without a header left out, instead of 16,384 cells a row.
void WorkbookReadersTest::wideSheetCostsItsCells() {
    const QString path = dir_.filePath("宽.xlsx");
    // libxlsxwriter's constant-memory mode writes rows as they come, keeping 20,000 rows of output
    // small.
    lxw_workbook_options options{LXW_TRUE, nullptr, LXW_FALSE};
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "宽");
    worksheet_write_string(sheet, 0, 0, "单位名称", nullptr);
    constexpr int rows = 20000;
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_string(sheet, r, 0, QByteArray::number(r).constData(), nullptr);
        // Column index 16383 is the last column, XFD, which has no header cell.
        worksheet_write_string(sheet, r, 16383, "x", nullptr);
    }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    const SheetTable t = WorkbookReader::read(path);
    // The column without a header is left out, so each row holds only the name, and the last row
    // is "20000".
    QCOMPARE(t.headers, QStringList{"单位名称"});
    QCOMPARE(t.rows.size(), rows);
    QCOMPARE(t.rows.last(), QStringList{QString::number(rows)});
}

// Content refused, naming why: a NUL character (stored, the text would end there silently), and
// more than one import may hold. The readers share the rule; shown on the .csv reader.
void WorkbookReadersTest::refusedContent_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("says");
    // The NUL sits in the second column of the second line, counting the header line as row 1,
    // hence B2.
    QTest::newRow("NUL in a cell")
        << QByteArray("单位名称,纳税人识别号\n甲,91") + '\0' + QByteArray("110\n")
        << "第 2 行第 2 列（单元格 B2）";
    // The header plus MaxCells + 1 data cells is more than an import may hold.
    QByteArray many = "单位名称\n";
    for (qsizetype i = 0; i <= SheetCells::MaxCells; ++i)
        many += "a\n";
    QTest::newRow("more cells than an import holds") << many << "工作表太大";
}

void WorkbookReadersTest::refusedContent() {
    QFETCH(QByteArray, csv);
    QFETCH(QString, says);
    try {
        CsvReader::read(csv);
        // Reaching this line means the content was accepted, which fails the row.
        QFAIL("the file was read");
    } catch (const WorkbookError& e) {
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(WorkbookReadersTest)
#include "WorkbookReadersTest.moc"
