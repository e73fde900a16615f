/*
 * Runs one import for a list window. run settles a pending edit, asks the current FileChooser for
 * a path, hands any chosen path to importFile, and re-reads the list whether or not anything was
 * imported. importFile drives MasterDataImport with a progress callback, shows a success or
 * failure box, and returns the failure text for the caller's status bar.
 */
#include "ImportRunner.h"

#include "Database.h"
#include "DbError.h"
#include "ImportInputError.h"
#include "ImportMessages.h"
#include "MasterDataImport.h"
#include "MessageBoxes.h"
#include "RowSet.h"
#include "WorkbookReader.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProgressBar>

namespace {

QString chooseWithDialog(QWidget* parent, const QString& dialogName) {
    QFileDialog dialog(parent, QStringLiteral("打开"), QString(), WorkbookReader::fileFilter());
    dialog.setObjectName(dialogName);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

ImportRunner::ImportRunner(Database* db, RowSet* list, QProgressBar* progress)
    : db_(db), list_(list), progress_(progress) {}

// A single chooser shared by every ImportRunner in the program; it starts as the file dialog.
ImportRunner::FileChooser& ImportRunner::chooser() {
    static FileChooser current = chooseWithDialog;
    return current;
}

ImportRunner::FileChooser ImportRunner::setFileChooser(FileChooser replacement) {
    FileChooser previous = chooser();
    // An empty replacement puts the dialog back. The previous chooser is returned so the caller
    // can restore it.
    chooser() = replacement ? std::move(replacement) : FileChooser(chooseWithDialog);
    return previous;
}

QString ImportRunner::run(QWidget* window, const ImportKind& kind, const QString& dialogName,
                          const std::function<bool()>& settlePending) {
    // When the save after the user's Yes fails, run stops here with an empty result, so nothing is
    // reported as an import failure.
    if (!settlePending())
        return {};
    const QString path = chooser()(window, dialogName);
    QString failure;
    if (!path.isEmpty())
        failure = importFile(window, kind, path);
    // Also runs after a cancel. A reload error is shown but not returned.
    try {
        list_->reload();
    } catch (const DbError& e) {
        MessageBoxes::show(window, {QStringLiteral("信息"), e.message(), MessageBoxes::Icon::Error,
                                    QMessageBox::Ok});
    }
    return failure;
}

QString ImportRunner::importFile(QWidget* window, const ImportKind& kind, const QString& path) {
    // With no database, a default-constructed connection is passed and the import reports the
    // failure itself.
    MasterDataImport import(db_ ? db_->connection() : QSqlDatabase(), kind);
    int shownStep = -1;
    const auto advance = [&](int done, int total) {
        if (!progress_)
            return;
        // The first row sets the bar's maximum and shows the bar.
        if (done == 1) {
            progress_->setMaximum(total);
            progress_->show();
        }
        progress_->setValue(done);
        // Paint about a hundred times per run, not per row.
        const int step = total > 0 ? done * 100 / total : 100;
        if (step != shownStep) {
            shownStep = step;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    QString failure;
    bool workbookAtFault = false;
    try {
        import.runFile(path, advance);
    } catch (const ImportInputError& e) {
        failure = e.message();
        // The error lies in the workbook. The box then shows the fixed failure text, while the
        // specific message is still returned.
        workbookAtFault = true;
    } catch (const DbError& e) {
        failure = e.message();
    }
    if (progress_) {
        progress_->hide();
        progress_->setValue(0);
    }
    const MasterDataImport::Outcome done = import.outcome();
    if (failure.isEmpty())
        MessageBoxes::show(window, {ImportMessages::successCaption(),
                                    ImportMessages::success() + u'\n' +
                                        ImportMessages::counts(done.added, done.skipped),
                                    MessageBoxes::Icon::Information, QMessageBox::Ok});
    else
        // The database's own failures (read-only, a full disk) are no fault of the workbook.
        MessageBoxes::show(window, {ImportMessages::failureCaption(),
                                    workbookAtFault ? ImportMessages::failure() : failure,
                                    MessageBoxes::Icon::Error, QMessageBox::Ok});
    return failure;
}
