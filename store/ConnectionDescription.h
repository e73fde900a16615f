#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The connection text "Provider=...;Password=...;..." and what it means for our engines.
// The Jet provider names the embedded SQLite file given by Data Source; a PostgreSQL provider
// names a server ("host[:port]/database" in Data Source, an IPv6 host in brackets, or
// Initial Catalog).
class ConnectionDescription {
public:
    static const QString JetProvider;
    static const QString WorkgroupUser;
    static const QString WorkgroupPassword;
    static const QString DatabaseFileName;
    // libpq's own names for how a server connection is secured.
    static const QString SslModeKey;
    static const QString SslRootCertKey;

    enum class Engine { SQLite, PostgreSQL, Unknown };

    // What QSqlDatabase needs to open the described database.
    struct SqlSettings {
        QString driver;       // QSQLITE or QPSQL
        QString databaseName; // file path or database name
        QString hostName;
        int port = -1;
        QString userName;
        QString password;
        QString connectOptions;
    };

    // "host:port" as people write a server, an IPv6 literal in brackets: "[::1]:5432".
    static QString serverAddress(const QString& host, int port);
    // "user@host:port/database", the way messages and the status bar name a server.
    static QString serverText(const SqlSettings& settings);

    // The description of the database file in `folder`, keys in their fixed order.
    static ConnectionDescription forFolder(const QString& folder);
    // The same for a database file of another name (a backup).
    static ConnectionDescription forFile(const QString& file);
    // Throws DbError when the text is not a list of key=value pairs.
    static ConnectionDescription parse(const QString& text);

    QString toString() const;
    // Value of a key, compared without regard to case; empty when missing.
    QString value(const QString& key) const;
    // Replaces the key's value or adds the pair; an empty value removes the key.
    void set(const QString& key, const QString& value);
    Engine engine() const;
    // Throws DbError for an unknown provider or a PostgreSQL source without a database name.
    SqlSettings sqlSettings() const;

private:
    QList<QPair<QString, QString>> pairs_;
};
