// Every door through which data comes in or goes out, driven through the real program: what it
// must answer, and that nothing changed that must not.

#include "Database.h"
#include "PrintLayout.h"
#include "ProgramRun.h"
#include "ReportLayout.h"
#include "SqlCommand.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <unistd.h>

namespace {

// A data folder made by `init` holding one invoice (cid 1, number 001), and a folder beside it
// for output files.
struct Folders {
    // `data` and `out` are only paths here. `data` is filled by `init` or by the copy in `doors`,
    // and `out` is made by `doors`.
    QTemporaryDir root;
    QString data = root.filePath(QStringLiteral("data"));
    QString out = root.filePath(QStringLiteral("out"));

    QString db() const { return data + QStringLiteral("/kolu.mdb"); }
    QString inData(const char* name) const { return data + u'/' + QLatin1String(name); }
    QString inOut(const char* name) const { return out + u'/' + QLatin1String(name); }

    // Each statement opens its own `Database` on the data folder and finishes the query before the
    // connection closes. So nothing stays open while the program under test runs.
    void sql(const QString& statement) const {
        Database database(data);
        SqlCommand::run(database.connection(), statement).finish();
    }
};

// Points every invoice's background picture at `path` and sets `是否打印格式` to 1 on every `title` row,
// so printing uses that picture.
void usePicture(const Folders& f, const QString& path) {
    f.sql(QStringLiteral("UPDATE fpdz SET fpdz = '%1'").arg(path));
    f.sql(QStringLiteral("UPDATE title SET 是否打印格式 = 1"));
}

// Arguments that print invoice cid 1 with layout p108 to the PDF at `pdf`. Several doors aim `pdf`
// at a file that must not be written.
QStringList printTo(const Folders& f, const QString& pdf) {
    return {QStringLiteral("--data-dir"),
            f.data,
            QStringLiteral("print"),
            QStringLiteral("--layout"),
            QStringLiteral("p108"),
            QStringLiteral("--cid"),
            QStringLiteral("1"),
            QStringLiteral("--pdf"),
            pdf};
}

QStringList command(const Folders& f, const QString& name) {
    return {QStringLiteral("--data-dir"), f.data, name};
}

// Imports buyers from `买方.csv` in the output folder, which each import door fills or replaces
// first.
QStringList importBuyers(const Folders& f) {
    return {QStringLiteral("--data-dir"), f.data, QStringLiteral("import"),
            QStringLiteral("buyers"), f.inOut("买方.csv")};
}

// An import refused before its first row: the program may have opened the database, but no
// buyer came in.
void noBuyers(const Folders& f) {
    // Runs after the program under test and counts rows in `购货单位`. Zero shows that no buyer came
    // in.
    Database database(f.data);
    QSqlQuery q =
        SqlCommand::run(database.connection(), QStringLiteral("SELECT count(*) FROM 购货单位"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

// Truncates any existing file and requires every byte to be written, so a short write fails the
// test rather than leaving a partial file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Asks to list from a server address only, with no data folder.
QStringList onServer(const char* url) {
    return {QStringLiteral("--server"), QString::fromUtf8(url), QStringLiteral("list")};
}

// Invoice 1 with a line of 100.00 + 17.00 whose header keeps `figures` (SQL) as its total.
void invoiceTotalling(const Folders& f, const char* figures, const char* capitals) {
    // `figures` and `capitals` go into the SQL as written, so callers pass `NULL` or a quoted
    // literal such as `'117.00'`.
    f.sql(QStringLiteral("INSERT INTO detail (cid, 货物应税名称, 金额, 税额) "
                         "VALUES (1, '货物', '100', '17')"));
    f.sql(QStringLiteral("UPDATE title SET 小写金额 = %1, 大写金额 = %2")
              .arg(QString::fromUtf8(figures), QString::fromUtf8(capitals)));
}

// One scenario: setup on a fresh copy of the data folder, the arguments to run, how to run the
// program, the exit code and text expected, and optional further checks.
struct Door {
    const char* name;
    std::function<void(Folders&)> setup;
    std::function<QStringList(const Folders&)> arguments;
    Runner runner;
    int exitCode;
    QString says;
    // What else must hold afterwards; the data folder is compared by the test itself unless the
    // door may change it.
    std::function<void(const Folders&)> afterwards = {};
    // Set when the door's own effect changes the data folder, such as new print settings or a
    // repair. The before/after snapshot comparison is then skipped.
    bool dataMayChange = false;
    // Fed to the program's standard input, for example a password or the answer to a prompt.
    QByteArray input = {};
    bool lockHeld = false; // another connection holds the write lock meanwhile
};

// Setup for doors whose only change is in their arguments.
void nothing(Folders&) {}

// server.ini with a password written somewhere in it: refused before any connection is tried.
Door passwordInSettings(const char* name, const QByteArray& lines) {
    // Each variant writes a `[server]` section pointing at port 1 on the local host and appends
    // `lines`. The password must be refused with exit 1 before any connection is tried.
    return {name,
            [lines](Folders& f) {
                writeFile(f.inData("server.ini"),
                          "[server]\nhost=127.0.0.1\nport=1\ndatabase=fapiao\n" + lines);
            },
            [](const Folders& f) { return command(f, QStringLiteral("list")); },
            Runner::Plain,
            1,
            QStringLiteral("含有密码")};
}

// Printing with a background picture that `make` puts in place; the print settings change.
Door pictureDoor(const char* name, void (*make)(const QString&), int exitCode, QString says) {
    // The picture is made in the output folder and set for every invoice. So the data may change,
    // and a PDF must exist exactly when the run exits 0.
    return {name,
            [make](Folders& f) {
                make(f.inOut("form.png"));
                usePicture(f, f.inOut("form.png"));
            },
            [](const Folders& f) { return printTo(f, f.inOut("invoice.pdf")); },
            Runner::Plain,
            exitCode,
            says,
            [exitCode](const Folders& f) {
                QCOMPARE(QFileInfo::exists(f.inOut("invoice.pdf")), exitCode == 0);
            },
            true};
}

// Built once on first use. `doors_data` hands out only indices, so the rows never copy the
// lambdas.
const QList<Door>& doorTable() {
    static const QList<Door> table = {
        // Output files never replace the data they were made from.
        {"pdf over the database", nothing, [](const Folders& f) { return printTo(f, f.db()); },
         Runner::Plain, 1, QStringLiteral("本程序自己的文件")},
        {"pdf over the write-ahead log", nothing,
         [](const Folders& f) { return printTo(f, f.inData("kolu.mdb-wal")); }, Runner::Plain, 1,
         QStringLiteral("本程序自己的文件"),
         [](const Folders& f) { QVERIFY(!QFile::exists(f.inData("kolu.mdb-wal"))); }},
        {"pdf over a layout", nothing,
         [](const Folders& f) { return printTo(f, f.inData("p108.fr3")); }, Runner::Plain, 1,
         QStringLiteral("本程序自己的文件")},
        {"pdf over a copy of the database elsewhere",
         [](Folders& f) { QFile::copy(f.db(), f.inOut("copy.mdb")); },
         [](const Folders& f) { return printTo(f, f.inOut("copy.mdb")); }, Runner::Plain, 1,
         QStringLiteral("是数据库文件")},
        {"pdf to a device", nothing,
         [](const Folders& f) { return printTo(f, QStringLiteral("/dev/full")); }, Runner::Plain, 1,
         QStringLiteral("不是普通文件")},
        // Write errors are failures and leave the previous file.
        {"pdf cut short by a full disk",
         [](Folders& f) {
             // 900 × 600 pixels of noise from a generator seeded with 9 give a large picture that
             // compresses poorly and is the same on every run. A second file, invoice.pdf, already
             // holds "earlier export" and must survive the failed write.
             usePicture(f, f.inOut("form.png"));
             QImage noise(900, 600, QImage::Format_RGB32);
             QRandomGenerator random(9);
             for (int y = 0; y < noise.height(); ++y)
                 for (int x = 0; x < noise.width(); ++x)
                     noise.setPixel(x, y, random.generate());
             noise.save(f.inOut("form.png"));
             QFile old(f.inOut("invoice.pdf"));
             old.open(QIODevice::WriteOnly);
             old.write("earlier export");
         },
         [](const Folders& f) { return printTo(f, f.inOut("invoice.pdf")); },
         Runner::SmallFileLimit, 1, QStringLiteral("磁盘可能已满"),
         [](const Folders& f) {
             // The earlier export is unchanged, and the output folder, hidden files included,
             // still holds exactly 2 files: form.png and invoice.pdf. No temporary file is left
             // behind.
             QFile old(f.inOut("invoice.pdf"));
             QVERIFY(old.open(QIODevice::ReadOnly));
             QCOMPARE(old.readAll(), QByteArray("earlier export"));
             QCOMPARE(QDir(f.out).entryList(QDir::Files | QDir::Hidden).size(), 2);
         }},
        {"layout without a page",
         [](Folders& f) {
             // An empty `ReportLayout` is saved in place of p108.fr3, so the layout the print asks
             // for has no page.
             ReportLayout empty;
             QFile::remove(f.inData("p108.fr3"));
             empty.SaveToFile(f.inData("p108.fr3"));
         },
         [](const Folders& f) { return printTo(f, f.inOut("invoice.pdf")); }, Runner::Plain, 1,
         QStringLiteral("没有可打印的页面"),
         [](const Folders& f) { QVERIFY(QDir(f.out).isEmpty()); }},
        // The data folder in the right words.
        {"read-only data folder still lists", [](Folders& f) { setMode(f.data, 0555); },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Unprivileged,
         0, QStringLiteral("001")},
        {"read-only data folder refuses a change",
         [](Folders& f) { setMode(f.data, 0555); },
         [](const Folders& f) {
             // A change, `passwd A`, with "secret" as input, must be refused because the folder is
             // read-only. The folder's unchanged snapshot shows nothing was written.
             return QStringList{QStringLiteral("--data-dir"), f.data, QStringLiteral("passwd"),
                                QStringLiteral("A")};
         },
         Runner::Unprivileged,
         1,
         QStringLiteral("只读"),
         {},
         false,
         "secret\n"},
        {"unreadable data folder", [](Folders& f) { setMode(f.data, 0300); },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Unprivileged,
         1, QStringLiteral("没有读取数据文件夹")},
        {"unreadable database", [](Folders& f) { setMode(f.db(), 0200); },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Unprivileged,
         1, QStringLiteral("没有读取数据库文件")},
        {"database is a pipe", [](Folders& f) { makeFifo(f.db()); },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Plain, 1,
         QStringLiteral("不是普通文件")},
        {"database held by another program",
         nothing,
         [](const Folders& f) {
             return QStringList{QStringLiteral("--data-dir"), f.data, QStringLiteral("passwd"),
                                QStringLiteral("A")};
         },
         Runner::Plain,
         1,
         QStringLiteral("数据库正被其他程序使用"),
         {},
         false,
         "secret\n",
         true},
        // Commands that look only look.
        {"check does not upgrade",
         [](Folders& f) {
             // Dropping `detail_cid` and setting `user_version` to 3 makes the database look
             // older. `check` must say it needs an upgrade, and the snapshot comparison shows it
             // did not perform one.
             f.sql(QStringLiteral("DROP INDEX detail_cid"));
             f.sql(QStringLiteral("PRAGMA user_version = 3"));
         },
         [](const Folders& f) { return command(f, QStringLiteral("check")); }, Runner::Plain, 1,
         QStringLiteral("需要升级")},
        {"check does not fill an empty file", [](Folders& f) { QFile(f.db()).resize(0); },
         [](const Folders& f) { return command(f, QStringLiteral("check")); }, Runner::Plain, 1,
         QStringLiteral("空文件")},
        {"mistyped folder is not made", nothing,
         [](const Folders& f) {
             // Two levels below the data folder. The run must fail, and even the first level,
             // `typo`, must not be created.
             return QStringList{QStringLiteral("--data-dir"), f.data + QStringLiteral("/typo/more"),
                                QStringLiteral("list")};
         },
         Runner::Plain, 1, QStringLiteral("不存在"),
         [](const Folders& f) { QVERIFY(!QFile::exists(f.inData("typo"))); }},
        {"data folder option without value", nothing,
         [](const Folders&) { return QStringList{QStringLiteral("--data-dir")}; }, Runner::Plain, 2,
         QStringLiteral("--data-dir")},
        // Money beyond its type is refused where it is read.
        {"amount beyond the money range listed",
         [](Folders& f) { f.sql(QStringLiteral("UPDATE title SET 小写金额 = 1000000000000000")); },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Plain, 1,
         QStringLiteral("小写金额")},
        {"amount beyond the money range printed",
         [](Folders& f) { f.sql(QStringLiteral("UPDATE title SET 小写金额 = 1000000000000000")); },
         [](const Folders& f) { return printTo(f, f.inOut("invoice.pdf")); }, Runner::Plain, 1,
         QStringLiteral("cid 为 1"), [](const Folders& f) { QVERIFY(QDir(f.out).isEmpty()); }},
        {"capitals beyond sixteen digits", nothing,
         [](const Folders&) {
             // Converts 1 followed by 16 zeros, a 17-digit number, to capitals. The run must fail
             // with exit 1 and name what would be dropped. No data folder is involved.
             return QStringList{QStringLiteral("capitals"), QStringLiteral("10000000000000000")};
         },
         Runner::Plain, 1, QStringLiteral("舍去")},
        // Pictures are read safely.
        pictureDoor("background picture is a pipe", makeFifo, 1, QStringLiteral("不是普通文件")),
        pictureDoor(
            "background picture links to an endless device",
            [](const QString& path) { QFile::link(QStringLiteral("/dev/zero"), path); }, 1,
            QStringLiteral("不是普通文件")),
        pictureDoor(
            "background picture with too many pixels",
            [](const QString& path) {
                // 10000 × 9000 = 90,000,000 pixels must be refused as too large. The 4960 × 7016
                // scan below, 34,799,360 pixels, must print.
                QImage huge(10000, 9000, QImage::Format_Mono);
                huge.fill(1);
                huge.save(path);
            },
            1, QStringLiteral("太大")),
        pictureDoor(
            "600-dpi scan of the form prints",
            [](const QString& path) {
                QImage scan(4960, 7016, QImage::Format_Grayscale8);
                scan.fill(200);
                scan.save(path);
            },
            0, QStringLiteral("已输出")),
        // What the program makes is private; what the user made keeps its mode.
        {"new data folder and database are private", [](Folders& f) { QDir().rmdir(f.out); },
         [](const Folders& f) {
             return QStringList{QStringLiteral("--data-dir"), f.out + QStringLiteral("/new/data"),
                                QStringLiteral("init")};
         },
         Runner::Plain, 0, QStringLiteral("已就绪"),
         [](const Folders& f) {
             // `f.out` was removed in setup, so the program makes it and every folder below it
             // with mode 0700 and the database with 0600.
             QCOMPARE(modeOf(f.out), mode_t(0700));
             QCOMPARE(modeOf(f.out + QStringLiteral("/new/data")), mode_t(0700));
             QCOMPARE(modeOf(f.out + QStringLiteral("/new/data/kolu.mdb")), mode_t(0600));
             // Opening the database creates its -wal and -shm files, which must be 0600 like the
             // database.
             Database open(f.out + QStringLiteral("/new/data"));
             QCOMPARE(modeOf(f.out + QStringLiteral("/new/data/kolu.mdb-wal")), mode_t(0600));
             QCOMPARE(modeOf(f.out + QStringLiteral("/new/data/kolu.mdb-shm")), mode_t(0600));
         }},
        // Workbooks are read only from plain files, and only what an import can hold.
        {"import from a pipe", [](Folders& f) { makeFifo(f.inOut("买方.csv")); }, importBuyers,
         Runner::Plain, 1, QStringLiteral("不是普通文件"), noBuyers, true},
        {"import from a link to an endless device",
         [](Folders& f) { QFile::link(QStringLiteral("/dev/zero"), f.inOut("买方.csv")); },
         importBuyers, Runner::Plain, 1, QStringLiteral("不是普通文件"), noBuyers, true},
        {"import with a NUL in a cell",
         [](Folders& f) {
             // The NUL sits in the second line of the file, the first after the header, in the
             // second column. It must be refused by that position before any buyer is stored.
             writeFile(f.inOut("买方.csv"),
                       QByteArray("单位名称,纳税人识别号\n甲,91") + '\0' + "110\n乙,92\n");
         },
         importBuyers, Runner::Plain, 1, QStringLiteral("第 2 行第 2 列"), noBuyers, true},
        // The server settings: no password anywhere, only plain files, TLS options checked.
        passwordInSettings("password in server.ini", "password=secret\n"),
        passwordInSettings("Password in server.ini", "Password=secret\n"),
        passwordInSettings("PASSWORD in another section", "[other]\nPASSWORD=secret\n"),
        passwordInSettings("password before any section", "[General]\npassword=secret\n"),
        {"server.ini is a pipe", [](Folders& f) { makeFifo(f.inData("server.ini")); },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Plain, 1,
         QStringLiteral("不是普通文件")},
        {"sslmode in server.ini not one of libpq's",
         [](Folders& f) {
             // `sslmode=always` must be refused, and the message must name `verify-full`.
             writeFile(f.inData("server.ini"),
                       "[server]\nhost=127.0.0.1\ndatabase=fapiao\nsslmode=always\n");
         },
         [](const Folders& f) { return command(f, QStringLiteral("list")); }, Runner::Plain, 1,
         QStringLiteral("verify-full")},
        {"password in the address", nothing,
         [](const Folders&) { return onServer("postgresql://kp@127.0.0.1:1/fapiao?password=x"); },
         Runner::Plain, 1, QStringLiteral("含有密码")},
        {"unknown option in the address", nothing,
         [](const Folders&) { return onServer("postgresql://kp@127.0.0.1:1/fapiao?ssl=true"); },
         Runner::Plain, 1, QStringLiteral("sslmode")},
        // Totals that differ from the lines are found, and mended only when the user says so.
        {"check finds totals that differ from the lines",
         [](Folders& f) { invoiceTotalling(f, "NULL", "NULL"); },
         [](const Folders& f) { return command(f, QStringLiteral("check")); }, Runner::Plain, 1,
         QStringLiteral("合计金额与明细不符")},
        {"check names wrong capitals beside right figures",
         [](Folders& f) { invoiceTotalling(f, "'117.00'", "'壹佰壹拾柒元'"); },
         [](const Folders& f) { return command(f, QStringLiteral("check")); }, Runner::Plain, 1,
         QStringLiteral("大写金额与明细不符：记录的是“壹佰壹拾柒元”，应为“壹佰壹拾柒圆整”")},
        {"check finds sound totals sound",
         [](Folders& f) { invoiceTotalling(f, "'117.00'", "'壹佰壹拾柒圆整'"); },
         [](const Folders& f) { return command(f, QStringLiteral("check")); }, Runner::Plain, 0,
         QStringLiteral("正常")},
        {"repair asks first",
         [](Folders& f) { invoiceTotalling(f, "NULL", "NULL"); },
         [](const Folders& f) { return command(f, QStringLiteral("repair")); },
         Runner::Plain,
         1,
         QStringLiteral("没有修复"),
         {},
         false,
         "n\n"},
        {"repair mends on yes", [](Folders& f) { invoiceTotalling(f, "NULL", "NULL"); },
         [](const Folders& f) { return command(f, QStringLiteral("repair")); }, Runner::Plain, 0,
         QStringLiteral("重新计算 1 张发票"),
         [](const Folders& f) {
             // After the repair, a separate `check` run must succeed, so the mended totals match
             // their lines.
             const Outcome check = runProgram(command(f, QStringLiteral("check")), Runner::Plain);
             QVERIFY2(check.exitCode == 0, qPrintable(check.text));
         },
         true, "y\n"},
        {"existing folder keeps its mode", [](Folders& f) { setMode(f.out, 0755); },
         [](const Folders& f) {
             // `init` on a folder the user made with 0755 must leave that mode as it is.
             return QStringList{QStringLiteral("--data-dir"), f.out, QStringLiteral("init")};
         },
         Runner::Plain, 0, QStringLiteral("已就绪"),
         [](const Folders& f) { QCOMPARE(modeOf(f.out), mode_t(0755)); }},
    };
    return table;
}

} // namespace

class DataSafetyTest : public QObject {
    Q_OBJECT
    Folders filled_; // made by `init` once; each door starts from a copy

private slots:
    void initTestCase();
    void doors_data();
    void doors();
};

// Runs `init` once, then adds invoice cid 1, numbered 001, totalling 117.00 with `是否打印格式` 0. Every
// door starts from a copy of this folder.
void DataSafetyTest::initTestCase() {
    QVERIFY(filled_.root.isValid());
    const Outcome init = runProgram(
        {QStringLiteral("--data-dir"), filled_.data, QStringLiteral("init")}, Runner::Plain);
    QVERIFY2(init.exitCode == 0, qPrintable(init.text));
    filled_.sql(QStringLiteral("INSERT INTO title (cid, 发票号码, 小写金额, 是否打印格式) "
                               "VALUES (1, '001', '117.00', 0)"));
}

// Each row is named after its door and carries the door's index into `doorTable`.
void DataSafetyTest::doors_data() {
    QTest::addColumn<int>("door");
    for (int i = 0; i < doorTable().size(); ++i)
        QTest::newRow(doorTable()[i].name) << i;
}

// Order matters: copy the filled folder, run the door's setup, take the snapshot, take the lock if
// asked, run the program, release the lock, then check the results. A snapshot taken before setup
// would count the setup's own changes as the program's.
void DataSafetyTest::doors() {
    QFETCH(int, door);
    const Door& d = doorTable()[door];
    Folders f;
    QVERIFY(f.root.isValid());
    QVERIFY(QDir().mkpath(f.out));
    // A copy with modes and all, as the program left it.
    QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), filled_.data, f.data}) ==
            0);
    d.setup(f);
    // `geteuid() == 0` means the test runs as root, and then the whole temporary tree goes through
    // `chownTree` before an `Unprivileged` run.
    if (d.runner == Runner::Unprivileged && geteuid() == 0)
        chownTree(f.root.path());

    const QMap<QString, QByteArray> before = snapshot(f.data);
    std::unique_ptr<QSqlDatabase> holder;
    if (d.lockHeld) {
        // A second SQLite connection named after the door. `BEGIN IMMEDIATE` takes the database's
        // write lock and keeps it while the program runs.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d.name);
        other.setDatabaseName(f.db());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        holder = std::make_unique<QSqlDatabase>(other);
    }
    const Outcome outcome = runProgram(d.arguments(f), d.runner, d.input);
    // The transaction is rolled back and the connection closed. The last `QSqlDatabase` copy is
    // destroyed before `removeDatabase`, because Qt cannot fully remove a connection that is still
    // referenced.
    if (holder) {
        QSqlQuery(*holder).exec(QStringLiteral("ROLLBACK"));
        holder->close();
        holder.reset();
        QSqlDatabase::removeDatabase(d.name);
    }
    QVERIFY2(outcome.exitCode == d.exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(outcome.exitCode).arg(outcome.text)));
    QVERIFY2(outcome.text.contains(d.says), qPrintable(outcome.text));
    // Unless the door may change data, every file in the data folder must be byte-for-byte as it
    // was before the run.
    if (!d.dataMayChange)
        QCOMPARE(snapshot(f.data), before);
    if (d.afterwards)
        d.afterwards(f);
    setMode(f.data, 0700); // so the temporary folder can be removed
}

QTEST_MAIN(DataSafetyTest)
#include "DataSafetyTest.moc"
