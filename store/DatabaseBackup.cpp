#include "DatabaseBackup.h"

#include "ConnectionDescription.h"
#include "Database.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "SafeOutputFile.h"
#include "SchemaDefinition.h"
#include "StorageProblem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString PartSuffix = QStringLiteral(".part");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// One raw connection of the engine, closed when it goes out of scope.
class Connection {
public:
    Connection(const QString& path, int flags) : path_(path) {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK)
            throw failure(QStringLiteral("无法打开数据库文件 %1：%2").arg(shown(path), error()));
        // Indexes sort names in pinyin order; checking them needs that order.
        PinyinCollation::install(db_);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }
    // The last failure in the user's words: the disk's or the file system's when it is one of
    // theirs, else `otherwise`.
    DbError failure(const QString& otherwise) const {
        const QString storage = StorageProblem::describe(sqlite3_extended_errcode(db_), path_);
        return DbError(storage.isEmpty() ? otherwise : storage);
    }

    // Runs statements that return nothing; false when the engine refuses them.
    bool exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // The first column of every row of `sql`.
    QStringList column(const char* sql) const {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw DbError(error());
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    }

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (db.driverName() != u"QSQLITE" || !v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("只有本机的数据库文件可以这样备份。"));
    return *static_cast<sqlite3* const*>(v.constData());
}

// Copies every page of `from` into `to` in batches; a writer holding the lock makes it wait
// and retry, and a change of the source by another connection starts the copy over.
void copyPages(sqlite3* from, sqlite3* to, const QString& target) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QStringLiteral("无法写入 %1：%2")
                          .arg(shown(target), QString::fromUtf8(sqlite3_errmsg(to))));
    int rc = SQLITE_OK;
    int waits = 0; // the same ten seconds a write waits for another's lock
    while (rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < 500)) {
        if (rc != SQLITE_OK)
            QThread::msleep(20);
        rc = sqlite3_backup_step(backup, 512);
    }
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw DbError(
            QStringLiteral("数据库一直被占用，无法复制到 %1，请稍后再试。").arg(shown(target)));
    if (rc != SQLITE_DONE) {
        const QString storage = StorageProblem::describe(rc, target);
        throw DbError(storage.isEmpty()
                          ? QStringLiteral("无法写入 %1：%2").arg(shown(target), sqlite3_errstr(rc))
                          : storage);
    }
}

// A new empty file, readable by its owner only, of a name nobody else uses, beside `target` so
// the rename stays on one file system; an existing file of the user's is never taken over or
// removed. It stays locked while the copy is made in it: a clean-up takes only what a killed
// backup left.
QString reserveBeside(const QString& target, QTemporaryFile& partial) {
    partial.setFileTemplate(target + QStringLiteral(".XXXXXX") + PartSuffix);
    partial.setAutoRemove(false);
    if (!partial.open()) {
        const QString why = StorageProblem::ofFolderForWriting(QFileInfo(target).absolutePath());
        throw DbError(QStringLiteral("无法写入 %1：%2")
                          .arg(shown(target), why.isEmpty() ? partial.errorString() : why));
    }
    ::flock(partial.handle(), LOCK_EX);
    return partial.fileName();
}

// The copy a killed backup was making in `path` (with the engine's journals beside it).
bool isLeftover(const QString& path) {
    static const QRegularExpression name(QStringLiteral("\\.[A-Za-z0-9]{6}\\.part$"));
    if (!name.match(path).hasMatch())
        return false;
    const DatabaseFile::Kind kind = DatabaseFile::classify(path);
    if (kind != DatabaseFile::Kind::SQLite && kind != DatabaseFile::Kind::Empty &&
        kind != DatabaseFile::Kind::Missing)
        return false;
    QFile partial(path);
    return !partial.open(QIODevice::ReadOnly) || ::flock(partial.handle(), LOCK_EX | LOCK_NB) == 0;
}

// Names of one file, links and all: restoring the live file onto itself is refused at once.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The live path holds a database (or is empty or missing, then made private): anything else
// there is the user's and never overwritten.
void requireDatabaseOrNothing(const QString& live) {
    const DatabaseFile::Kind kind = DatabaseFile::classify(live);
    if (kind == DatabaseFile::Kind::Missing)
        DatabaseFile::createPrivate(live);
    else if (kind != DatabaseFile::Kind::SQLite && kind != DatabaseFile::Kind::Empty)
        throw DbError(DatabaseFile::problem(kind, live) + QStringLiteral("恢复不会覆盖它。"));
}

// `path`, or `path` with "-2", "-3" … before its suffix when that name is taken, made empty
// and readable by its owner only before anything is written into it.
QString createPrivateUnique(const QString& path) {
    const QFileInfo info(path);
    // The folder of kept copies is as private as they are.
    if (!info.dir().exists() && QDir().mkpath(info.absolutePath()))
        QFile::setPermissions(info.absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? path
                                         : info.dir().filePath(QStringLiteral("%1-%2.%3")
                                                                   .arg(info.completeBaseName())
                                                                   .arg(n)
                                                                   .arg(info.suffix()));
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        if (errno != EEXIST)
            throw DbError(QStringLiteral("无法建立文件 %1：%2")
                              .arg(shown(candidate), StorageProblem::ofErrno(errno, candidate)));
    }
    throw DbError(QStringLiteral("文件 %1 已经存在，不会覆盖它。").arg(shown(path)));
}

