#pragma once

#include <QSqlDatabase>
#include <QString>

struct pg_conn;

// The link to a PostgreSQL server, which can break under an open program (the server restarts,
// the network drops). The step that finds it broken fails with the user's words for it; the
// next step outside a transaction opens the link again first, so whatever is typed on screen
// is simply saved again. A link the driver found broken between two steps is opened again by
// the next step, which then fails with words saying so: the user hears of every break once.
// A transaction whose link broke is gone as a whole: it is never continued on a new link.
// File connections have no link: every call here leaves them alone.
namespace ServerLink {

// The driver's connection of an open server connection; null for a file or a closed one.
pg_conn* handle(const QSqlDatabase& db);
// True for a server connection whose link has broken (or could not be opened again).
bool isBroken(const QSqlDatabase& db);
// The user's words for a broken link (the user counts as told); empty when the link is sound.
QString problem(const QSqlDatabase& db);
// Opens a broken link again, listening on it as the old one did, unless a write transaction
// of this program is running on it. True when it did. Throws DbError when the server cannot
// be reached, or when the user has not been told of the break yet.
bool restore(QSqlDatabase db);

} // namespace ServerLink
