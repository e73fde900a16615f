/*
 * Turns a failed SQLite result code or a system error number on a database file into words for the
 * user, looking first at the file system under the file so that a full or read-only disk is named
 * as the cause. describe and ofErrno both fall back on ofFileSystem, which asks statvfs about the
 * folder holding the file; ofFolderForWriting first climbs to the nearest folder that exists. An
 * empty result means the code speaks of the statement or the content, and the caller keeps its own
 * words.
 */
#include "StorageProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// SQLite's primary result codes.
constexpr int Perm = 3;
constexpr int Busy = 5;
constexpr int Locked = 6;
constexpr int ReadOnly = 8;
constexpr int IoErr = 10;
constexpr int Corrupt = 11;
constexpr int Full = 13;
constexpr int CantOpen = 14;
constexpr int NotADatabase = 26;

// Less than this left is a full disk: the engine needs whole pages and a journal.
constexpr unsigned long long FullBelowBytes = 64 * 1024;

// Paths are shown to the user with the platform's own separators.
QString shown(const QString& file) {
    return QDir::toNativeSeparators(file);
}

QString fullDisk(const QString& file) {
    return QStringLiteral("磁盘已满：%1 所在的磁盘没有剩余空间，无法写入。请腾出磁盘空间后再试；"
                          "数据库文件本身没有损坏。")
        .arg(shown(file));
}

} // namespace

namespace StorageProblem {

QString ofFileSystem(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    // statvfs is asked about the containing folder, not the file, so a file that does not exist
    // yet still gets an answer; if statvfs fails, nothing is claimed and the result is empty.
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return {};
    if (fs.f_flag & ST_RDONLY)
        return QStringLiteral("%1 所在的文件系统是只读的（例如只读挂载的磁盘或光盘），"
                              "不能写入，修改不能保存。")
            .arg(shown(file));
    // Free space is the blocks left to ordinary users times the fragment size, widened before
    // multiplying so it cannot overflow; for example 10 blocks of 4096 bytes give 40960, under
    // 65536, so the disk counts as full.
    if (static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < FullBelowBytes)
        return fullDisk(file);
    return {};
}

QString ofFolderForWriting(const QString& folder) {
    // A folder that could not be made on a read-only or full disk: the disk is the reason.
    QString existing = QFileInfo(folder).absoluteFilePath();
    // Climbs one level at a time until a path exists or the root is reached, where absolutePath
    // gives back the path itself; for /a/b/c with only /a present the loop stops at /a.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    // A made-up file name inside the existing folder, so that ofFileSystem's absolutePath lands on
    // that folder itself.
    const QString fileSystem = ofFileSystem(QDir(existing).filePath(QStringLiteral("x")));
    if (!fileSystem.isEmpty())
        return fileSystem;
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("文件夹 %1 不存在。").arg(shown(folder));
    if (!info.isDir())
        return QStringLiteral("%1 不是文件夹。").arg(shown(folder));
    // Making a file needs both write permission on the folder and permission to search it.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("没有在文件夹 %1 中建立文件的权限。").arg(shown(folder));
    return {};
}

QString ofErrno(int error, const QString& file) {
    switch (error) {
    case ENOSPC:
    // An exceeded disk quota is told to the user the same way as a full disk.
    case EDQUOT:
        return fullDisk(file);
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT:
    // These errors may come from the folder rather than the file, so the folder's own reason
    // (missing, not a folder, no permission, file system) is given first, and a plain lack of
    // write permission on the file only when none is found.
    case ENOTDIR: {
        const QString folder = ofFolderForWriting(QFileInfo(file).absolutePath());
        if (!folder.isEmpty())
            return folder;
        return QStringLiteral("没有写入 %1 的权限。").arg(shown(file));
    }
    default:
        // Any other error gets the system's own text, decoded from the local 8-bit encoding.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool isDamage(int code) {
    // The low byte of an extended result code is its primary code, so every extended variant of
    // the corruption and not-a-database codes counts as damage.
    return (code & 0xff) == Corrupt || (code & 0xff) == NotADatabase;
}

QString describe(int code, const QString& file) {
    switch (code & 0xff) {
    case Busy:
    case Locked:
        return QStringLiteral("数据库正被其他程序使用，等了 10 秒仍未让出。"
                              "请稍后再试，或关闭正在使用 %1 的其他程序。")
            .arg(shown(file));
    case Full:
        return fullDisk(file);
    // A read-only result is put down to the file system when it is mounted read-only or full, and
    // otherwise to missing write permission on the file or its folder.
    case ReadOnly: {
        const QString fileSystem = ofFileSystem(file);
        return !fileSystem.isEmpty()
                   ? fileSystem
                   : QStringLiteral("数据库是只读打开的（没有写入 %1 或其文件夹的权限），"
                                    "修改不能保存。")
                         .arg(shown(file));
    }
    case Perm:
        return QStringLiteral("没有访问数据库文件 %1 的权限。").arg(shown(file));
    // I/O and open failures are checked in order: the file system, then a folder that has gone
    // away, then a general disk error that takes care not to call the file damaged.
    case IoErr:
    case CantOpen: {
        const QString fileSystem = ofFileSystem(file);
        if (!fileSystem.isEmpty())
            return fileSystem;
        if (!QFileInfo::exists(QFileInfo(file).absolutePath()))
            return QStringLiteral("数据库文件夹 %1 不存在（磁盘被拔出或文件夹被移走？）。")
                .arg(shown(QFileInfo(file).absolutePath()));
        return QStringLiteral("读写数据库文件 %1 时磁盘出错（输入输出错误或无法打开）。"
                              "文件本身不一定有损坏：请检查磁盘和权限后再试。")
            .arg(shown(file));
    }
    // Codes about the statement or the content, the damage codes among them, get no words here;
    // isDamage tells those apart.
    default:
        return {};
    }
}

} // namespace StorageProblem
