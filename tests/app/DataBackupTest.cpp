/*
 * Tests for taking and restoring database backups. Most tests open a fresh `Database` in a
 * `QTemporaryDir` and add invoices as rows in `title` keyed by cid. They then check three things:
 * what `DataBackup::backup` wrote or refused to write, what the `restore` command did through
 * `CommandLine::run`, and what `DatabaseBackup::checkCopy` accepts. Results are read back with
 * `invoicesIn`, which opens a file separately and lists its cids. The live database and the
 * backups made with it share a connection, so a test that restores must close its `Database`
 * first.
 */
#include "DataBackup.h"
#include "CommandLine.h"
#include "Database.h"
#include "DatabaseBackup.h"
#include "DbError.h"
#include "SqlCommand.h"
#include "WriteTransaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds one `title` row with only `cid` set, which is enough for `invoicesIn` to count it.
void addInvoice(const Database& db, int cid) {
    SqlCommand::run(db.connection(), QStringLiteral("insert into title (cid) values (?)"), {cid});
}

// Opens `file` with its own `Database` object and returns its cids in ascending order, so tests
// compare whole lists such as {1, 2}.
QList<int> invoicesIn(const QString& file) {
    const auto description = ConnectionDescription::parse(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
    // Opened with `Creation::ExistingOnly` rather than the default construction the tests use for
    // the data folder.
    Database db(description, Database::Creation::ExistingOnly);
    QSqlQuery q =
        SqlCommand::run(db.connection(), QStringLiteral("select cid from title order by cid"));
    QList<int> cids;
    while (q.next())
        cids << q.value(0).toInt();
    return cids;
}

// The live database inside a data folder, the same file name that the refused-name rows and
// `Folders::db` use.
QString liveFile(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("kolu.mdb"));
}

// Runs the command line in-process and captures its two streams into `out` and `err`. The system
// temporary folder is passed as the second argument.
int command(const QStringList& args, QString& out, QString& err) {
    QTextStream o(&out), e(&err);
    return CommandLine::run(args, QDir::tempPath(), o, e);
}

} // namespace

class DataBackupTest : public QObject {
    Q_OBJECT
private slots:
    // `db` has committed cid 1. A second connection, `writer`, holds an open write transaction
    // with cid 2. The backup must hold only {1}, so it reflects committed data and not what the
    // other connection has pending.
    void backupHoldsCommittedDataOnlyAndCarriesTheTime() {
        QTemporaryDir dir;
        Database db(dir.path());
        addInvoice(db, 1);
        Database writer(dir.path());
        WriteTransaction pending(writer.connection());
        addInvoice(writer, 2); // not committed while the copy is made

        // Without a target, the name comes from the current time. The regex requires the folder 备份
        // and the form kolu-YYYYMMDD-HHMMSS.mdb.
        const QString file = DataBackup::backup(db.connection(), dir.path());
        QVERIFY(QRegularExpression(QStringLiteral("/备份/kolu-\\d{8}-\\d{6}\\.mdb$"))
                    .match(file)
                    .hasMatch());
        // No write-ahead log may be left beside the copy; the copy must stand on its own.
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        // Masking with the group and other read bits must give no permissions, so only the owner
        // can read the backup.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        QCOMPARE(invoicesIn(file), QList<int>{1});
        // The backup just made counts for today, and nothing counts for yesterday.
        QVERIFY(!DataBackup::noBackupOn(dir.path(), QDate::currentDate()));
        QVERIFY(DataBackup::noBackupOn(dir.path(), QDate::currentDate().addDays(-1)));
    }

