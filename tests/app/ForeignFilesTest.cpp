// Files that come from elsewhere, driven through the real program: backups that carry objects of
// their own, other programs' database files, outputs aimed at the data folder's settings. What
// the program must answer, and that nothing changed that must not.

#include "Database.h"
#include "PinyinCollation.h"
#include "ProgramRun.h"
#include "SqlCommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <unistd.h>

namespace {

// A data folder made by `init` holding invoice 001, a folder beside it for other files, and
// there `backup.mdb`: a backup of another data folder holding invoices B01 … B11.
struct Folders {
    // Declared before data and out, whose default initialisers call root.filePath, so it must stay
    // first for those paths to be built from a live directory.
    QTemporaryDir root;
    // Only a path: the folder is made by init in initTestCase, or by the cp -a copy at the start
    // of each door.
    QString data = root.filePath(QStringLiteral("data"));
    QString out = root.filePath(QStringLiteral("out"));

    // The live file the program opens in the data folder; restore, check and the foreign-file
    // doors all aim at it.
    QString db() const { return data + QStringLiteral("/kolu.mdb"); }
    QString backup() const { return inOut("backup.mdb"); }
    QString inData(const char* name) const { return data + u'/' + QString::fromUtf8(name); }
    QString inOut(const char* name) const { return out + u'/' + QString::fromUtf8(name); }
    // Folder inside the data folder where restore leaves its pre-restore copies and where backup
    // without a target writes; keptCopies and the partial-file door look here.
    QString kept() const { return data + QStringLiteral("/备份"); }
};

// Statements run on a file as any SQLite client would, outside the program.
void onFile(const QString& file, const QStringList& statements) {
    // One fixed connection name, removed again at the end, so repeated calls never collide with an
    // open connection.
    const QString name = QStringLiteral("foreign-files-raw");
    {
        // The inner block lets this QSqlDatabase go out of scope before removeDatabase, which Qt
        // wants no live handle to hold.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        // Gives the raw connection the same collation the program's own connections get, so
        // statements over our tables can run here as they would there.
        PinyinCollation::install(raw);
        for (const QString& sql : statements) {
            QSqlQuery q(raw);
            // A failure returns from onFile only, not from the test; callers such as doors check
            // QTest::currentTestFailed after setup.
            QVERIFY2(q.exec(sql), qPrintable(sql + u' ' + q.lastError().text()));
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Every command runs against the copied data folder: --data-dir and its path come first, then the
// command and its arguments.
QStringList dataDir(const Folders& f, const QStringList& rest) {
    return QStringList{QStringLiteral("--data-dir"), f.data} + rest;
}

QStringList restoreBackup(const Folders& f) {
    // Has the signature Door::arguments wants, so rows pass it directly as their argument builder.
    return dataDir(f, {QStringLiteral("restore"), f.backup()});
}

QStringList keptCopies(const Folders& f) {
    // Only restore's pre-restore copies match this pattern; other files in the kept folder are not
    // counted.
    return QDir(f.kept()).entryList({QStringLiteral("kolu-恢复前-*")}, QDir::Files);
}

// What `list` shows of the data folder afterwards.
QString listed(const Folders& f, const QString& search = {}) {
    QStringList args = dataDir(f, {QStringLiteral("list")});
    if (!search.isEmpty())
        args << QStringLiteral("--search") << search;
    // Only the printed text is used; the exit code of list is not checked here.
    return runProgram(args, Runner::Plain).text;
}

void restoredAndFound(const Folders& f) {
    // B11 comes only from the backup and 001 only from the data before it, so both tests together
    // prove a replacement. The tabs make 001 match a whole field. Searching "B0" finds B01 to B09
    // and not B10 or B11, hence nine lines.
    const QString all = listed(f);
    QVERIFY2(all.contains(QStringLiteral("B11")) && !all.contains(QStringLiteral("\t001\t")),
             qPrintable(all));
    // The search index holds the restored invoices.
    QCOMPARE(listed(f, QStringLiteral("B0")).count(u'\n'), 9);
    // A restored file must also pass check, including its search index.
    QCOMPARE(runProgram(dataDir(f, {QStringLiteral("check")}), Runner::Plain).exitCode, 0);
}

// One row of the table: setup changes the fresh copy, arguments builds the command line, and the
// run must end with exitCode and print says. The table fills fields by position, so their order
// here is the order every row relies on.
struct Door {
    const char* name;
    std::function<void(Folders&)> setup;
    std::function<QStringList(const Folders&)> arguments;
    Runner runner;
    int exitCode;
    QString says;
    // Empty by default; doors skips it then.
    std::function<void(const Folders&)> afterwards = {};
    // When false, doors compares snapshots of the data folder before and after the run and demands
    // they match byte for byte.
    bool dataMayChange = false;
    // Fed to the program as its input, for commands that ask, such as repair's question.
    QByteArray input = {};
    // Empty means no check; otherwise the output must not contain it.
    QString neverSays = {};
};

// A restore of the backup after `statements` ran on it: refused, naming what it carries.
Door hostileBackup(const char* name, const QStringList& statements, const QString& says) {
    // Exit 1 with the named object, the data left unchanged (dataMayChange stays false), and no
    // pre-restore copy kept, since nothing was replaced.
    return {name,
            [statements](Folders& f) { onFile(f.backup(), statements); },
            restoreBackup,
            Runner::Plain,
            1,
            says,
            [](const Folders& f) { QVERIFY(keptCopies(f).isEmpty()); }};
}

// A restore of the backup after `statements` ran on it: restored, every invoice found.
Door soundBackup(const char* name, const QStringList& statements) {
    // Exit 0, then restoredAndFound; dataMayChange is true because the restore replaces the data.
    return {name,
            [statements](Folders& f) { onFile(f.backup(), statements); },
            restoreBackup,
            Runner::Plain,
            0,
            QStringLiteral("已恢复"),
            restoredAndFound,
            true};
}

QStringList pageSize(int bytes) {
    // The new page size only takes effect when VACUUM rewrites the file.
    return {QStringLiteral("PRAGMA page_size = %1").arg(bytes), QStringLiteral("VACUUM")};
}

// Another program's SQLite file in the place of kolu.mdb, in the write-ahead mode ours use.
void foreignDatabase(Folders& f, int version, int applicationId) {
    // Removed first so onFile builds a new file instead of adding a table to ours.
    QFile::remove(f.db());
    // The version and application_id chosen per row decide which door it is: a plain version (3 or
    // 7 with id 0) or a foreign mark.
    onFile(f.db(), {QStringLiteral("PRAGMA journal_mode = DELETE"),
                    QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"),
                    QStringLiteral("INSERT INTO notes (body) VALUES ('keep me')"),
                    QStringLiteral("PRAGMA user_version = %1").arg(version),
                    QStringLiteral("PRAGMA application_id = %1").arg(applicationId)});
}

// The static table is built once and shared: doors_data names rows and stores only the index, and
// doors looks the row up by that index.
const QList<Door>& doorTable() {
    static const QList<Door> table = {
        // Backups carrying code or tables of their own are refused, the data left as it was.
        hostileBackup("trigger that clears passwords when the file is opened",
                      {QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON open_session "
                                      "BEGIN UPDATE usertable SET 密码 = NULL; END")},
                      QStringLiteral("触发器 evil")),
        hostileBackup("trigger that deletes the lines at the next import",
                      {QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON 购货单位 "
                                      "BEGIN DELETE FROM detail; END")},
                      QStringLiteral("触发器 wipe")),
        hostileBackup("our trigger with other statements",
                      {QStringLiteral("DROP TRIGGER title_search_insert"),
                       QStringLiteral("CREATE TRIGGER title_search_insert AFTER INSERT ON title "
                                      "BEGIN UPDATE usertable SET 密码 = NULL; END")},
                      QStringLiteral("触发器 title_search_insert 的定义")),
        hostileBackup("view", {QStringLiteral("CREATE VIEW 看 AS SELECT * FROM usertable")},
                      QStringLiteral("视图 看")),
        hostileBackup("extra table", {QStringLiteral("CREATE TABLE 后门 (x TEXT)")},
                      QStringLiteral("表 后门")),
        hostileBackup("extra column",
                      {QStringLiteral("ALTER TABLE usertable ADD COLUMN 副本 TEXT")},
                      QStringLiteral("字段 副本")),
        hostileBackup("extra index", {QStringLiteral("CREATE INDEX peek ON usertable (密码)")},
                      QStringLiteral("索引 peek")),
        hostileBackup("missing column",
                      {QStringLiteral("CREATE TABLE u2 AS SELECT 用户, 密码, rid FROM usertable"),
                       QStringLiteral("DROP TABLE usertable"),
                       QStringLiteral("ALTER TABLE u2 RENAME TO usertable")},
                      QStringLiteral("缺少字段 提示")),
        hostileBackup("another program's mark", {QStringLiteral("PRAGMA application_id = 1234")},
                      QStringLiteral("其他程序")),
        // Sound backups restore whatever their page size; an emptied index is made again.
        soundBackup("page size 512", pageSize(512)),
        soundBackup("page size 1024", pageSize(1024)),
        soundBackup("page size 65536", pageSize(65536)),
        soundBackup(
            "emptied search index",
            {QStringLiteral("INSERT INTO title_search(title_search) VALUES ('delete-all')")}),
        // Restoring in the wrong place.
        {"the live file onto itself", [](Folders&) {},
         [](const Folders& f) {
             // The live kolu.mdb is given as the backup to restore from.
             return dataDir(f, {QStringLiteral("restore"), f.db()});
         },
         Runner::Plain, 1, QStringLiteral("正在使用的数据库文件本身")},
        {"onto a file that is no database",
         [](Folders& f) {
             // With the journals gone only the text file stands in kolu.mdb's place. The row
             // expects exit 1, says 恢复不会覆盖它, must not say 使用, and leaves the data untouched.
             for (const char* journal : {"kolu.mdb-wal", "kolu.mdb-shm"})
                 QFile::remove(f.inData(journal));
             QFile text(f.db());
             QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
             text.write("a letter, not a database\n");
         },
         restoreBackup,
         Runner::Plain,
         1,
         QStringLiteral("恢复不会覆盖它"),
         {},
         false,
         {},
         QStringLiteral("使用")},
        // Modes and names of what restore and backup leave.
        {"into a folder without a database",
         [](Folders& f) {
             // No database or journal remains, so restore creates the file itself; afterwards it
             // must be 0600, owner read and write only.
             for (const char* file : {"kolu.mdb", "kolu.mdb-wal", "kolu.mdb-shm"})
                 QFile::remove(f.inData(file));
         },
         restoreBackup, Runner::Plain, 0, QStringLiteral("已恢复"),
         [](const Folders& f) {
             QCOMPARE(modeOf(f.db()), mode_t(0600));
             restoredAndFound(f);
         },
         true},
        {"twice within a second keeps two private copies",
         [](Folders& f) {
             // The first restore happens in setup; the row's own restore follows at once, so the
             // two pre-restore copies need distinct names.
             const Outcome first = runProgram(restoreBackup(f), Runner::Plain);
             QVERIFY2(first.exitCode == 0, qPrintable(first.text));
         },
         restoreBackup, Runner::Plain, 0, QStringLiteral("恢复前的数据保存在"),
         [](const Folders& f) {
             QCOMPARE(keptCopies(f).size(), 2);
             for (const QString& copy : keptCopies(f))
                 QCOMPARE(modeOf(f.kept() + u'/' + copy), mode_t(0600));
             // The kept folder itself must be 0700, owner only.
             QCOMPARE(modeOf(f.kept()), mode_t(0700));
         },
         true},
        {"backup removes what killed backups left",
         [](Folders& f) {
             // Leftovers are planted: a partial copy and its journal named like the program's
             // backup files, and mine.part, which is not shaped like them. After backup only
             // mine.part may remain among *.part* files.
             QVERIFY(QDir().mkpath(f.kept()));
             QVERIFY(QFile::copy(
                 f.backup(), f.kept() + QStringLiteral("/kolu-20260101-000000.mdb.Ab12Cd.part")));
             QFile journal(f.kept() +
                           QStringLiteral("/kolu-20260101-000000.mdb.Ab12Cd.part-journal"));
             QVERIFY(journal.open(QIODevice::WriteOnly));
             QFile mine(f.kept() + QStringLiteral("/mine.part"));
             QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("backup")}); }, Runner::Plain, 0,
         QStringLiteral("已备份"),
         [](const Folders& f) {
             QCOMPARE(QDir(f.kept()).entryList({QStringLiteral("*.part*")}, QDir::Files),
                      QStringList{QStringLiteral("mine.part")});
         },
         true},
        {"init makes an empty database file private",
         [](Folders& f) {
             // Leaves a zero-length kolu.mdb, readable by all (0644), with no journals; init must
             // keep it and make it 0600.
             for (const char* file : {"kolu.mdb-wal", "kolu.mdb-shm"})
                 QFile::remove(f.inData(file));
             QFile(f.db()).resize(0);
             setMode(f.db(), 0644);
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("init")}); }, Runner::Plain, 0,
         QStringLiteral("已就绪"), [](const Folders& f) { QCOMPARE(modeOf(f.db()), mode_t(0600)); },
         true},
        // check names what it finds; repair makes the search index again.
        {"check names a trigger of the live file",
         [](Folders& f) {
             // The same trigger the restore door refuses, now in the live file; check must exit 1
             // and name it.
             onFile(f.db(), {QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON open_session "
                                            "BEGIN UPDATE usertable SET 密码 = NULL; END")});
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("check")}); }, Runner::Plain, 1,
         QStringLiteral("触发器 evil")},
        {"check finds an emptied search index",
         [](Folders& f) {
             // The FTS5 delete-all command empties the index while the title rows stay, so check
             // counts the one invoice, 001, as missing.
             onFile(f.db(), {QStringLiteral(
                                "INSERT INTO title_search(title_search) VALUES ('delete-all')")});
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("check")}); }, Runner::Plain, 1,
         QStringLiteral("查找索引缺少 1 张发票")},
        {"check finds a damaged search index",
         [](Folders& f) {
             // Overwrites the index's stored blocks with zeros of the same length, so sizes stay
             // while content is gone.
             onFile(f.db(), {QStringLiteral("UPDATE title_search_data SET block = "
                                            "zeroblob(length(block)) WHERE id > 10")});
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("check")}); }, Runner::Plain, 1,
         QStringLiteral("查找索引")},
        {"repair makes the search index again after asking",
         [](Folders& f) {
             // Answers yes; afterwards a search for 001 finds it again and check exits 0.
             onFile(f.db(), {QStringLiteral(
                                "INSERT INTO title_search(title_search) VALUES ('delete-all')")});
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("repair")}); }, Runner::Plain, 0,
         QStringLiteral("已从发票重建"),
         [](const Folders& f) {
             QVERIFY(listed(f, QStringLiteral("001")).contains(QStringLiteral("\t001\t")));
             QCOMPARE(runProgram(dataDir(f, {QStringLiteral("check")}), Runner::Plain).exitCode, 0);
         },
         true, "y\n"},
        {"repair without consent changes nothing",
         [](Folders& f) {
             // Answers no: exit 1, dataMayChange false so the file stays identical, and a later
             // check still reports the index.
             onFile(f.db(), {QStringLiteral(
                                "INSERT INTO title_search(title_search) VALUES ('delete-all')")});
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("repair")}); }, Runner::Plain, 1,
         QStringLiteral("没有修复"),
         [](const Folders& f) {
             const Outcome check = runProgram(dataDir(f, {QStringLiteral("check")}), Runner::Plain);
             QVERIFY2(check.text.contains(QStringLiteral("查找索引")), qPrintable(check.text));
         },
         false, "n\n"},
        // Other programs' files are refused and left exactly as they were.
        {"another program's file of version 3 is not listed",
         [](Folders& f) { foreignDatabase(f, 3, 0); },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("list")}); }, Runner::Plain, 1,
         QStringLiteral("不是本程序的数据库文件")},
        {"another program's file of version 7 is not made ready",
         [](Folders& f) { foreignDatabase(f, 7, 0); },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("init")}); },
         Runner::Plain,
         1,
         QStringLiteral("不是本程序的数据库文件"),
         {},
         false,
         {},
         QStringLiteral("就绪")},
        {"another program's marked file is not checked",
         [](Folders& f) { foreignDatabase(f, 2, 0x12345678); },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("check")}); }, Runner::Plain, 1,
         QStringLiteral("其他程序")},
        {"our file from before the mark is upgraded",
         [](Folders& f) {
             // Same version 7 and id 0 as the foreign door above, yet this file holds our tables,
             // so init upgrades it rather than refusing it.
             onFile(f.db(), {QStringLiteral("PRAGMA application_id = 0"),
                             QStringLiteral("PRAGMA user_version = 7")});
         },
         [](const Folders& f) { return dataDir(f, {QStringLiteral("init")}); }, Runner::Plain, 0,
         QStringLiteral("已就绪"),
         [](const Folders& f) {
             QCOMPARE(runProgram(dataDir(f, {QStringLiteral("check")}), Runner::Plain).exitCode, 0);
         },
         true},
        // Outputs never replace the server settings.
        {"pdf over the server settings",
         [](Folders& f) {
             // Puts a settings file where the pdf output is aimed; with dataMayChange false the
             // snapshot proves it was not replaced.
             QFile ini(f.inData("server.ini"));
             QVERIFY(ini.open(QIODevice::WriteOnly));
             ini.write("[server]\nhost=192.0.2.1\n");
         },
         [](const Folders& f) {
             return dataDir(f, {QStringLiteral("print"), QStringLiteral("--layout"),
                                QStringLiteral("p108"), QStringLiteral("--sample"),
                                QStringLiteral("--pdf"), f.inData("server.ini")});
         },
         Runner::Plain, 1, QStringLiteral("服务器设置")},
        // Messages in the right words.
        {"import into a read-only database blames the database, not the workbook",
         [](Folders& f) {
             // The workbook lies in the out folder, which stays writable; only the data folder
             // (0555) and the database (0444) are read-only, so the message must blame the
             // database.
             QFile csv(f.inOut("买方.csv"));
             QVERIFY(csv.open(QIODevice::WriteOnly));
             csv.write("单位名称,纳税人识别号,地址电话,开户行及帐号\n甲,1,2,3\n");
             csv.close();
             // Unprivileged runner, because root passes permission checks and would write anyway.
             setMode(f.data, 0555);
             setMode(f.db(), 0444);
         },
         [](const Folders& f) {
             return dataDir(
                 f, {QStringLiteral("import"), QStringLiteral("buyers"), f.inOut("买方.csv")});
         },
         Runner::Unprivileged,
         1,
         QStringLiteral("只读"),
         {},
         false,
         {},
         QStringLiteral("无效的数据文件")},
        {"backup into a folder it may not write says so",
         [](Folders& f) {
             // A folder no one but root may write into; the backup must say so, not claim the
             // folder is missing.
             QVERIFY(QDir().mkpath(f.inOut("locked")));
             setMode(f.inOut("locked"), 0555);
         },
         [](const Folders& f) {
             return dataDir(f, {QStringLiteral("backup"), f.inOut("locked/b.mdb")});
         },
         Runner::Unprivileged,
         1,
         QStringLiteral("没有在文件夹"),
         {},
         true,
         {},
         QStringLiteral("不存在")},
    };
    // Same object on every call, so indices given out by doors_data stay valid in doors.
    return table;
}

} // namespace

