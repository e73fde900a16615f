#pragma once

#include "ConnectionDescription.h"
#include "TableInfo.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The open database file kolu.mdb. Opening checks that the file is ours before anything is
// written: an Access file, another program's file, a folder or an unreadable file gives a
// DbError naming the file, and the file stays untouched. A missing file is created with every
// table (readable by its owner only); an older file is brought up to the current schema version.
// A file or folder this user may not write is opened read-only: reading works, writes fail.
//
// Several Database objects (in this or other processes) may use the same file at once: each
// waits up to ten seconds for another's write to finish.
//
// A PostgreSQL description opens the server database instead: the same tables, created on an
// empty database; a server that cannot be reached is a DbError naming host and port, never a
// silent switch to the local file.
class Database {
public:
    // ReadOnly: an existing file only looked at; nothing is created, configured or upgraded,
    // so the schema may be older than the program's (see needsUpgrade).
    enum class Creation { CreateIfMissing, ExistingOnly, ReadOnly };

    explicit Database(const QString& dataFolder, Creation creation = Creation::CreateIfMissing);
    explicit Database(const ConnectionDescription& description,
                      Creation creation = Creation::CreateIfMissing);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The connection the row sets work on.
    QSqlDatabase connection() const;
    // The file path, or user@host:port/database on a server.
    QString filePath() const;
    bool isServer() const;
    // What the status bar shows: which store is in use.
    QString storeLabel() const;
    // As read when the store was opened, or as upgraded since: read once, not at every ask.
    int schemaVersion() const;
    // True when this user may not write the file or its folder.
    bool isReadOnly() const;
    bool needsUpgrade() const;
    // Throws DbError telling how to upgrade an older file.
    void requireCurrentSchema() const;

    // Runs `work` in one write transaction: committed when it returns, rolled back when it
    // throws (the exception goes on to the caller).
    void writeTransaction(const std::function<void()>& work);

    // Faults of the file (missing table or column, wrong column type or order, wrong version,
    // damage); each names the file. Empty when the file is sound. Reads every page.
    QStringList check() const;
    // The part of check() that reads only the schema: cheap enough for every open.
    QStringList structureFaults() const;
    // Tables, columns, indexes, triggers and views that our schema steps did not make, or
    // made otherwise (code a file may carry into our next write), each named.
    QStringList foreignObjects() const;
    // Why this file must not be put in place of the data: a table or column missing, or an
    // object not ours. An older version is no reason; it is upgraded once in place.
    QStringList restoreFaults() const;
    // The part of check() that reads every page, on any connection to the file at `filePath`.
    static QStringList integrityFaults(const QSqlDatabase& db, const QString& filePath);

    // An earlier run ended without closing the file (or another program has it open now):
    // reason for a full check. Opening itself checks only the structure.
    bool endedUncleanly() const { return earlierSessions_ > 0; }
    // After a full check found the file sound: the earlier runs' marks are done with.
    void forgetEarlierSessions();

    QStringList tableNames() const;
    // Declared columns, types and key of a table; an empty column list when it does not exist.
    TableInfo table(const QString& name) const;

private:
    void openSqlite(const ConnectionDescription::SqlSettings& settings, Creation creation);
    void openServer(const ConnectionDescription::SqlSettings& settings, Creation creation);
    void verifyOurs();
    QStringList versionFaults() const;
    QStringList tableFaults() const;
    void prepareForWriting();
    QString upgradeMessage() const;
    void configure();
    void migrate();
    void markOpen();
    void markClosed();
    void fail(const QString& message);

    QString connectionName_;
    QString filePath_;
    qint64 session_ = 0;         // our row in open_session; 0 when it could not be written
    qint64 earlierSessions_ = 0; // rows found there at open
    bool readOnly_ = false;
    bool server_ = false;
    int version_ = 0;
};
