#pragma once

#include "ConnectionDescription.h"

#include <QString>

// Which store the program works on: the embedded file kolu.mdb in the data folder (the
// default), or a PostgreSQL server named on the command line or by the settings file
// server.ini in the data folder. Passwords never come from us: libpq reads them from
// ~/.pgpass or the file PGPASSFILE names.
namespace StoreLocation {

QString settingsFileName();

// How the connection is secured, passed on to libpq: sslmode (disable, allow, prefer, require,
// verify-ca, verify-full; libpq's default when empty) and sslrootcert (the file of the
// certificates the server's is checked against).
struct Security {
    QString sslMode;
    QString sslRootCert;
};

// --server wins over the settings file, which wins over the local file. Throws DbError for a
// malformed address or settings file, one that holds a password, or a settings file that is
// not a plain file.
ConnectionDescription choose(const QString& dataFolder, const QString& serverUrl);
// postgresql://user@host:port/database?sslmode=...&sslrootcert=... (user, port and the query
// optional; an IPv6 host in brackets: postgresql://user@[::1]:5432/database).
ConnectionDescription fromUrl(const QString& url);
// [server] host=, port=, database=, user=, sslmode=, sslrootcert= (host may be an IPv6
// literal: ::1 or [::1])
ConnectionDescription fromSettingsFile(const QString& path);
ConnectionDescription forServer(const QString& host, int port, const QString& database,
                                const QString& user, const Security& security = {});

} // namespace StoreLocation
