/*
 * Opens a store, either a local SQLite file or a PostgreSQL server database, checks that it
 * belongs to this program before anything is written, and reports how its structure differs from
 * the expected one. The constructor picks openServer or openSqlite by driver name. Each adds a
 * uniquely named Qt connection and opens it, then runs verifyOurs, then, unless the store is
 * read-only, prepares it for writing. Any failure after the connection exists goes through fail(),
 * so no named connection outlives a failed open. version_ is read once in verifyOurs and raised by
 * migrate; session_ and earlierSessions_ track this run's row in open_session.
 */
#include "Database.h"

#include "ColumnCatalog.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "SafeOutputFile.h"
#include "SchemaAudit.h"
#include "SchemaDefinition.h"
#include "ServerRights.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "StorageProblem.h"
#include "WriteTransaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <atomic>

namespace {

// Each Database gets its own connection name, so several objects in one process never replace each
// other's QSqlDatabase entry; the atomic counter keeps names distinct across threads, e.g. the
// first call gives "fapiao-db-1".
QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("fapiao-db-%1").arg(++counter);
}

// Chinese label of the expected column type, used only in tableFaults messages; AutoNumber reads
// as integer, and every type not listed falls through to text.
QString typeLabel(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        return QStringLiteral("整数");
    case ColumnType::Double:
        return QStringLiteral("浮点数");
    case ColumnType::Currency:
        return QStringLiteral("货币");
    case ColumnType::YesNo:
        return QStringLiteral("是/否");
    case ColumnType::Date:
        return QStringLiteral("日期");
    default:
        return QStringLiteral("文本");
    }
}

// Integer and AutoNumber count as one type when declared columns are compared, so a key column
// that reads back as plain integer is not reported as a fault.
ColumnType comparable(ColumnType type) {
    return type == ColumnType::AutoNumber ? ColumnType::Integer : type;
}

} // namespace

Database::Database(const QString& dataFolder, Creation creation)
    : Database(ConnectionDescription::forFolder(dataFolder), creation) {}

// Only the driver name "QPSQL" takes the server path; every other driver is opened as a local
// file.
Database::Database(const ConnectionDescription& description, Creation creation) {
    const ConnectionDescription::SqlSettings settings = description.sqlSettings();
    if (settings.driver == u"QPSQL")
        openServer(settings, creation);
    else
        openSqlite(settings, creation);
}

