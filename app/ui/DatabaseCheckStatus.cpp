/*
 * Drives the status label. `start()` reports structure faults at once; otherwise, only after an
 * unclean end, it launches a BackgroundCheck whose `finished` signal comes back to `checked()`.
 * `check_` is non-null only while a check runs, and that also stops `start()` from launching a
 * second one. `checked()` reports file faults or offers to repair data faults, then clears the
 * unclean-end mark.
 */
#include "DatabaseCheckStatus.h"

#include "BackgroundCheck.h"
#include "DataRepair.h"
#include "Database.h"
#include "DbError.h"
#include "MessageBoxes.h"

DatabaseCheckStatus::DatabaseCheckStatus(Database* database, QWidget* parent)
    : QLabel(parent), database_(database) {
    setObjectName(QStringLiteral("dbCheckStatus"));
}

DatabaseCheckStatus::~DatabaseCheckStatus() {
    // Null once `checked()` has handed the finished check to `deleteLater`.
    delete check_;
}

void DatabaseCheckStatus::start() {
    const QStringList faults = database_->structureFaults();
    if (!faults.isEmpty()) {
        report(QStringLiteral("数据库文件结构有问题"), faults);
        return;
    }
    // Nothing more is needed after a clean end, or while a check is already running.
    if (!database_->endedUncleanly() || check_)
        return;
    setText(QStringLiteral("上次没有正常退出，正在后台检查数据库文件……"));
    check_ = new BackgroundCheck(database_->filePath(),
                                 [](const QSqlDatabase& db) { return DataRepair(db).faults(); });
    connect(check_, &BackgroundCheck::finished, this, &DatabaseCheckStatus::checked);
    check_->start();
}

void DatabaseCheckStatus::checked(const QStringList& faults, const QStringList& dataFaults) {
    // `deleteLater`, because this slot runs from the check's own signal.
    check_->deleteLater();
    check_ = nullptr;
    if (!faults.isEmpty()) {
        report(QStringLiteral("数据库文件检查发现问题"), faults);
        return;
    }
    if (!dataFaults.isEmpty())
        offerRepair(dataFaults);
    else
        setText(QStringLiteral("数据库文件检查完毕，没有发现问题"));
    // Reached only when the file itself is sound, whatever the answer to the repair offer; after
    // file faults the early return keeps the mark, so the next start checks again.
    try {
        database_->forgetEarlierSessions();
    } catch (const DbError&) {
        // Only the mark stays: the next start checks once more.
    }
}

// Mended only on Yes: the user may want a backup first. Declined, the faults stay for the next
// check or `fapiao repair`.
void DatabaseCheckStatus::offerRepair(const QStringList& dataFaults) {
    setText(QStringLiteral("数据检查发现可以修复的问题"));
    if (!MessageBoxes::confirm(window(), QStringLiteral("数据检查发现以下问题：\n%1\n\n"
                                                        "是否现在修复？")
                                             .arg(dataFaults.join(u'\n'))))
        return;
    try {
        // The repair works on the program's live connection.
        const QStringList done = DataRepair(database_->connection()).mend();
        setText(QStringLiteral("数据已修复"));
        MessageBoxes::inform(window(), done.join(u'\n'));
    } catch (const DbError& e) {
        report(QStringLiteral("数据修复失败"), {e.message()});
    }
}

void DatabaseCheckStatus::report(const QString& status, const QStringList& faults) {
    setText(status);
    // The red colour stays; nothing here resets it.
    setStyleSheet(QStringLiteral("color: red"));
    MessageBoxes::warn(window(), QStringLiteral("%1：\n%2\n\n请先备份数据库文件，再用“fapiao check”"
                                                "检查；必要时用备份恢复。")
                                     .arg(status, faults.join(u'\n')));
}
