/*
 * Tests Database on a SQLite file named kolu.mdb in a given folder: creation with every table and
 * first rows, reopening, refusing files that are not its own, concurrent writers in and out of the
 * process, transactions, the structure check, the mark left by an unclean end, the background page
 * check, statement interruption and refusing a newer schema. Each test uses a fresh QTemporaryDir
 * so no file is shared between tests. Row counts and single values are read through scalar, which
 * runs one statement with SqlCommand.
 */
#include "Database.h"
#include "BackgroundCheck.h"
#include "DbError.h"
#include "Migrations.h"
#include "SqlCommand.h"
#include "StatementInterrupt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class DatabaseTest : public QObject {
    Q_OBJECT

    static QString dbFile(const QTemporaryDir& dir) { return dir.filePath("kolu.mdb"); }

    // Returns the first column of the first row, or an invalid QVariant when the statement yields
    // no rows.
    static QVariant scalar(const Database& db, const QString& sql) {
        QSqlQuery q = SqlCommand::run(db.connection(), sql);
        return q.next() ? q.value(0) : QVariant();
    }

private slots:
    void newFileHasEveryTableAndFirstRows() {
        QTemporaryDir dir;
        Database db(dir.path());
        QCOMPARE(db.filePath(), dbFile(dir));
        QCOMPARE(db.schemaVersion(), Migrations::latestVersion());
        QVERIFY2(db.check().isEmpty(), qPrintable(db.check().join('\n')));
        QCOMPARE(scalar(db, "select count(*) from usertable").toInt(), 1);
        QCOMPARE(scalar(db, "select 用户 from usertable").toString(), QString("A"));
        QVERIFY(scalar(db, "select 密码 from usertable").isNull());
        QCOMPARE(scalar(db, "select 提示 from usertable").toInt(), 0);
        QCOMPARE(scalar(db, "select count(*) from fpdz").toInt(), 1);
        QCOMPARE(scalar(db, "select fpdz from fpdz").toString(), QString());
        // Write-ahead journaling is on for every new file; later tests on concurrent writers and
        // copying rely on it.
        QCOMPARE(scalar(db, "PRAGMA journal_mode").toString(), QString("wal"));
        QStringList detail;
        // Column order is compared as well as the names, because the check below counts field
        // positions.
        for (const auto& c : db.table("detail").columns)
            detail << c.name;
        QCOMPARE(detail, QString("id cid 货物应税名称 规格型号 单位 数量 单价 金额 税率 税额 其它1 "
                                 "其它2 其它3 其它4 其它5 其它6")
                             .split(' '));
    }

    void reopeningKeepsDataAndVersion() {
        QTemporaryDir dir;
        {
            Database db(dir.path());
            SqlCommand::execute(db.connection(),
                                "insert into title (cid, 发票号码) values (7, '1')");
        }
        // ExistingOnly opens a file that is already there and throws instead of creating one.
        Database again(dir.path(), Database::Creation::ExistingOnly);
        QCOMPARE(scalar(again, "select count(*) from title").toInt(), 1);
        QCOMPARE(scalar(again, "select count(*) from usertable").toInt(), 1);
        QCOMPARE(again.schemaVersion(), Migrations::latestVersion());
    }

    void missingFileWithExistingOnlyIsAnError() {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(DbError, Database(dir.path(), Database::Creation::ExistingOnly));
        // The failed open must not leave an empty file behind.
        QVERIFY(!QFile::exists(dbFile(dir)));
    }

    void foreignFileIsRefusedAndLeftAlone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("wording");
        // A 20-byte header padded to 2020 bytes, so the refusal cannot rest on the file being too
        // short.
        QByteArray jet("\0\1\0\0Standard Jet DB\0", 20);
        jet.append(2000, '\x55');
        QByteArray ace("\0\1\0\0Standard ACE DB\0", 20);
        ace.append(2000, '\x11');
        QTest::newRow("access jet") << jet << "Access";
        QTest::newRow("access ace") << ace << "Access";
        QTest::newRow("text") << QByteArray("invoice,amount\n1,2\n") << "不是本程序";
        QTest::newRow("broken sqlite")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(5000, '\x7f') << "损坏";
    }
    void foreignFileIsRefusedAndLeftAlone() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, wording);
        QTemporaryDir dir;
        QFile f(dbFile(dir));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        try {
            Database db(dir.path());
            QFAIL("a foreign file was opened");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(wording), qPrintable(e.message()));
            QVERIFY2(e.message().contains(dbFile(dir)), qPrintable(e.message()));
        }
        // The refused file must be unchanged byte for byte and have no -wal file beside it, so the
        // open wrote nothing.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        QVERIFY(!QFile::exists(dbFile(dir) + "-wal"));
    }

    void otherProgramsSqliteFileIsRefused() {
        QTemporaryDir dir;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(dbFile(dir));
            QVERIFY(other.open());
            QSqlQuery(other).exec("create table customers (name text)");
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        const QByteArray before = [&] {
            QFile f(dbFile(dir));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // A valid SQLite file made by another program is refused and left with the same bytes.
        QVERIFY_THROWS_EXCEPTION(DbError, Database(dir.path()));
        QFile f(dbFile(dir));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void folderNamedLikeTheFileIsRefused() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("kolu.mdb"));
        try {
            Database db(dir.path());
            QFAIL("a folder was opened");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains("文件夹"));
        }
    }

    void missingFolderIsAnError() {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(DbError, Database(dir.filePath("nowhere")));
    }

    void twoConnectionsWriteTheSameFile() {
        QTemporaryDir dir;
        Database a(dir.path());
        Database b(dir.path());
        for (int i = 0; i < 20; ++i) {
            // Alternating writers show that each connection sees the other's commits and is not
            // blocked by it.
            Database& writer = i % 2 ? a : b;
            writer.writeTransaction([&] {
                SqlCommand::execute(writer.connection(),
                                    "insert into 购货单位 (单位名称) values (:n)",
                                    {{"n", QString("单位%1").arg(i)}});
            });
        }
        QCOMPARE(scalar(a, "select count(*) from 购货单位").toInt(), 20);
        QCOMPARE(scalar(b, "select count(*) from 购货单位").toInt(), 20);
    }

    // Other processes (here the sqlite3 shell) write while this one does; nobody loses a row.
    void otherProcessesWriteAtTheSameTime() {
        QTemporaryDir dir;
        Database db(dir.path());
        // The shell's .timeout makes each sqlite3 process wait up to 10000 ms on a locked file
        // instead of failing at once.
        QString script = ".timeout 10000\n";
        // begin immediate takes the write lock at the start of each transaction, so conflicts
        // surface as waits, not failed commits.
        for (int i = 0; i < 50; ++i)
            script +=
                QString("begin immediate; insert into sp (名称) values ('外%1'); commit;\n").arg(i);
        QList<QProcess*> others;
        for (int p = 0; p < 3; ++p) {
            auto* other = new QProcess(this);
            other->start("sqlite3", {dbFile(dir)});
            QVERIFY(other->waitForStarted());
            other->write(script.toUtf8());
            // Closing stdin lets each shell end after the script, so waitForFinished returns.
            other->closeWriteChannel();
            others << other;
        }
        for (int i = 0; i < 50; ++i)
            db.writeTransaction([&] {
                SqlCommand::execute(db.connection(), "insert into sp (名称) values (:n)",
                                    {{"n", QString("内%1").arg(i)}});
            });
        for (QProcess* other : others) {
            QVERIFY(other->waitForFinished(60000));
            QCOMPARE(other->exitCode(), 0);
            // Empty stderr shows no shell statement failed on a busy file; with 3 × 50 outer rows
            // and 50 inner rows the total must be 200.
            QCOMPARE(other->readAllStandardError(), QByteArray());
        }
        QCOMPARE(scalar(db, "select count(*) from sp").toInt(), 200);
    }

    // Users back up by copying kolu.mdb alone, also while the program runs.
    void copyOfTheFileHoldsCommittedWrites() {
        QTemporaryDir dir;
        QTemporaryDir backup;
        Database db(dir.path());
        db.writeTransaction(
            [&] { SqlCommand::execute(db.connection(), "insert into sp (名称) values ('笔')"); });
        // With WAL journaling a commit can sit in the -wal file; copying kolu.mdb alone must still
        // carry the committed row.
        QVERIFY(QFile::copy(dbFile(dir), dbFile(backup)));
        Database copy(backup.path());
        QCOMPARE(scalar(copy, "select 名称 from sp").toString(), QString("笔"));
    }

    void failedWriteTransactionLeavesNothing() {
        QTemporaryDir dir;
        Database db(dir.path());
        QVERIFY_THROWS_EXCEPTION(DbError, db.writeTransaction([&] {
            SqlCommand::execute(db.connection(), "insert into sp (名称) values ('x')");
            // The second statement fails, so the whole transaction must roll back, including the
            // first insert.
            SqlCommand::execute(db.connection(), "insert into nosuchtable values (1)");
        }));
        QCOMPARE(scalar(db, "select count(*) from sp").toInt(), 0);
    }

    void checkNamesMissingPiecesAndFile() {
        QTemporaryDir dir;
        Database db(dir.path());
        // Three separate faults: a missing table, a missing column and an empty fpdz table, each
        // reported with the file path in front.
        SqlCommand::run(db.connection(), "drop table fpset2");
        SqlCommand::run(db.connection(), "alter table detail drop column 其它6");
        SqlCommand::run(db.connection(), "delete from fpdz");
        const QStringList faults = db.check();
        QCOMPARE(faults.size(), 3);
        for (const QString& f : faults)
            QVERIFY2(f.startsWith(dbFile(dir)), qPrintable(f));
        QVERIFY(faults.join('\n').contains("fpset2"));
        QVERIFY(faults.join('\n').contains("其它6"));
        QVERIFY(faults.join('\n').contains("fpdz"));
    }

    void checkFindsWrongDetailOrder() {
        QTemporaryDir dir;
        Database db(dir.path());
        SqlCommand::run(db.connection(), "drop table detail");
        // detail is rebuilt with 货物应税名称 second instead of cid, and 其它6 as TEXT; check must report
        // the field position and name 其它6.
        SqlCommand::run(
            db.connection(),
            "create table detail (id INTEGER PRIMARY KEY, 货物应税名称 VARCHAR(250), "
            "cid INTEGER, 规格型号 VARCHAR(50), 单位 VARCHAR(20), 数量 DOUBLE PRECISION, "
            "单价 DOUBLE PRECISION, 金额 NUMERIC(19,4), 税率 DOUBLE PRECISION, 税额 "
            "NUMERIC(19,4), 其它1 VARCHAR(50), 其它2 VARCHAR(50), 其它3 VARCHAR(50), "
            "其它4 DOUBLE PRECISION, 其它5 DOUBLE PRECISION, 其它6 TEXT)");
        const QString faults = db.check().join('\n');
        QVERIFY2(faults.contains("第 2 个字段"), qPrintable(faults));
        QVERIFY2(faults.contains("其它6"), qPrintable(faults));
    }

    // A mark in the file tells whether the previous run closed it; only then is the full check
    // (every page) worth its time at start-up.
    void openMarkTellsAnUncleanEnd() {
        QTemporaryDir dir;
        { Database first(dir.path()); }
        {
            Database clean(dir.path());
            QVERIFY(!clean.endedUncleanly());
            // A run that crashes leaves its mark behind.
            SqlCommand::execute(clean.connection(),
                                "insert into open_session (opened) values ('crashed')");
        }
        {
            Database afterCrash(dir.path());
            QVERIFY(afterCrash.endedUncleanly());
            // forgetEarlierSessions clears the earlier marks so the next open reports a clean end
            // again.
            afterCrash.forgetEarlierSessions();
            QVERIFY(!afterCrash.endedUncleanly());
        }
        Database next(dir.path());
        QVERIFY(!next.endedUncleanly());
    }

    // Damage in a data page no longer stops the open (which reads only the schema); the full
    // check in the background finds it.
    void damagedDataPageOpensAndTheBackgroundCheckFindsIt() {
        QTemporaryDir dir;
        {
            Database db(dir.path());
            db.writeTransaction([&] {
                // 2000 rows of 200 characters fill many pages, so a page in the middle holds row
                // data rather than the schema.
                for (int i = 1; i <= 2000; ++i)
                    SqlCommand::execute(db.connection(),
                                        "insert into title (cid, 备注) values (:c, :t)",
                                        {{"c", i}, {"t", QString(200, QChar(u'注'))}});
            });
            // The TRUNCATE checkpoint moves the WAL contents into kolu.mdb, so the overwrite below
            // hits committed data.
            SqlCommand::run(db.connection(), "PRAGMA wal_checkpoint(TRUNCATE)");
        }
        QFile f(dbFile(dir));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Assumes 4096-byte pages; the chosen page is halfway through the file, away from the
        // first page.
        const qint64 page = 4096;
        const qint64 victim = f.size() / page / 2;
        f.seek(victim * page);
        f.write(QByteArray(page, '\x5a'));
        f.close();

        Database db(dir.path());
        // The open reads only the schema, so structureFaults stays empty despite the damaged page.
        QVERIFY(db.structureFaults().isEmpty());
        BackgroundCheck check(db.filePath());
        QSignalSpy finished(&check, &BackgroundCheck::finished);
        check.start();
        QVERIFY(finished.wait(60000));
        // The finished signal carries the faults as a QStringList in its first argument; the first
        // one must name the file.
        const QStringList faults = finished.first().first().toStringList();
        QVERIFY(!faults.isEmpty());
        QVERIFY2(faults.first().contains(dbFile(dir)), qPrintable(faults.join('\n')));
    }

    // An interrupt given before the statement starts still stops it (no race with the thread
    // that runs it); the connection works again after a reset.
    void interruptStopsStatementsStartedLater() {
        QTemporaryDir dir;
        Database db(dir.path());
        StatementInterrupt interrupt;
        interrupt.attach(db.connection());
        // Interrupting before exec shows the flag persists until reset and stops a statement that
        // starts later.
        interrupt.interrupt();
        QSqlQuery endless(db.connection());
        // The recursive query has no limit and would never end on its own, so exec returning false
        // can only come from the interrupt.
        QVERIFY(!endless.exec("with recursive n(i) as (select 1 union all select i + 1 from n) "
                              "select count(*) from n"));
        QVERIFY(interrupt.isInterrupted());
        // Without reset the interrupt would still be set and the following statement would be
        // stopped as well.
        interrupt.reset();
        QCOMPARE(scalar(db, "select count(*) from usertable").toInt(), 1);
        interrupt.release();
    }

    void newerFileIsRefused() {
        QTemporaryDir dir;
        {
            Database db(dir.path());
            SqlCommand::run(
                db.connection(),
                QString("PRAGMA user_version = %1").arg(Migrations::latestVersion() + 1));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, Database(dir.path()));
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "DatabaseTest.moc"