// The open mark is deleted first, while the connection still works; the inner block destroys the
// QSqlDatabase handle before removeDatabase, which Qt expects no live handle to hold.
Database::~Database() {
    markClosed();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

// Called only once the connection has been added; closing and removing it before throwing means a
// failed open leaves no named connection behind. It never returns.
void Database::fail(const QString& message) {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    throw DbError(message);
}

// Every check before addDatabase throws directly, since no connection exists yet to clean up.
void Database::openSqlite(const ConnectionDescription::SqlSettings& settings, Creation creation) {
    filePath_ = settings.databaseName;
    const QString shown = QDir::toNativeSeparators(filePath_);
    const QString folder = QFileInfo(filePath_).absolutePath();
    const QString folderProblem = DatabaseFile::folderProblem(folder);
    if (!folderProblem.isEmpty())
        throw DbError(folderProblem);
    SafeOutputFile::protectDataFolder(folder);
    const DatabaseFile::Kind kind = DatabaseFile::classify(filePath_);
    const QString problem = DatabaseFile::problem(kind, filePath_);
    if (!problem.isEmpty())
        throw DbError(problem);
    // A missing file is made only for CreateIfMissing; ExistingOnly and ReadOnly refuse it.
    if (kind == DatabaseFile::Kind::Missing && creation != Creation::CreateIfMissing)
        throw DbError(QStringLiteral("数据库文件 %1 不存在。").arg(shown));
    // An empty file is accepted by ExistingOnly and CreateIfMissing, but ReadOnly could not build
    // tables in it.
    if (kind == DatabaseFile::Kind::Empty && creation == Creation::ReadOnly)
        throw DbError(QStringLiteral("数据库文件 %1 是空文件，还没有建立数据表。"
                                     "请先运行 fapiao init 或打开程序窗口。")
                          .arg(shown));
    // A full disk or a read-only file system is read as it stands; writes say why they fail.
    readOnly_ =
        !DatabaseFile::isWritable(filePath_) ||
        (kind == DatabaseFile::Kind::SQLite && !StorageProblem::ofFileSystem(filePath_).isEmpty());
    // Only an existing SQLite file can be used without writing; a missing or empty one would need
    // creating, so there read-only is an error, preferring the file system's own words over the
    // permission text.
    if (readOnly_ && kind != DatabaseFile::Kind::SQLite) {
        const QString disk = StorageProblem::ofFileSystem(filePath_);
        throw DbError(!disk.isEmpty()
                          ? disk
                          : QStringLiteral("没有写入数据文件夹 %1 的权限，无法建立数据库文件。")
                                .arg(QDir::toNativeSeparators(folder)));
    }
    if (kind == DatabaseFile::Kind::Missing)
        DatabaseFile::createPrivate(filePath_);
    // An empty file becomes our database here: as private as one we make.
    if (kind == DatabaseFile::Kind::Empty && creation == Creation::CreateIfMissing && !readOnly_)
        QFile::setPermissions(filePath_, QFile::ReadOwner | QFile::WriteOwner);

    connectionName_ = nextConnectionName();
    QString openError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connectionName_);
        db.setDatabaseName(filePath_);
        QString options = settings.connectOptions;
        if (readOnly_) {
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
            // The engine cannot make its shared-memory file in a folder we may not write; with
            // no journal pending, the file is read as it stands.
            if (!QFileInfo::exists(filePath_ + QStringLiteral("-wal"))) {
                options += QStringLiteral(";QSQLITE_OPEN_URI");
                // The URI form carries the immutable flag; FullyEncoded keeps spaces or non-ASCII
                // characters in the path intact inside the URI.
                db.setDatabaseName(QUrl::fromLocalFile(filePath_).toString(QUrl::FullyEncoded) +
                                   QStringLiteral("?immutable=1"));
            }
        }
        db.setConnectOptions(options);
        if (!db.open())
            openError = db.lastError().text();
    }
    // The error was captured inside the block so the handle is already gone when fail() removes
    // the connection.
    if (!openError.isEmpty())
        fail(QStringLiteral("数据库文件 %1 无法打开：%2").arg(shown, openError));
    // A DbError from the checks is rethrown through fail(), so the connection is removed on every
    // failed open.
    try {
        verifyOurs();
        // Read-only connections sort and compare with the list indexes' collation too.
        PinyinCollation::install(connection());
        // ReadOnly skips configuring, upgrading and marking; ExistingOnly and CreateIfMissing both
        // prepare the file.
        if (creation != Creation::ReadOnly)
            prepareForWriting();
    } catch (const DbError& e) {
        fail(e.message());
    }
}

void Database::openServer(const ConnectionDescription::SqlSettings& settings, Creation creation) {
    // Set first so that verifyOurs skips its SQLite-only steps for this connection.
    server_ = true;
    // On a server filePath_ holds a description text, used in messages and by storeLabel.
    filePath_ = ConnectionDescription::serverText(settings);
    if (!QSqlDatabase::isDriverAvailable(settings.driver))
        throw DbError(
            QStringLiteral("没有安装 PostgreSQL 数据库驱动（Qt 的 QPSQL，软件包 libqt6sql6-psql），"
                           "无法连接服务器 %1。")
                .arg(filePath_));
    connectionName_ = nextConnectionName();
    QString openError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connectionName_);
        db.setHostName(settings.hostName);
        db.setPort(settings.port);
        db.setDatabaseName(settings.databaseName);
        db.setUserName(settings.userName);
        // An empty password is not set at all, leaving the driver to find one elsewhere, as the
        // message below suggests with ~/.pgpass.
        if (!settings.password.isEmpty())
            db.setPassword(settings.password);
        db.setConnectOptions(settings.connectOptions);
        if (!db.open())
            openError = db.lastError().text();
    }
    // The server let the role in but not into this database: a right, not a server that is down.
    if (openError.contains(QStringLiteral("permission denied for database")))
        fail(QStringLiteral("数据库用户 %1 没有连接服务器 %2 上的数据库 %3 的权限（CONNECT）。\n"
                            "请数据库管理员授予这个权限（做法见 README 的"
                            "“Several workstations”一节）。")
                 .arg(settings.userName,
                      ConnectionDescription::serverAddress(settings.hostName, settings.port),
                      settings.databaseName));
    if (!openError.isEmpty())
        fail(QStringLiteral("无法连接数据库服务器 %1 上的数据库 %2：%3\n"
                            "请检查服务器是否已启动、地址和端口是否正确，"
                            "密码应写在 ~/.pgpass 中。")
                 .arg(ConnectionDescription::serverAddress(settings.hostName, settings.port),
                      settings.databaseName, openError.trimmed()));
    try {
        // Rights are checked before anything is read; write rights are demanded unless the store
        // is opened ReadOnly.
        ServerRights::require(connection(), creation != Creation::ReadOnly);
        verifyOurs();
        // A server database without tables (version 0) is accepted only when creating;
        // ExistingOnly and ReadOnly need init first.
        if (creation != Creation::CreateIfMissing && schemaVersion() == 0)
            throw DbError(QStringLiteral("服务器数据库 %1 中还没有发票数据表，"
                                         "请先运行 fapiao --server 地址 init。")
                              .arg(filePath_));
        // The server checks its own pages; there is no open mark to keep.
        if (creation != Creation::ReadOnly)
            migrate();
    } catch (const DbError& e) {
        fail(e.message());
    }
}

