/*
 * Runs the built program in a child process under one of three Runner setups and collects its
 * merged output and exit code, with minute-long limits on start and finish. It also offers file
 * helpers for tests that compare a data folder before and after a run. When the test runs as root,
 * Unprivileged runs drop to the nobody user and group in the child before exec, and programFor
 * supplies them a world-readable copy of the executable and its module. chownTree hands a test
 * folder over to that user. SmallFileLimit caps the size of written files.
 */
#include "ProgramRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The program file as `nobody` can start it: a build folder may lie where only its owner can
// enter (a clone in root's home folder), so the unprivileged runs use a copy, with the windows'
// module beside it, in a folder everyone can read. Empty when the copy cannot be made.
static QString programFor(Runner runner) {
    // The copy is needed only when root starts an unprivileged run; every other case starts the
    // built file in place.
    if (runner != Runner::Unprivileged || geteuid() != 0)
        return QStringLiteral(FAPIAO_EXECUTABLE);
    // Function statics: the folder and the copy are made once per test process and shared by all
    // later calls; the temporary folder is removed when the process ends.
    static QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/fapiao-program-XXXXXX"));
    // The lambda runs once, so a failed copy yields an empty path for every later unprivileged
    // run, which runProgram reports.
    static const QString copy = [] {
        // These flags add up to mode 0755: the owner has full rights, and the group and others may
        // read and execute.
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                              QFile::ExeOther;
        if (!shared.isValid() || !QFile::setPermissions(shared.path(), everyone))
            return QString();
        for (const QString& original :
             {QStringLiteral(FAPIAO_EXECUTABLE), QStringLiteral(FAPIAO_PROGRAM_MODULE)}) {
            const QString path = shared.filePath(QFileInfo(original).fileName());
            if (!QFile::copy(original, path) || !QFile::setPermissions(path, everyone))
                return QString();
        }
        return shared.filePath(QFileInfo(QStringLiteral(FAPIAO_EXECUTABLE)).fileName());
    }();
    return copy;
}

Outcome runProgram(const QStringList& arguments, Runner runner, const QByteArray& input) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([runner] {
        if (runner == Runner::Unprivileged && geteuid() == 0) {
            // The order matters: supplementary groups and the group id must be dropped while the
            // process is still root, because after setuid it can no longer change them.
            setgroups(0, nullptr);
            (void)setgid(Nobody);
            (void)setuid(Nobody);
        }
        if (runner == Runner::SmallFileLimit) {
            // A file system with 64 KB left: writes beyond fail instead of killing the program.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    const QString program = programFor(runner);
    if (program.isEmpty())
        return {-1, QStringLiteral("could not copy the program where nobody can start it")};
    process.start(program, arguments);
    // 60000 ms, a full minute, is allowed for start and again for finish.
    if (!process.waitForStarted(60000))
        return {-1, QStringLiteral("could not start %1: %2").arg(program, process.errorString())};
    process.write(input);
    process.closeWriteChannel();
    // After a timeout the child is killed and then waited for, so that it is reaped before the
    // QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QStringLiteral("did not finish (hangs)")};
    }
    // A crash reports -1, the same code as a failure to start or finish.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral("-shm")))
            continue;
        struct stat st {};
        lstat(QFile::encodeName(path).constData(), &st);
        // The mode is written in octal, so file type and permission changes both alter the entry;
        // directories and other non-regular entries carry their mode only.
        QByteArray entry = QByteArray::number(st.st_mode, 8);
        QFile file(path);
        // Only regular files are opened and hashed; the S_ISREG test comes first, so a FIFO is
        // never opened, which could block.
        if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly))
            entry += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        // Keys are relative to the folder, so snapshots of two different folders with the same
        // layout compare equal.
        files.insert(QDir(folder).relativeFilePath(path), entry);
    }
    return files;
}

void chownTree(const QString& folder) {
    (void)chown(QFile::encodeName(folder).constData(), Nobody, Nobody);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        (void)lchown(QFile::encodeName(it.next()).constData(), Nobody, Nobody);
}

void setMode(const QString& path, mode_t mode) {
    chmod(QFile::encodeName(path).constData(), mode);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
    return st.st_mode & 07777;
}

void makeFifo(const QString& path) {
    // mkfifo fails when the path already exists, so any old file there is removed first.
    QFile::remove(path);
    mkfifo(QFile::encodeName(path).constData(), 0600);
}
