/*
 * Runs the register's export. A chooser returns a path and options read off the picked filter; it
 * is the save dialog by default and tests can replace it. RegisterExport::run then writes the open
 * title query's listing under a wait cursor. A message box reports the counts or the database
 * error. The filter strings also act as identifiers, since askForFile compares the selected one
 * against them.
 */
#include "RegisterExportCommand.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "RowSet.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

const QString WorkbookFilter = QStringLiteral("Excel 工作簿：发票与货物明细 (*.xlsx)");
const QString InvoicesFilter = QStringLiteral("CSV 文件：发票 (*.csv)");
const QString LinesFilter = QStringLiteral("CSV 文件：货物明细 (*.csv)");

} // namespace

RegisterExportCommand::RegisterExportCommand(QWidget* owner, const QSqlDatabase& db,
                                             const RowSet& titleqry)
    : QObject(owner), owner_(owner), db_(db), titleqry_(titleqry), choose_(&askForFile) {}

RegisterExportCommand::Choice RegisterExportCommand::askForFile(QWidget* owner) {
    QString filter = WorkbookFilter;
    Choice choice;
    choice.path = QFileDialog::getSaveFileName(
        owner, QStringLiteral("导出发票列表"),
        QDir::home().filePath(QStringLiteral("发票列表.xlsx")),
        QStringList{WorkbookFilter, InvoicesFilter, LinesFilter}.join(QStringLiteral(";;")),
        &filter);
    if (choice.path.isEmpty())
        return choice;
    // Any filter other than the workbook one means CSV; the lines filter also sets linesInstead,
    // so the invoices CSV is CSV with linesInstead false.
    const bool csv = filter != WorkbookFilter;
    choice.options.format = csv ? SheetWriter::Format::Csv : SheetWriter::Format::Xlsx;
    choice.options.linesInstead = filter == LinesFilter;
    const QString suffix = csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    // A name without the matching suffix gets it appended, so 发票.xlsx saved under a CSV filter
    // becomes 发票.xlsx.csv, while a name ending in .XLSX under the workbook filter is kept as it
    // is.
    if (!choice.path.endsWith(suffix, Qt::CaseInsensitive))
        choice.path += suffix;
    return choice;
}

void RegisterExportCommand::run() {
    if (!titleqry_.isOpen()) {
        MessageBoxes::warn(owner_, QStringLiteral("发票列表没有打开，没有可导出的发票。"));
        return;
    }
    const Choice choice = choose_(owner_);
    if (choice.path.isEmpty())
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const RegisterExport::Result result =
            RegisterExport::run(db_, titleqry_.listing(), choice.path, choice.options);
        // Restored before the message box so the box does not appear under the wait cursor; the
        // catch restores it too, because a throw skips this line.
        QApplication::restoreOverrideCursor();
        // The message names what the file holds: both counts for a workbook, otherwise only the
        // goods lines or only the invoices.
        const QString what =
            choice.options.format == SheetWriter::Format::Xlsx
                ? QStringLiteral("%1 张发票、%2 行货物明细").arg(result.invoices).arg(result.lines)
            : choice.options.linesInstead ? QStringLiteral("%1 行货物明细").arg(result.lines)
                                          : QStringLiteral("%1 张发票").arg(result.invoices);
        MessageBoxes::inform(
            owner_,
            QStringLiteral("已导出 %1 到\n%2").arg(what, QDir::toNativeSeparators(choice.path)));
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        MessageBoxes::warn(owner_, e.message());
    }
}