void Database::prepareForWriting() {
    if (!readOnly_) {
        configure();
        migrate();
        markOpen();
    } else if (needsUpgrade()) {
        throw DbError(upgradeMessage() + QStringLiteral("但没有写入数据文件夹的权限，无法升级。"));
    }
}

bool Database::isReadOnly() const {
    return readOnly_;
}

// Compares the cached version_, not the file, so it costs no query; after migrate it equals
// latestVersion.
bool Database::needsUpgrade() const {
    return schemaVersion() < Migrations::latestVersion();
}

QString Database::upgradeMessage() const {
    return QStringLiteral("数据库文件 %1 需要升级（版本 %2，本程序需要版本 %3）。")
        .arg(QDir::toNativeSeparators(filePath_))
        .arg(schemaVersion())
        .arg(Migrations::latestVersion());
}

void Database::requireCurrentSchema() const {
    if (needsUpgrade())
        throw DbError(upgradeMessage() + QStringLiteral("请先运行 fapiao init 或打开程序窗口。"));
}

// Reads only the header and the schema, never every page (that is check()'s work), so opening
// takes the same time whatever the size of the file. Nothing is written to a file that turns
// out not to be ours.
void Database::verifyOurs() {
    const QString shown = QDir::toNativeSeparators(filePath_);
    const QSqlDatabase db = connection();
    const auto notOurs = [&](const QString& why) {
        return DbError(QStringLiteral("文件 %1 不是本程序的数据库文件（%2）。文件没有被改动。")
                           .arg(shown, why));
    };
    int applicationId = 0;
    if (!server_) {
        // A full disk, a permission or a lock has its own words; only damage is damage.
        QSqlQuery schema(db);
        // Counting sqlite_master is the first real read of the file; a failure is sorted into an
        // access problem, damage, or another read error, each with its own message.
        if (!schema.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const int code = schema.lastError().nativeErrorCode().toInt();
            const QString access = SqlCommand::accessProblem(db, schema.lastError());
            if (!access.isEmpty())
                throw DbError(access);
            throw DbError(StorageProblem::isDamage(code)
                              ? QStringLiteral("数据库文件 %1 已损坏，或不是本程序的数据库文件。"
                                               "文件没有被改动。")
                                    .arg(shown)
                              : QStringLiteral("数据库文件 %1 无法读取：%2")
                                    .arg(shown, schema.lastError().text()));
        }
        schema.finish();
        QSqlQuery mark = SqlCommand::run(db, QStringLiteral("PRAGMA application_id"));
        // No row reads as mark 0, the same as an unmarked file.
        applicationId = mark.next() ? mark.value(0).toInt() : 0;
    }
    version_ = Migrations::version(db);
    const int version = version_;
    // Mark 0 means unmarked and is judged by version and tables below; any other value than ours
    // means another program's file.
    if (applicationId != 0 && applicationId != Migrations::applicationId())
        throw notOurs(QStringLiteral("是其他程序的数据库，程序标记为 %1").arg(applicationId));
    if (version > Migrations::latestVersion())
        throw DbError(QStringLiteral("数据库文件 %1 由较新版本的程序建立（版本 %2），"
                                     "请使用新版本的程序打开。")
                          .arg(shown)
                          .arg(version));
    // Version 0 with no tables is a new empty database to be built; version 0 with tables is
    // someone else's data.
    if (version == 0 && !tableNames().isEmpty())
        throw notOurs(QStringLiteral("其中的表不是发票数据"));
    if (server_ || version == 0)
        return;
    // Files made before the mark are known by their tables.
    if (version >= Migrations::ApplicationIdVersion && applicationId == 0)
        throw notOurs(QStringLiteral("没有本程序的标记"));
    const QStringList present = tableNames();
    for (const TableDefinition& table : SchemaDefinition::tables())
        if (!present.contains(table.name, Qt::CaseInsensitive))
            throw notOurs(QStringLiteral("缺少表 %1").arg(table.name));
}

