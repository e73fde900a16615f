#pragma once

#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

// One change of the database file's schema, from version toVersion - 1 to toVersion.
struct MigrationStep {
    int toVersion;
    QString description;
    std::function<void(const QSqlDatabase&, const SqlDialect&)> apply;
};

// The file's schema version lives in the file (PRAGMA user_version on SQLite). A new file runs
// every step from version 0; an older file runs the steps it has not had yet.
//
// To change the schema, append one step to the list in Migrations.cpp with the next version
// number. Never edit or reorder a step that has shipped: files out there already ran it.
class Migrations {
public:
    static const QVector<MigrationStep>& steps();
    static int latestVersion();
    // Runs the steps after fromVersion up to toVersion and records the new version. The caller
    // holds a write transaction, so a failing step leaves the file as it was.
    static void run(const QSqlDatabase& db, int fromVersion, int toVersion = latestVersion());
    // Makes on the empty database `db` what the steps up to `version` make, telling no progress:
    // the pattern a file of that version is compared with.
    static void makePattern(const QSqlDatabase& db, int version);
    // The mark (SQLite's application id) that the step ApplicationIdVersion writes into our
    // files; files of earlier versions are known by their tables.
    static constexpr int ApplicationIdVersion = 8;
    static int applicationId();
    static int version(const QSqlDatabase& db);
    // The columns the invoice list's search looks in, all held by its search index (so a
    // change here needs a new step that builds the index again).
    static QStringList titleSearchColumns();
    // Makes the list's order indexes again where a tool without our collation had to drop them
    // (the scale benchmark fills its file with the sqlite3 shell).
    static void indexListOrders(const QSqlDatabase& db);
    // The columns the invoice list sorts by, each with an index in that order.
    static QStringList listOrderColumns();
    // Long steps (the list's indexes on a large file) tell what they are doing and how far
    // they are: part `done` of `total`. Set before opening; called on the migrating thread.
    using Progress = std::function<void(const QString& what, int done, int total)>;
    static void setProgress(Progress progress);
};
