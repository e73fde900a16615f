#include "WorkbookReader.h"

#include "CsvReader.h"
#include "WorkbookError.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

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