void Database::configure() {
    const QSqlDatabase db = connection();
    QSqlQuery journal = SqlCommand::run(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    journal.finish();
    SqlCommand::run(db, QStringLiteral("PRAGMA synchronous = FULL"));
    SqlCommand::run(db, QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Freed pages are zeroed, so an old plain-text password replaced by its hash is gone.
    SqlCommand::run(db, QStringLiteral("PRAGMA secure_delete = ON"));
}

void Database::migrate() {
    // An up-to-date store takes no transaction and no lock.
    if (version_ >= Migrations::latestVersion())
        return;
    writeTransaction([this] {
        const QString lock = SqlDialect::forDatabase(connection()).lockSchemaChange();
        // An empty lock statement means the dialect has none to take.
        if (!lock.isEmpty())
            SqlCommand::run(connection(), lock).finish();
        // Another program may have made the file while we waited for the lock.
        const int version = Migrations::version(connection());
        if (version == 0 && !tableNames().isEmpty())
            throw DbError(QStringLiteral("文件 %1 不是本程序的数据库文件。文件没有被改动。")
                              .arg(QDir::toNativeSeparators(filePath_)));
        Migrations::run(connection(), version);
    });
    // version_ is raised only after the transaction committed; a throw above leaves it unchanged.
    version_ = Migrations::latestVersion();
}

// A file that cannot be written (read-only medium or permissions) opens without its mark.
void Database::markOpen() {
    const QSqlDatabase db = connection();
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    try {
        writeTransaction([&] {
            QSqlQuery earlier =
                SqlCommand::run(db, QStringLiteral("SELECT COUNT(*) FROM open_session"));
            earlierSessions_ = earlier.next() ? earlier.value(0).toLongLong() : 0;
            earlier.finish();
            QSqlQuery mark = SqlCommand::run(
                db,
                dialect.insertStatement(QStringLiteral("open_session"), {QStringLiteral("opened")}),
                {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
            // Our row's id is kept for markClosed and for comparing ids in forgetEarlierSessions.
            session_ = mark.lastInsertId().toLongLong();
        });
    } catch (const DbError&) {
        session_ = 0;
    }
}

// Runs from the destructor, so failures are swallowed rather than thrown.
void Database::markClosed() {
    if (session_ == 0)
        return;
    try {
        const SqlDialect dialect = SqlDialect::forDatabase(connection());
        SqlCommand::run(
            connection(),
            dialect.deleteStatement(QStringLiteral("open_session"), QStringLiteral("id")),
            {session_});
    } catch (const DbError&) {
        // The mark stays; the next run checks the file once more than needed.
    }
}

// Only rows older than ours go: with our id 7, leftover rows 3 and 5 are deleted, while ours and
// any row another run added later remain.
void Database::forgetEarlierSessions() {
    if (session_ == 0)
        return;
    SqlCommand::run(connection(), QStringLiteral("DELETE FROM open_session WHERE id < ?"),
                    {session_});
    earlierSessions_ = 0;
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(connectionName_, false);
}

QString Database::filePath() const {
    return filePath_;
}

bool Database::isServer() const {
    return server_;
}

QString Database::storeLabel() const {
    return server_ ? QStringLiteral("数据库服务器：%1").arg(filePath_)
                   : QStringLiteral("数据文件：%1").arg(QDir::toNativeSeparators(filePath_));
}

int Database::schemaVersion() const {
    return version_;
}

// commit is reached only when work returns; a throw leaves the transaction uncommitted and passes
// on.
void Database::writeTransaction(const std::function<void()>& work) {
    WriteTransaction transaction(connection());
    work();
    transaction.commit();
}

QStringList Database::tableNames() const {
    QStringList names = connection().tables(QSql::Tables);
    // SQLite's own tables are dropped, so a freshly made file counts as having no tables.
    names.removeIf([](const QString& n) { return n.startsWith(u"sqlite_"); });
    return names;
}

// Kept with the connection: the structure check at start and the lists opened right after it
// ask for the same tables, each a round trip on a server.
TableInfo Database::table(const QString& name) const {
    return ColumnCatalog::table(connection(), name);
}

QStringList Database::check() const {
    // The page-by-page integrity check applies only to a file; a server store gets the structure
    // checks alone.
    QStringList faults = server_ ? QStringList() : integrityFaults(connection(), filePath_);
    return faults + structureFaults() + foreignObjects();
}

// Version faults are left out here, so a backup at an older version still counts as restorable.
QStringList Database::restoreFaults() const {
    return tableFaults() + foreignObjects();
}

QStringList Database::integrityFaults(const QSqlDatabase& db, const QString& filePath) {
    const QString file = QDir::toNativeSeparators(filePath) + QStringLiteral("：");
    QStringList faults;
    // A sound file yields the single row "ok"; every other row is one fault.
    QSqlQuery integrity = SqlCommand::run(db, QStringLiteral("PRAGMA integrity_check"));
    while (integrity.next())
        if (integrity.value(0).toString() != u"ok")
            faults << file + QStringLiteral("文件损坏：") + integrity.value(0).toString();
    // Checked after the loop, so a check that stopped with an error is not mistaken for a clean
    // one.
    if (integrity.lastError().isValid())
        throw DbError(QStringLiteral("检查数据库文件 %1 时出错：%2")
                          .arg(QDir::toNativeSeparators(filePath), integrity.lastError().text()));
    return faults;
}

QStringList Database::structureFaults() const {
    return versionFaults() + tableFaults();
}

QStringList Database::foreignObjects() const {
    const QString file = QDir::toNativeSeparators(filePath_) + QStringLiteral("：");
    QStringList faults;
    for (const QString& difference : SchemaAudit::differences(connection()))
        faults << file + difference;
    return faults;
}

QStringList Database::versionFaults() const {
    const QString file = QDir::toNativeSeparators(filePath_) + QStringLiteral("：");
    QStringList faults;
    const int version = schemaVersion();
    if (version < Migrations::latestVersion())
        faults << file + QStringLiteral("需要升级：数据库版本为 %1，本程序需要版本 %2"
                                        "（运行 fapiao init 或打开程序窗口即可升级）")
                             .arg(version)
                             .arg(Migrations::latestVersion());
    else if (version != Migrations::latestVersion())
        faults << file + QStringLiteral("数据库版本为 %1，本程序需要版本 %2")
                             .arg(version)
                             .arg(Migrations::latestVersion());
    return faults;
}

QStringList Database::tableFaults() const {
    const QString file = QDir::toNativeSeparators(filePath_) + QStringLiteral("：");
    QStringList faults;
    const int version = schemaVersion();
    for (const TableDefinition& def : SchemaDefinition::tables()) {
        const TableInfo info = table(def.name);
        if (!info.exists()) {
            faults << file + QStringLiteral("缺少表 %1").arg(def.name);
            continue;
        }
        // Expected columns are the base ones plus those added at or below the file's version: a
        // column added in version 5 is not demanded of a file at version 4.
        QVector<ColumnDefinition> columns = def.columns;
        for (const AddedColumn& added : SchemaDefinition::addedColumns())
            if (added.table == def.name && added.version <= version)
                columns << added.column;
        for (const ColumnDefinition& c : columns) {
            const int i = info.indexOf(c.name);
            if (i < 0)
                faults << file + QStringLiteral("表 %1 缺少字段 %2").arg(def.name, c.name);
            else if (comparable(info.columns[i].type) != comparable(c.type))
                faults << file + QStringLiteral("表 %1 的字段 %2 应为%3类型")
                                     .arg(def.name, c.name, typeLabel(c.type));
        }
    }
    // detail is also compared by position; only the first mismatch is reported, and columns beyond
    // the shorter of the two lists are not compared.
    const TableInfo detail = table(QStringLiteral("detail"));
    const TableDefinition* detailDef = SchemaDefinition::table(QStringLiteral("detail"));
    for (int i = 0; i < detailDef->columns.size() && i < detail.columns.size(); ++i) {
        if (detail.columns[i].name != detailDef->columns[i].name) {
            faults << file + QStringLiteral("表 detail 的第 %1 个字段应为 %2，实际为 %3")
                                 .arg(i + 1)
                                 .arg(detailDef->columns[i].name, detail.columns[i].name);
            break;
        }
    }
    // These two tables count as a fault when present but empty; absent ones are skipped here.
    for (const char* table : {"fpdz", "usertable"}) {
        const QString name = QString::fromLatin1(table);
        if (!this->table(name).exists())
            continue;
        QSqlQuery rows = SqlCommand::run(
            connection(),
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(SqlDialect().quoteName(name)));
        if (rows.next() && rows.value(0).toInt() == 0)
            faults << file + QStringLiteral("表 %1 中没有记录").arg(name);
    }
    return faults;
}
