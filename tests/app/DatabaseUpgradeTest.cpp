#include "Database.h"
#include "DatabaseUpgradeDialog.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "SqlCommand.h"
#include "UpgradeProgressPrinter.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// Upgrading an older file: the window does it on a thread of its own while it shows how far it
// is, the command line prints how far it is once the work takes long.
class DatabaseUpgradeTest : public QObject {
    Q_OBJECT

    // A file from before the list's indexes, made by the steps up to then.
    static void makeOlderFile(const QString& folder) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
            db.setDatabaseName(folder + "/kolu.mdb");
            QVERIFY(db.open());
            PinyinCollation::install(db);
            Migrations::run(db, 0, 6);
            db.close();
        }
        QSqlDatabase::removeDatabase("older");
    }
    static int listIndexes(const QString& folder) {
        Database db(folder, Database::Creation::ReadOnly);
        QSqlQuery q = SqlCommand::run(db.connection(), "SELECT COUNT(*) FROM sqlite_master WHERE "
                                                       "name LIKE 'title_by_%'");
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void windowUpgradesAnOlderFile() {
        QTemporaryDir dir;
        makeOlderFile(dir.path());
        DatabaseUpgradeDialog::upgradeIfNeeded(dir.path());
        QCOMPARE(Database(dir.path(), Database::Creation::ReadOnly).schemaVersion(),
                 Migrations::latestVersion());
        QCOMPARE(listIndexes(dir.path()), int(Migrations::listOrderColumns().size()));
        DatabaseUpgradeDialog::upgradeIfNeeded(dir.path()); // current: nothing to do

        QTemporaryDir empty; // no file yet: the open that follows makes it
        DatabaseUpgradeDialog::upgradeIfNeeded(empty.path());
        QVERIFY(!QFile::exists(empty.filePath("kolu.mdb")));
    }

    void commandLineTellsOnlyLongWork_data() {
        QTest::addColumn<int>("quietMilliseconds");
        QTest::addColumn<QString>("printed");
        QTest::newRow("quick") << 1000 << QString();
        QTest::newRow("long") << 0
                              << QString("正在为发票列表建立排序索引（1/17）……\n"
                                         "正在为发票列表建立排序索引（2/17）……\n");
    }
    void commandLineTellsOnlyLongWork() {
        QFETCH(int, quietMilliseconds);
        QFETCH(QString, printed);
        QTemporaryDir dir;
        makeOlderFile(dir.path());
        QString text;
        {
            QTextStream err(&text);
            const UpgradeProgressPrinter printer(err, quietMilliseconds);
            Database upgraded(dir.path());
        }
        QVERIFY2(text.startsWith(printed), qPrintable(text));
        QCOMPARE(text.endsWith("正在为发票列表建立排序索引：完成。\n"), !printed.isEmpty());
        QCOMPARE(listIndexes(dir.path()), int(Migrations::listOrderColumns().size()));
    }
};

QTEST_MAIN(DatabaseUpgradeTest)
#include "DatabaseUpgradeTest.moc"
