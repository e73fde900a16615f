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
// postgresql://user@host:port/database (user and port optional).
ConnectionDescription fromUrl(const QString& url);
// [server] host=, port=, database=, user=
ConnectionDescription fromSettingsFile(const QString& path);
ConnectionDescription forServer(const QString& host, int port, const QString& database,
                                const QString& user);

} // namespace StoreLocation