// Each door gets its own copy of the filled folders, so rows cannot affect one another.
class ForeignFilesTest : public QObject {
    Q_OBJECT
    Folders filled_; // each door starts from a copy of these

private slots:
    void initTestCase();
    void doors_data();
    void doors();
};

// Builds the two folders with init, adds invoice 001 to the live one and B01 to B11 to a second
// one, then backs that one up into out/backup.mdb.
void ForeignFilesTest::initTestCase() {
    QVERIFY(filled_.root.isValid());
    QVERIFY(QDir().mkpath(filled_.out));
    const QString source = filled_.root.filePath(QStringLiteral("source"));
    for (const QString& folder : {filled_.data, source}) {
        const Outcome init = runProgram(
            {QStringLiteral("--data-dir"), folder, QStringLiteral("init")}, Runner::Plain);
        QVERIFY2(init.exitCode == 0, qPrintable(init.text));
    }
    {
        // Both Database objects close at the end of this block, before the backup command runs on
        // the source folder.
        Database live(filled_.data);
        SqlCommand::run(live.connection(),
                        QStringLiteral("INSERT INTO title (cid, 发票号码) VALUES (1, '001')"))
            .finish();
        Database other(source);
        for (int cid = 1; cid <= 11; ++cid)
            SqlCommand::run(other.connection(),
                            QStringLiteral("INSERT INTO title (cid, 发票号码) VALUES (?, ?)"),
                            {cid, QStringLiteral("B%1").arg(cid, 2, 10, QChar(u'0'))})
                .finish();
    }
    const Outcome backup = runProgram(
        {QStringLiteral("--data-dir"), source, QStringLiteral("backup"), filled_.backup()},
        Runner::Plain);
    QVERIFY2(backup.exitCode == 0, qPrintable(backup.text));
}