    // The target exists and holds 4 bytes, "mine". The backup must throw, and those same 4 bytes
    // must still be there afterwards.
    void backupNeverOverwrites() {
        QTemporaryDir dir;
        Database db(dir.path());
        const QString taken = dir.filePath(QStringLiteral("taken.mdb"));
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
        f.close();
        QVERIFY_THROWS_EXCEPTION(DbError, DataBackup::backup(db.connection(), dir.path(), taken));
        QFile again(taken);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("mine"));
    }

    // Each row gives a file name inside the data folder and the text the refusal must contain. All
    // four rows expect the same text.
    void backupRefusesTheDataFolderOwnFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("journal of the database")
            << QStringLiteral("kolu.mdb-journal") << QStringLiteral("本程序自己的文件");
        QTest::newRow("invoice layout")
            << QStringLiteral("fp.fr3") << QStringLiteral("本程序自己的文件");
        QTest::newRow("report template")
            << QStringLiteral("sk.prt") << QStringLiteral("本程序自己的文件");
        QTest::newRow("the database itself")
            << QStringLiteral("kolu.mdb") << QStringLiteral("本程序自己的文件");
    }

    void backupRefusesTheDataFolderOwnFiles() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Database db(dir.path());
        addInvoice(db, 3);
        // The file list is taken before the attempt, so any stray file left by a refused backup
        // makes the later comparison fail.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        try {
            DataBackup::backup(db.connection(), dir.path(), dir.filePath(name));
            QFAIL("the backup was written");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        // The live database still holds only cid 3, so a refused backup did not replace or damage
        // it.
        QCOMPARE(invoicesIn(liveFile(dir)), QList<int>{3});
    }

    // A file named `copy.mdb.part` already exists. The backup to `copy.mdb` must still succeed,
    // must leave that file holding "mine", and it must stay the only `*.part` file.
    void backupLeavesAFileNamedLikeItsTemporaryAlone() {
        QTemporaryDir dir;
        Database db(dir.path());
        const QString target = dir.filePath(QStringLiteral("copy.mdb"));
        QFile mine(target + QStringLiteral(".part"));
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
        mine.close();
        DataBackup::backup(db.connection(), dir.path(), target);
        QVERIFY(mine.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.part")}),
                 QStringList{QStringLiteral("copy.mdb.part")});
    }

    // The backup holds {1}, and cid 2 is added afterwards. Restoring must bring the live database
    // back to {1] and keep the replaced data, {1, 2}, as a kolu-恢复前-*.mdb file in the backup
    // folder.
    void restorePutsBackupInPlaceAndKeepsTheReplacedData() {
        QTemporaryDir dir;
        QString file;
        {
            // Scoped so the connection is closed before `restore` runs, because restore refuses a
            // database that is open elsewhere.
            Database db(dir.path());
            addInvoice(db, 1);
            file = DataBackup::backup(db.connection(), dir.path());
            addInvoice(db, 2);
        }
        QString out, err;
        QCOMPARE(command({"--data-dir", dir.path(), "restore", file}, out, err), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QCOMPARE(invoicesIn(liveFile(dir)), QList<int>{1});
        // Takes the first match, if any; when there is none, `value(0)` yields an empty path and
        // the checks below fail.
        const QString kept = QDir(DataBackup::backupFolder(dir.path()))
                                 .entryInfoList({QStringLiteral("kolu-恢复前-*.mdb")})
                                 .value(0)
                                 .filePath();
        // The command's output must name the kept file in native separators.
        QVERIFY(out.contains(QDir::toNativeSeparators(kept)));
        QCOMPARE(invoicesIn(kept), (QList<int>{1, 2}));
    }

    // Rows are keyed by the bytes of the backup file, using the sentinels documented on
    // `backupBytes`. Each row gives the text the error must contain.
    void restoreRefusesWhileOpenAndBadBackups_data() {
        // The database stays open throughout; a bad backup is refused before that matters.
        QTest::addColumn<QByteArray>("backupBytes"); // empty: a sound backup; "-": none
        QTest::addColumn<QString>("message");
        QTest::newRow("database open elsewhere") << QByteArray() << QStringLiteral("正被");
        QTest::newRow("not a database")
            << QByteArray("PK\x03\x04 workbook") << QStringLiteral("不是");
        QTest::newRow("missing") << QByteArray("-") << QStringLiteral("找不到");
    }

    // Every row must exit with 1, leave the live database at {7} and make no kolu-恢复前- file. So a
    // refused restore neither replaces data nor keeps a copy.
    void restoreRefusesWhileOpenAndBadBackups() {
        QFETCH(QByteArray, backupBytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        Database db(dir.path());
        addInvoice(db, 7);
        QString file = dir.filePath(QStringLiteral("backup.mdb"));
        // An empty value writes a sound backup, "-" writes nothing, and anything else is written
        // as raw bytes.
        if (backupBytes.isEmpty()) {
            DataBackup::backup(db.connection(), dir.path(), file);
        } else if (backupBytes != "-") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(backupBytes);
        }
        QString out, err;
        QCOMPARE(command({"--data-dir", dir.path(), "restore", file}, out, err), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
        QCOMPARE(invoicesIn(liveFile(dir)), QList<int>{7});
        QVERIFY(!QDir(DataBackup::backupFolder(dir.path()))
                     .entryList({QStringLiteral("kolu-恢复前-*")})
                     .size());
    }

    // Makes a backup, raises its SQLite `user_version` to 999 through a separate raw connection,
    // and expects `checkCopy` to throw `DbError`.
    void restoreRefusesNewerBackup() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("newer.mdb"));
        {
            Database db(dir.path());
            DataBackup::backup(db.connection(), dir.path(), file);
        }
        {
            // A named connection, so it can be removed by name after its scope ends.
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
            raw.setDatabaseName(file);
            QVERIFY(raw.open());
            QSqlQuery(raw).exec(QStringLiteral("PRAGMA user_version = 999"));
            raw.close();
        }
        // Removed only after `raw` has gone out of scope. Qt's `removeDatabase` warns about, and
        // cannot fully drop, a connection that is still referenced.
        QSqlDatabase::removeDatabase("raw");
        QVERIFY_THROWS_EXCEPTION(DbError, DatabaseBackup::checkCopy(file));
    }
};

QTEST_GUILESS_MAIN(DataBackupTest)
#include "DataBackupTest.moc"
