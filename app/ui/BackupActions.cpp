/*
 * Builds the menu entries for making a backup, restoring one and switching the close-time
 * reminder, and carries each of them out. A backup is taken from whatever database the `database_`
 * callback returns at that moment, so a closed database is reported instead of backed up.
 * Restoring only records the chosen file in `restoreFile_` and asks the window to close;
 * `offerBeforeClosing` then stays silent, because a restore is pending.
 */
#include "BackupActions.h"

#include "DataBackup.h"
#include "Database.h"
#include "DatabaseBackup.h"
#include "DbError.h"
#include "MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QWidget>

// The window is the QObject parent, so this object is deleted along with the window.
BackupActions::BackupActions(QWidget* window, const QString& dataFolder,
                             std::function<Database*()> database)
    : QObject(window), window_(window), dataFolder_(dataFolder), database_(std::move(database)) {}

void BackupActions::addTo(QMenu* menu) {
    menu->addSeparator();
    QAction* backup = menu->addAction(QStringLiteral("备份数据"));
    backup->setObjectName(QStringLiteral("backupAction"));
    connect(backup, &QAction::triggered, this, &BackupActions::backupNow);
    QAction* restore = menu->addAction(QStringLiteral("恢复备份..."));
    restore->setObjectName(QStringLiteral("restoreAction"));
    connect(restore, &QAction::triggered, this, &BackupActions::chooseBackupToRestore);
    // Kept so that `setOfferAtClose` can update the check mark later; until `addTo` runs it is
    // null, and `setOfferAtClose` only stores the flag.
    offerSwitch_ = menu->addAction(QStringLiteral("关闭时提醒备份"));
    offerSwitch_->setObjectName(QStringLiteral("backupOfferAction"));
    offerSwitch_->setCheckable(true);
    // Shows a setting that was applied before the menu existed.
    offerSwitch_->setChecked(offerAtClose_);
    // Qt also emits `toggled` when `setOfferAtClose` changes the check mark, so the setting is
    // saved on that path too, not only on a click.
    connect(offerSwitch_, &QAction::toggled, this, [this](bool on) {
        offerAtClose_ = on;
        emit offerAtCloseChanged(on);
    });
}

void BackupActions::setOfferAtClose(bool on) {
    offerAtClose_ = on;
    if (offerSwitch_)
        offerSwitch_->setChecked(on);
}

void BackupActions::backupNow() {
    // Asked on every call rather than stored, so a database opened or closed after construction is
    // seen.
    Database* db = database_();
    if (!db) {
        MessageBoxes::warn(window_, QStringLiteral("数据库没有打开，无法备份。"));
        return;
    }
    try {
        // The returned path of the written backup goes into the message; a failure's DbError text
        // is shown instead.
        const QString file = DataBackup::backup(db->connection(), dataFolder_);
        MessageBoxes::inform(
            window_, QStringLiteral("已备份并检查：\n%1").arg(QDir::toNativeSeparators(file)));
    } catch (const DbError& e) {
        MessageBoxes::warn(window_, e.message());
    }
}

void BackupActions::chooseBackupToRestore() {
    const QString file = QFileDialog::getOpenFileName(
        window_, QStringLiteral("选择要恢复的备份"), DataBackup::backupFolder(dataFolder_),
        QStringLiteral("数据库备份 (*.mdb);;所有文件 (*)"));
    // The dialog returns an empty name when cancelled.
    if (file.isEmpty())
        return;
    try {
        // Done before the confirmation, so an unusable file is refused while the window is still
        // open.
        DatabaseBackup::checkRestorable(file);
    } catch (const DbError& e) {
        MessageBoxes::warn(window_, e.message());
        return;
    }
    if (!MessageBoxes::confirm(window_,
                               QStringLiteral("恢复后，现在的全部数据将被备份“%1”中的数据取代"
                                              "（现在的数据另存为带日期的副本）。\n"
                                              "程序将先关闭，恢复后重新打开。要恢复吗?")
                                   .arg(QDir::toNativeSeparators(file))))
        return;
    // Set before `close()` so that `offerBeforeClosing` skips its reminder during this close; if
    // the window refuses to close, clearing it means no restore is requested.
    restoreFile_ = file;
    if (!window_->close())
        restoreFile_.clear();
}

void BackupActions::offerBeforeClosing() {
    // Asks only when the switch is on, no restore is pending, a database is open and no backup
    // exists for today.
    if (!offerAtClose_ || !restoreFile_.isEmpty() || !database_() ||
        !DataBackup::noBackupOn(dataFolder_, QDate::currentDate()))
        return;
    if (MessageBoxes::confirm(window_, QStringLiteral("今天还没有备份数据，现在备份吗?\n"
                                                      "（可在“帮助”菜单中关闭这个提醒）")))
        backupNow();
}
