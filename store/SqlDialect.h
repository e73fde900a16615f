#pragma once

#include "SchemaDefinition.h"
#include "TableInfo.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Everything that differs between database engines, in one place. The program's SQL texts are
// written in the Jet dialect (the statements the windows use); translate() turns them into this
// engine's SQL.
//
// LIKE: "%" and "_" are the wildcards on both engines. Jet compares without regard to case;
// SQLite's LIKE does so for ASCII letters (Chinese has no case), PostgreSQL needs ILIKE.
class SqlDialect {
public:
    enum class Engine { SQLite, PostgreSQL };

    explicit SqlDialect(Engine engine = Engine::SQLite) : engine_(engine) {}
    static SqlDialect forDatabase(const QSqlDatabase& db);
    Engine engine() const { return engine_; }

    QString quoteName(const QString& name) const;
    QString typeName(const ColumnDefinition& column) const;
    // The column type a declared type stands for; fills maxLength for text(n).
    ColumnType typeFromDeclared(const QString& declared, int* maxLength = nullptr) const;
    QString booleanLiteral(bool value) const;
    // Starts a write transaction that takes the write lock at once, so two programs writing the
    // same file wait for each other instead of failing half-way.
    QString beginWrite() const;
    // Run after a commit; empty when nothing is needed. On SQLite it copies the write-ahead log
    // into kolu.mdb itself, so a copy of that one file (the users' backup) holds every saved
    // change even while the program runs.
    QString afterCommit() const;
    // Reading a long result a batch at a time through a cursor, so that a server plans the
    // statement for its first rows and sends them before the rest is found (it sends a result
    // only as its output buffer fills). The cursor lives in a read-only transaction, which
    // blocks no writer: openCursor() starts it, endCursor() ends it. Empty on SQLite, whose
    // statements hand over each row as it is found.
    QStringList openCursor(const QString& name, const QString& select) const;
    QString fetchFromCursor(const QString& name, int rows) const;
    QString endCursor() const;
    // The schema version kept inside the file (a one-row table on a server, made by
    // prepareVersion() before the first step).
    QString readVersion() const;
    QString writeVersion(int version) const;
    QStringList prepareVersion() const;
    // Run first in a write transaction: on a server, makes other workstations changing the
    // schema, or taking a new key of `table`, wait for this transaction. Empty on SQLite, whose
    // write transaction already holds the whole file.
    QString lockSchemaChange() const;
    QString lockNewKeys(const QString& table) const;
    QString createTable(const TableDefinition& table) const;
    // A column added to a table that has rows: a yes/no column reads "no" on them, as on rows
    // written without it.
    QString addColumn(const QString& table, const ColumnDefinition& column) const;
    // Makes the engine refuse `event` ("INSERT", "UPDATE" or "DELETE") of a row of `table`
    // while `condition` (over NEW and OLD) holds, whoever writes: the statement fails with
    // `message`, which guardMessage() finds in the engine's error text. A guard of that name
    // already there is kept (SQLite) or replaced (PostgreSQL).
    QStringList guardTrigger(const QString& name, const QString& table, const QString& event,
                             const QString& condition, const QString& message) const;
    // The message of a guard trigger in an engine's error text; empty for any other error.
    static QString guardMessage(const QString& errorText);
    // With returnedKey, a server hands back the key it gave the row as the statement's result
    // (SQLite's caller asks for the last insert id instead).
    QString insertStatement(const QString& table, const QStringList& columns,
                            const QString& returnedKey = {}) const;
    // Statements run after creating `table`: on a server, an integer key left empty on insert
    // takes the next number, as SQLite's integer primary key does.
    QStringList afterCreateTable(const TableDefinition& table) const;
    // After rows were copied in with their own auto-numbers: new rows continue after the
    // largest (a server's numbering would otherwise start again at 1).
    QStringList continueNumbering(const QString& table, const QString& column) const;
    QString updateStatement(const QString& table, const QStringList& columns,
                            const QString& key) const;
    QString deleteStatement(const QString& table, const QString& key) const;
    // Tells the other desks on a server of a change (the payload bound to "?"): sent when the
    // transaction in progress commits, dropped when it rolls back. Empty on SQLite, whose other
    // programs notice the file's change themselves.
    QString announceChange() const;
    // The channel those announcements go out on.
    static QString changeChannel();
    // With lockRow, a server keeps other workstations from changing the row until the
    // transaction ends (SQLite's write transaction already holds the whole file).
    QString selectByKey(const QString& table, const QStringList& columns, const QString& key,
                        bool lockRow = false) const;

    // One term of an ORDER BY (or of an index kept in that order) with empty values first when
    // ascending, as Jet and SQLite order them; a server puts them last unless told.
    QString orderTerm(const QString& term, bool descending) const;

    TableInfo readTable(const QSqlDatabase& db, const QString& table) const;
    // A query listing every table, view, index, trigger (and a server's rewrite rule) of the
    // file, or of the server schema in use, one row each: kind ("table", "view", "index",
    // "trigger", "rule"), name, its table and its defining text. A server's indexes that only
    // serve a key or unique constraint are left out: the table's definition stands for them.
    QString schemaObjects() const;

    struct Translation {
        QString sql;                // positional "?" placeholders
        QStringList parameterNames; // one per placeholder, in order, without the colon
    };
    // Jet texts: "delete * from t" -> "delete from t"; true/false -> the boolean literal;
    // "text" -> 'text'; Str(x) -> the engine's equivalent (a blank before non-negative numbers);
    // "+" or "&" joining text -> "||"; :name -> "?"; ORDER BY items keep empty values first.
    Translation translate(const QString& jetSql) const;

    // Jet's Str(x): the number x as text, with a blank in front when it is not negative.
    QString strFunction(const QString& argument) const;

    // A text to be compared with a date column, as Jet converts it: the value to bind (a date,
    // which both engines compare by day). Reads the forms of DateText; throws DbError quoting
    // the text for anything else.
    QVariant dateParameter(const QString& text) const;

private:
    Engine engine_;
};
