/*
 * Tests BackupActions against a temporary folder. The first test checks that the closing offer
 * stays silent until its menu action is triggered, then asks and backs up on Yes, and asks nothing
 * more that day. The second checks that backing up with no database shows only a message. A
 * MessageRecorder answers every box, so none appears.
 */
#include "BackupActions.h"
#include "DataBackup.h"
#include "Database.h"
#include "MessageRecorder.h"

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class BackupActionsTest : public QObject {
    Q_OBJECT
private slots:
    // The offer comes once a day: after a backup made on Yes, closing again asks nothing.
    void offerAtClosingOncePerDay() {
        QTemporaryDir dir;
        Database db(dir.path());
        QWidget window;
        BackupActions actions(&window, dir.path(), [&] { return &db; });
        QMenu menu;
        actions.addTo(&menu);
        MessageRecorder boxes(QMessageBox::Yes);

        actions.offerBeforeClosing();
        QCOMPARE(boxes.messages().size(), 0); // off until the user's setting turns it on

        // Triggering the menu action turns on the setting that offerAtClose reports.
        menu.findChild<QAction*>(QStringLiteral("backupOfferAction"))->trigger();
        QVERIFY(actions.offerAtClose());
        actions.offerBeforeClosing();
        // Two boxes appear: the offer, which the recorder answers Yes, and the report after the
        // backup.
        QCOMPARE(boxes.messages().size(), 2);
        QVERIFY(boxes.texts().at(0).contains(QStringLiteral("今天还没有备份")));
        QVERIFY(boxes.texts().at(1).contains(QStringLiteral("已备份")));
        QVERIFY(!DataBackup::noBackupOn(dir.path(), QDate::currentDate()));

        boxes.clear();
        // A backup now exists for today, so closing asks nothing.
        actions.offerBeforeClosing();
        QCOMPARE(boxes.messages().size(), 0);
    }

    void backupWithoutDatabaseIsRefusedWithAMessage() {
        QTemporaryDir dir;
        QWidget window;
        // The getter yields null, as when no database is open.
        BackupActions actions(&window, dir.path(), [] { return nullptr; });
        MessageRecorder boxes;
        actions.backupNow();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("数据库没有打开，无法备份。")});
        // Nothing was written to the backup folder.
        QVERIFY(QDir(DataBackup::backupFolder(dir.path())).isEmpty());
    }
};

QTEST_MAIN(BackupActionsTest)
#include "BackupActionsTest.moc"
