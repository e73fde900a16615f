// Every command on a data folder whose disk is full or mounted read-only, on a small file system
// the test mounts: the answer names the disk, never a damaged file (a user told "damaged"
// restores an older backup and loses work), and once space is freed the file checks sound.

#include "Database.h"
#include "ProgramRun.h"
#include "SqlCommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

enum class Disk { Full, ReadOnly };

struct Door {
    const char* name;
    Disk disk;
    QStringList command; // after --data-dir
    int exitCode;
    QString says;
    QByteArray input = {};
};

const QString Damaged = QStringLiteral("已损坏");

// The commands that read and those that write, on each kind of disk.
const QList<Door>& doorTable() {
    static const QList<Door> table = {
        {"check on a full disk", Disk::Full, {QStringLiteral("check")}, 0, QStringLiteral("正常")},
        {"list on a full disk", Disk::Full, {QStringLiteral("list")}, 0, QStringLiteral("001")},
        {"passwd on a full disk",
         Disk::Full,
         {QStringLiteral("passwd"), QStringLiteral("A")},
         1,
         QStringLiteral("磁盘已满"),
         "secret\n"},
        {"import on a full disk",
         Disk::Full,
         {QStringLiteral("import"), QStringLiteral("buyers"), QStringLiteral("@/buyers.csv")},
         1,
         QStringLiteral("磁盘已满")},
        {"backup on a full disk",
         Disk::Full,
         {QStringLiteral("backup")},
         1,
         QStringLiteral("磁盘已满")},
        {"check on a read-only disk",
         Disk::ReadOnly,
         {QStringLiteral("check")},
         0,
         QStringLiteral("正常")},
        {"list on a read-only disk",
         Disk::ReadOnly,
         {QStringLiteral("list")},
         0,
         QStringLiteral("001")},
        {"passwd on a read-only disk",
         Disk::ReadOnly,
         {QStringLiteral("passwd"), QStringLiteral("A")},
         1,
         QStringLiteral("文件系统是只读的"),
         "secret\n"},
        {"import on a read-only disk",
         Disk::ReadOnly,
         {QStringLiteral("import"), QStringLiteral("buyers"), QStringLiteral("@/buyers.csv")},
         1,
         QStringLiteral("文件系统是只读的")},
        {"backup on a read-only disk",
         Disk::ReadOnly,
         {QStringLiteral("backup")},
         1,
         QStringLiteral("文件系统是只读的")},
    };
    return table;
}

bool run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Fills the file system under `folder` to the last byte.
void fill(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size())
        filler.flush();
    filler.close();
    while (filler.open(QIODevice::Append) && filler.write("x", 1) == 1 && filler.flush())
        filler.close();
}

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT
    QTemporaryDir work_;
    QString data_;  // made by init, one invoice; each door copies it onto its disk
    QString mount_; // where the small file system is mounted
    bool mounted_ = false;

    void unmount() {
        if (mounted_)
            run(QStringLiteral("umount"), {mount_});
        mounted_ = false;
    }

    QStringList argumentsFor(const Door& d, const QString& data) const {
        QStringList arguments = {QStringLiteral("--data-dir"), data};
        for (const QString& a : d.command)
            arguments << QString(a).replace(QStringLiteral("@"), work_.path());
        return arguments;
    }

    // Writes beyond 64 KB fail as on a full disk; the words may only say the disk failed.
    void limitedFileSize(const Door& d) {
        QTemporaryDir copy;
        QVERIFY(run(QStringLiteral("cp"), {QStringLiteral("-a"), data_, copy.path()}));
        const QString data = copy.filePath(QStringLiteral("data"));
        const Outcome outcome = runProgram(argumentsFor(d, data), Runner::SmallFileLimit, d.input);
        QVERIFY2(outcome.exitCode == d.exitCode && !outcome.text.contains(Damaged),
                 qPrintable(QStringLiteral("exit %1: %2").arg(outcome.exitCode).arg(outcome.text)));
        const Outcome check = runProgram(
            {QStringLiteral("--data-dir"), data, QStringLiteral("check")}, Runner::Plain);
        QVERIFY2(check.exitCode == 0, qPrintable(check.text));
    }

private slots:
    void initTestCase() {
        data_ = work_.filePath(QStringLiteral("data"));
        mount_ = work_.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(mount_));
        const Outcome init = runProgram(
            {QStringLiteral("--data-dir"), data_, QStringLiteral("init")}, Runner::Plain);
        QVERIFY2(init.exitCode == 0, qPrintable(init.text));
        Database db(data_);
        SqlCommand::run(db.connection(), QStringLiteral("INSERT INTO title (cid, 发票号码) "
                                                        "VALUES (1, '001')"))
            .finish();
        QFile csv(work_.filePath(QStringLiteral("buyers.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        QByteArray rows("单位名称,纳税人识别号,地址电话,开户行及帐号\n");
        for (int i = 0; i < 2000; ++i)
            rows += QStringLiteral("购货单位%1,%1,地址%1,银行%1\n").arg(i).toUtf8();
        csv.write(rows);
    }

    void cleanup() { unmount(); }

    void doors_data() {
        QTest::addColumn<int>("door");
        for (int i = 0; i < doorTable().size(); ++i)
            QTest::newRow(doorTable()[i].name) << i;
    }

    void doors() {
        QFETCH(int, door);
        const Door& d = doorTable()[door];
        // A tmpfs of its own needs the right to mount (root on the test machines); without it a
        // limit on the size of written files stands in for a full disk.
        mounted_ = run(QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=4m"), QStringLiteral("tmpfs"), mount_});
        if (!mounted_) {
            if (d.disk == Disk::ReadOnly)
                QSKIP("cannot mount a small file system here (needs root): read-only disk "
                      "not tested");
            qInfo("cannot mount a small file system here: a file-size limit stands in");
            limitedFileSize(d);
            return;
        }
        QVERIFY(run(QStringLiteral("cp"), {QStringLiteral("-a"), data_, mount_}));
        const QString data = mount_ + QStringLiteral("/data");
        if (d.disk == Disk::Full)
            fill(mount_);
        else
            QVERIFY(run(QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("remount,ro"), mount_}));

        const Outcome outcome = runProgram(argumentsFor(d, data), Runner::Plain, d.input);
        QVERIFY2(outcome.exitCode == d.exitCode && outcome.text.contains(d.says) &&
                     !outcome.text.contains(Damaged),
                 qPrintable(QStringLiteral("exit %1: %2").arg(outcome.exitCode).arg(outcome.text)));

        // With room again the file is sound: nothing was damaged.
        if (d.disk == Disk::Full)
            QVERIFY(QFile::remove(mount_ + QStringLiteral("/filler")));
        else
            QVERIFY(run(QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("remount,rw"), mount_}));
        const Outcome check = runProgram(
            {QStringLiteral("--data-dir"), data, QStringLiteral("check")}, Runner::Plain);
        QVERIFY2(check.exitCode == 0, qPrintable(check.text));
    }
};

QTEST_GUILESS_MAIN(FullDiskTest)
#include "FullDiskTest.moc"