void removeWithSidecars(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

namespace DatabaseBackup {

void checkCopy(const QString& file) {
    const DatabaseFile::Kind kind = DatabaseFile::classify(file);
    if (kind == DatabaseFile::Kind::Missing)
        throw DbError(QStringLiteral("找不到备份文件 %1。").arg(shown(file)));
    const QString problem = DatabaseFile::problem(kind, file);
    if (!problem.isEmpty())
        throw DbError(problem);
    if (kind != DatabaseFile::Kind::SQLite)
        throw DbError(QStringLiteral("文件 %1 不是本程序的数据库备份。").arg(shown(file)));
    Connection copy(file, SQLITE_OPEN_READONLY);
    const QStringList integrity = copy.column("PRAGMA integrity_check");
    if (integrity != QStringList{QStringLiteral("ok")})
        throw DbError(QStringLiteral("备份文件 %1 已损坏：%2")
                          .arg(shown(file), integrity.mid(0, 3).join(QStringLiteral("；"))));
    const int version = copy.column("PRAGMA user_version").value(0).toInt();
    if (version > Migrations::latestVersion())
        throw DbError(
            QStringLiteral("备份文件 %1 由较新版本的程序建立，本程序不能使用。").arg(shown(file)));
    const QStringList tables = copy.column("select name from sqlite_master where type = 'table'");
    for (const TableDefinition& table : SchemaDefinition::tables())
        if (version < 1 || !tables.contains(table.name))
            throw DbError(QStringLiteral("文件 %1 不是本程序的数据库备份（缺少表 %2）。")
                              .arg(shown(file), table.name));
}

void removeLeftovers(const QString& folder, const QString& namePrefix) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({namePrefix + u'*' + PartSuffix + u'*'}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        const QString partial = path.left(path.lastIndexOf(PartSuffix) + PartSuffix.size());
        if (isLeftover(partial))
            QFile::remove(path);
    }
}

void copyTo(const QSqlDatabase& source, const QString& target) {
    const QString refused = SafeOutputFile::refusal(target);
    if (!refused.isEmpty())
        throw DbError(refused);
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("文件 %1 已经存在，不会覆盖它。").arg(shown(target)));
    removeLeftovers(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
    QTemporaryFile lock;
    const QString partial = reserveBeside(target, lock);
    try {
        {
            Connection copy(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyPages(handleOf(source), copy.handle(), target);
            // One self-contained file, readable without a write-ahead log beside it.
            if (!copy.exec("PRAGMA journal_mode = DELETE"))
                throw copy.failure(
                    QStringLiteral("无法写入 %1：%2").arg(shown(target), copy.error()));
        }
        QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
        checkCopy(partial);
        if (!QFile::rename(partial, target))
            throw DbError(QStringLiteral("无法建立文件 %1。").arg(shown(target)));
    } catch (...) {
        removeWithSidecars(partial);
        throw;
    }
}

void checkRestorable(const QString& file) {
    checkCopy(file);
    const Database copy(ConnectionDescription::forFile(file), Database::Creation::ReadOnly);
    const QStringList faults = copy.restoreFaults();
    if (!faults.isEmpty())
        throw DbError(QStringLiteral("备份文件 %1 不能恢复：它的数据结构与本程序的不同，"
                                     "现在的数据没有被改动。\n%2")
                          .arg(shown(file), faults.mid(0, 8).join(u'\n')));
}

QString restore(const QString& backup, const QString& live, const QString& keepAs) {
    if (sameFile(backup, live))
        throw DbError(QStringLiteral("%1 就是正在使用的数据库文件本身，不能把它恢复到自己上面。"
                                     "请选择“备份”文件夹中的备份文件。")
                          .arg(shown(backup)));
    checkRestorable(backup);
    requireDatabaseOrNothing(live);
    Connection current(live, SQLITE_OPEN_READWRITE);
    // Held until the end: nobody else may read or write while the content is replaced.
    if (!current.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"))
        throw current.failure(QStringLiteral("数据库文件 %1 正被本程序的另一个窗口或其他程序使用，"
                                             "请先关闭它们再恢复。")
                                  .arg(shown(live)));
    QString kept;
    if (!current.column("select name from sqlite_master").isEmpty()) {
        kept = createPrivateUnique(keepAs);
        Connection copy(kept, SQLITE_OPEN_READWRITE);
        copyPages(current.handle(), copy.handle(), kept);
        copy.exec("PRAGMA journal_mode = DELETE");
    }
    // A write-ahead log cannot take pages of another size: the backup's page size goes in
    // through the rollback journal, which keeps the swap one transaction all the same.
    if (!current.exec("PRAGMA journal_mode = DELETE"))
        throw current.failure(
            QStringLiteral("无法恢复到 %1：%2").arg(shown(live), current.error()));
    Connection from(backup, SQLITE_OPEN_READONLY);
    copyPages(from.handle(), current.handle(), live);
    return kept;
}

} // namespace DatabaseBackup
