#include "WorkbookReader.h"

#include "CsvReader.h"
#include "WorkbookError.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Far beyond any workbook of parties or goods; read whole, a larger file would only exhaust
// memory.
constexpr qint64 LargestFile = 256 * 1024 * 1024;

// A FIFO would wait for a writer and a device never ends: only a plain file is read, and only
// up to the size of a workbook.
void requirePlainFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        throw WorkbookError(QStringLiteral("找不到文件“%1”").arg(path));
    if (!info.isFile())
        throw WorkbookError(QStringLiteral("“%1”不是普通文件，没有读取。").arg(path));
    if (info.size() > LargestFile)
        throw WorkbookError(QStringLiteral("文件“%1”太大（%2 MB），一次导入最多读取 %3 MB。")
                                .arg(path)
                                .arg(info.size() >> 20)
                                .arg(LargestFile >> 20));
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkbookError(QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

QString WorkbookReader::sheetNameFor(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

SheetTable WorkbookReader::read(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xls" || suffix == u"xlsx" || suffix == u"csv")
        requirePlainFile(path);
    if (suffix == u"xls")
        return XlsReader::read(path, sheetNameFor(path));
    if (suffix == u"xlsx")
        return XlsxReader::read(contentsOf(path), sheetNameFor(path));
    if (suffix == u"csv")
        return CsvReader::read(contentsOf(path));
    throw WorkbookError(
        QStringLiteral("“%1”不是 Excel 工作簿（.xls、.xlsx）或 CSV 文件").arg(path));
}

QString WorkbookReader::fileFilter() {
    return QStringLiteral("Excel 工作簿 (*.xls *.xlsx);;CSV (*.csv)");
}
