#include "DatabaseBackup.h"

#include "DatabaseFile.h"
#include "DbError.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "SafeOutputFile.h"
#include "SchemaDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QThread>
#include <sqlite3.h>

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// One raw connection of the engine, closed when it goes out of scope.
class Connection {
public:
    Connection(const QString& path, int flags) {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(shown(path), error()));
        // Indexes sort names in pinyin order; checking them needs that order.
        PinyinCollation::install(db_);
    }
    ~Connection() { sqlite3_close_v2(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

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
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("无法写入 %1：%2").arg(shown(target), sqlite3_errstr(rc)));
}

// A new empty file of a name nobody else uses, beside `target` so the rename stays on one file
// system; an existing file of the user's is never taken over or removed.
QString reserveBeside(const QString& target) {
    QTemporaryFile partial(target + QStringLiteral(".XXXXXX.part"));
    partial.setAutoRemove(false);
    if (!partial.open())
        throw DbError(QStringLiteral("无法写入 %1：%2").arg(shown(target), partial.errorString()));
    return partial.fileName();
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

void copyTo(const QSqlDatabase& source, const QString& target) {
    const QString refused = SafeOutputFile::refusal(target);
    if (!refused.isEmpty())
        throw DbError(refused);
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("文件 %1 已经存在，不会覆盖它。").arg(shown(target)));
    const QString partial = reserveBeside(target);
    try {
        {
            Connection copy(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyPages(handleOf(source), copy.handle(), target);
            // One self-contained file, readable without a write-ahead log beside it.
            if (!copy.exec("PRAGMA journal_mode = DELETE"))
                throw DbError(QStringLiteral("无法写入 %1：%2").arg(shown(target), copy.error()));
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

bool restore(const QString& backup, const QString& live, const QString& keepAs) {
    checkCopy(backup);
    Connection current(live, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Held until the end: nobody else may read or write while the content is replaced.
    if (!current.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"))
        throw DbError(QStringLiteral("数据库文件 %1 正被本程序的另一个窗口或其他程序使用，"
                                     "请先关闭它们再恢复。")
                          .arg(shown(live)));
    const bool keep = !current.column("select name from sqlite_master").isEmpty();
    if (keep) {
        if (QFileInfo::exists(keepAs))
            throw DbError(QStringLiteral("文件 %1 已经存在，不会覆盖它。").arg(shown(keepAs)));
        Connection kept(keepAs, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyPages(current.handle(), kept.handle(), keepAs);
        kept.exec("PRAGMA journal_mode = DELETE");
        QFile::setPermissions(keepAs, QFile::ReadOwner | QFile::WriteOwner);
    }
    Connection from(backup, SQLITE_OPEN_READONLY);
    copyPages(from.handle(), current.handle(), live);
    return keep;
}

} // namespace DatabaseBackup
