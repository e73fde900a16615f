#pragma once

#include <QObject>
#include <QString>
#include <functional>

class Database;
class QAction;
class QMenu;
class QWidget;

// The tools menu's backup entries and the backup offer at closing. Restoring needs the
// database closed, so choosing a backup only asks the main window to close; the program entry
// then restores it and starts the program again (restoreRequested()).
class BackupActions : public QObject {
    Q_OBJECT
public:
    BackupActions(QWidget* window, const QString& dataFolder, std::function<Database*()> database);

    // "备份数据", "恢复备份..." and the switch "关闭时提醒备份".
    void addTo(QMenu* menu);
    // Off unless the program entry turns it on from the user's setting.
    void setOfferAtClose(bool on);
    bool offerAtClose() const { return offerAtClose_; }

    // At closing, when no backup was made today: asks, and makes one on Yes.
    void offerBeforeClosing();
    QString restoreRequested() const { return restoreFile_; }

    void backupNow();
    void chooseBackupToRestore();

signals:
    void offerAtCloseChanged(bool on);

private:
    QWidget* window_;
    QString dataFolder_;
    std::function<Database*()> database_;
    QAction* offerSwitch_ = nullptr;
    bool offerAtClose_ = false;
    QString restoreFile_;
};
