#include "CellText.h"
#include "CsvReader.h"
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

const XlsFixture::Rows sampleRows = {
    {"纳税人识别号", "单位名称", "金额", "日期", "备注"},
    {123456789012345.0, "北京“甲”公司", 3.25, QDate(2024, 2, 29), QVariant()},
    {"91110000X", "O'Brien 贸易", 1e-5, QVariant(), "尾"},
};

// The table every reader must give for sampleRows.
SheetTable expectedSample() {
    SheetTable t;
    t.headers = QStringList{"纳税人识别号", "单位名称", "金额", "日期", "备注"};
    t.rows = {{"123456789012345", "北京“甲”公司", "3.25", "2024-02-29", ""},
              {"91110000X", "O'Brien 贸易", "1E-5", "", "尾"}};
    return t;
}

void writeXlsx(const QString& path, const QString& sheet, const XlsFixture::Rows& rows) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.toUtf8().constData());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (v.typeId() == QMetaType::QString) {
                worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), nullptr);
            } else if (v.typeId() == QMetaType::QDate) {
                const QDate d = v.toDate();
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, r, c, &dt, date);
            } else if (v.isValid()) {
                worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
            }
        }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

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

private:
    QTemporaryDir dir_;
};

void WorkbookReadersTest::numberTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole, 15 digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("whole, 18 digits") << 911100001234567000.0 << "911100001234567000";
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
    book.addSheet("其他", {{"x"}});
    book.addSheet("客户", sampleRows);
    const QString path = dir_.filePath("客户.xls");
    book.save(path);
    compare(WorkbookReader::read(path), expectedSample());
}

void WorkbookReadersTest::xlsxCellsAsText() {
    const QString path = dir_.filePath("客户.XLSX");
    writeXlsx(path, "客户", sampleRows);
    compare(WorkbookReader::read(path), expectedSample());
}

void WorkbookReadersTest::sheetNamedAfterFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("found");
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
        writeXlsx(path, sheet, rows);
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
        QVERIFY(e.message().contains(QFileInfo(file).completeBaseName()));
    }
}

void WorkbookReadersTest::unreadableFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("xls of text") << "a.xls" << QByteArray("单位名称\n甲\n");
    QTest::newRow("xls cut short")
        << "a.xls" << XlsFixture().bytes().left(700); // header and part of the stream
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
    QVERIFY_THROWS_EXCEPTION(WorkbookError, WorkbookReader::read(dir_.filePath("missing.xls")));
}

void WorkbookReadersTest::csvQuotingAndEncodings_data() {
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

QTEST_GUILESS_MAIN(WorkbookReadersTest)
#include "WorkbookReadersTest.moc"