void ForeignFilesTest::doors_data() {
    // The row name is the door's name; the only data column is its index in the table.
    QTest::addColumn<int>("door");
    for (int i = 0; i < doorTable().size(); ++i)
        QTest::newRow(doorTable()[i].name) << i;
}

void ForeignFilesTest::doors() {
    QFETCH(int, door);
    const Door& d = doorTable()[door];
    // A fresh root per row. cp -a copies data and out into it with modes kept, so f.data and f.out
    // point at the copies.
    Folders f;
    QVERIFY(f.root.isValid());
    for (const QString& folder : {filled_.data, filled_.out})
        QVERIFY(QProcess::execute(QStringLiteral("cp"),
                                  {QStringLiteral("-a"), folder, f.root.path()}) == 0);
    // A failed QVERIFY inside setup returns only from the lambda, so the test must stop here
    // itself.
    d.setup(f);
    if (QTest::currentTestFailed())
        return;
    // When the tests run as root, the copied tree is passed to chownTree before an Unprivileged
    // run.
    if (d.runner == Runner::Unprivileged && geteuid() == 0)
        chownTree(f.root.path());

    // Taken after setup, so setup's own changes are the baseline the run is compared with.
    const QMap<QString, QByteArray> before = snapshot(f.data);
    const Outcome outcome = runProgram(d.arguments(f), d.runner, d.input);
    QVERIFY2(outcome.exitCode == d.exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(outcome.exitCode).arg(outcome.text)));
    QVERIFY2(outcome.text.contains(d.says), qPrintable(outcome.text));
    QVERIFY2(d.neverSays.isEmpty() || !outcome.text.contains(d.neverSays),
             qPrintable(outcome.text));
    // Setup may have left the folder 0555; it is reset before the comparison so that comparison's
    // failure still leaves the folder removable.
    setMode(f.data, 0700); // so the temporary folder can be removed
    if (!d.dataMayChange)
        QCOMPARE(snapshot(f.data), before);
    // Rows without an afterwards check leave the std::function empty, and it is skipped.
    if (d.afterwards)
        d.afterwards(f);
}

QTEST_MAIN(ForeignFilesTest)
#include "ForeignFilesTest.moc"
