#pragma once

#include "ConnectionDescription.h"

#include <QString>

// Which store the program works on: the embedded file kolu.mdb in the data folder (the
// default), or a PostgreSQL server named on the command line or by the settings file
// server.ini in the data folder. Passwords never come from us: libpq reads them from
// ~/.pgpass or the file PGPASSFILE names.
namespace StoreLocation {

QString settingsFileName();

// --server wins over the settings file, which wins over the local file. Throws DbError for a
// malformed address or settings file, or one that holds a password.
ConnectionDescription choose(const QString& dataFolder, const QString& serverUrl);
// postgresql://user@host:port/database (user and port optional; an IPv6 host in brackets:
// postgresql://user@[::1]:5432/database).
ConnectionDescription fromUrl(const QString& url);
// [server] host=, port=, database=, user= (host may be an IPv6 literal: ::1 or [::1])
ConnectionDescription fromSettingsFile(const QString& path);
ConnectionDescription forServer(const QString& host, int port, const QString& database,
                                const QString& user);

} // namespace StoreLocation
