/*
 * Tests SafeOutputFile::refusal, which returns an empty string for a path an export may write, or
 * else a message naming the path and the reason. It also tests that writing replaces a target
 * whole or leaves it untouched. initTestCase builds one temporary tree for all tests: a data
 * folder holding a database made by Database, and an other folder holding a copy of that database,
 * plain files and a symlink to the database.
 */
#include "SafeOutputFile.h"
#include "Database.h"
#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which targets an export may replace. The data folder holds a database; "other" is a folder
// of the user's own files.
class SafeOutputFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(QDir().mkpath(dir_.filePath("data")) && QDir().mkpath(dir_.filePath("other")));
        Database db(dir_.filePath("data"));
        QVERIFY(QFile::copy(db.filePath(), dir_.filePath("other/backup.db")));
        touch("data/p108.fr3");
        touch("other/p108.fr3");
        touch("other/old.pdf");
        // A symlink to the database under an export name must still be refused as the program's
        // own file.
        QVERIFY(QFile::link(dir_.filePath("data/kolu.mdb"), dir_.filePath("other/link.pdf")));
    }

    void refusal_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusedAs"); // empty: allowed
        const QString own = QStringLiteral("本程序自己的文件");
        const QString database = QStringLiteral("是数据库文件");
        QTest::newRow("database") << "data/kolu.mdb" << own;
        QTest::newRow("database in other letter case") << "data/KOLU.MDB" << own;
        QTest::newRow("write-ahead log, missing") << "data/kolu.mdb-wal" << own;
        QTest::newRow("shared memory index") << "data/kolu.mdb-shm" << own;
        QTest::newRow("layout") << "data/p108.fr3" << own;
        QTest::newRow("report template") << "data/sk.prt" << own;
        QTest::newRow("link to the database") << "other/link.pdf" << own;
        QTest::newRow("copy of a database elsewhere") << "other/backup.db" << database;
        QTest::newRow("journal of a database elsewhere") << "other/backup.db-wal" << database;
        QTest::newRow("folder") << "other" << QStringLiteral("文件夹");
        QTest::newRow("device") << "/dev/null" << QStringLiteral("不是普通文件");
        QTest::newRow("new export in the data folder") << "data/invoice.pdf" << QString();
        QTest::newRow("layout name elsewhere") << "other/p108.fr3" << QString();
        QTest::newRow("earlier export") << "other/old.pdf" << QString();
    }

    void refusal() {
        QFETCH(QString, target);
        QFETCH(QString, refusedAs);
        // /dev/null is used as given, while the other targets are relative to the temporary
        // folder. A refusal must name the path in native separators.
        const QString path = target.startsWith(u'/') ? target : dir_.filePath(target);
        const QString answer = SafeOutputFile::refusal(path);
        if (refusedAs.isEmpty())
            QVERIFY2(answer.isEmpty(), qPrintable(answer));
        else
            QVERIFY2(answer.contains(refusedAs) && answer.contains(QDir::toNativeSeparators(path)),
                     qPrintable(answer));
    }

    void writesWholeFileOrNone() {
        const QString path = dir_.filePath("other/old.pdf");
        // Empty content is refused with DbError and the old file stays. An unfinished
        // SafeOutputFile destroyed after a partial write also leaves it as it was.
        QVERIFY_THROWS_EXCEPTION(DbError, SafeOutputFile::write(path, QByteArray()));
        QCOMPARE(contents(path), QByteArray("old"));
        {
            SafeOutputFile unfinished(path);
            unfinished.device().write("half");
        }
        QCOMPARE(contents(path), QByteArray("old"));
        SafeOutputFile::write(path, "new");
        QCOMPARE(contents(path), QByteArray("new"));
        // The four files made in initTestCase are still the only ones, hidden files included, so
        // no temporary file is left behind.
        QCOMPARE(QDir(dir_.filePath("other")).entryList(QDir::Files | QDir::Hidden).size(), 4);
    }

private:
    void touch(const char* name) {
        QFile f(dir_.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(SafeOutputFileTest)
#include "SafeOutputFileTest.moc"
