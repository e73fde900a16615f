/*
 * Judges what lies at the database path before anything opens it: stat and lstat tell a missing
 * file from a dangling link, a folder or a pipe, and only a regular readable file is opened to
 * read its header. The header sorts the file as SQLite, Access or foreign, and problem() turns
 * that kind into the user's message. Folder and write checks use access() for this user, and
 * createPrivate() makes a new owner-only file without touching an existing one.
 */
#include "DatabaseFile.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// access() checks the real user's rights, including search permission on every parent folder.
bool mayAccess(const QString& path, int mode) {
    return ::access(native(path).constData(), mode) == 0;
}

} // namespace

DatabaseFile::Kind DatabaseFile::classify(const QString& path) {
    struct stat st {};
    // stat() follows links, so a link to a missing file fails here too.
    if (::stat(native(path).constData(), &st) != 0) {
        // EACCES means a parent folder may not be searched, so the file's existence is unknown.
        if (errno == EACCES)
            return Kind::NoReadPermission;
        struct stat link {};
        // lstat() succeeding where stat() failed means a link whose target is gone.
        return ::lstat(native(path).constData(), &link) == 0 ? Kind::Unreadable : Kind::Missing;
    }
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    // Checked before opening, because opening a pipe for reading can block until a writer comes.
    if (!S_ISREG(st.st_mode))
        return Kind::NotRegular;
    if (!mayAccess(path, R_OK))
        return Kind::NoReadPermission;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::Unreadable;
    // The SQLite header is 100 bytes; a nonempty file shorter than a known prefix ends up Foreign.
    return classifyHeader(file.read(100));
}

DatabaseFile::Kind DatabaseFile::classifyHeader(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return Kind::Empty;
    if (bytes.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Kind::SQLite;
    const QByteArray jetMagic("\0\1\0\0", 4);
    if (bytes.startsWith(jetMagic + "Standard Jet DB"))
        return Kind::AccessJet;
    if (bytes.startsWith(jetMagic + "Standard ACE DB"))
        return Kind::AccessAce;
    return Kind::Foreign;
}

QString DatabaseFile::problem(Kind kind, const QString& path) {
    const QString file = QDir::toNativeSeparators(path);
    switch (kind) {
    case Kind::AccessJet:
    case Kind::AccessAce:
        return QStringLiteral("数据库文件 %1 是 Access 格式的文件，本程序不能直接使用它。"
                              "文件没有被改动。")
            .arg(file);
    case Kind::Folder:
        return QStringLiteral("%1 是一个文件夹，不是数据库文件。").arg(file);
    case Kind::NotRegular:
        return QStringLiteral("%1 不是普通文件（而是管道、设备等），不能作为数据库文件。")
            .arg(file);
    case Kind::NoReadPermission:
        return QStringLiteral("没有读取数据库文件 %1 的权限。").arg(file);
    case Kind::Unreadable:
        return QStringLiteral("数据库文件 %1 无法读取（链接指向的文件不存在或无法打开）。")
            .arg(file);
    case Kind::Foreign:
        return QStringLiteral("文件 %1 不是本程序的数据库文件。文件没有被改动。").arg(file);
    // Missing, Empty and SQLite need no message.
    default:
        return {};
    }
}

QString DatabaseFile::folderProblem(const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    struct stat st {};
    if (::stat(native(folder).constData(), &st) != 0)
        return errno == EACCES
                   ? QStringLiteral("没有权限进入数据文件夹 %1（它的上级文件夹不允许访问）。")
                         .arg(shown)
                   : QStringLiteral("数据库文件夹 %1 不存在。").arg(shown);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 不是文件夹。").arg(shown);
    // Listing needs read permission, and entering needs search permission.
    if (!mayAccess(folder, R_OK | X_OK))
        return QStringLiteral("没有读取数据文件夹 %1 的权限。").arg(shown);
    return {};
}

bool DatabaseFile::isWritable(const QString& path) {
    // The folder must allow writing so the engine can create its -wal and -shm files there.
    if (!mayAccess(QFileInfo(path).absolutePath(), W_OK | X_OK))
        return false;
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        if (QFileInfo::exists(file) && !mayAccess(file, W_OK))
            return false;
    return true;
}

void DatabaseFile::createPrivate(const QString& path) {
    // O_EXCL never truncates or re-modes an existing file; the umask can only narrow 0600.
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST) // another program made it meanwhile: that one is used
        throw DbError(
            QStringLiteral("无法建立数据库文件 %1：%2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(errno))));
}
