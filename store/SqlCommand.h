#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Runs statements outside a row set: the fills and clean-ups of reports, schema steps.
class QSqlError;

class SqlCommand {
public:
    // One statement in the Jet dialect with named parameters (":name", looked up without regard
    // to case; a missing one is null). Returns the number of rows changed. Throws DbError.
    static int execute(const QSqlDatabase& db, const QString& jetSql,
                       const QVariantHash& params = {});
    // A query in the Jet dialect with named parameters, as execute() takes them; the rows are
    // read from the returned query.
    static QSqlQuery select(const QSqlDatabase& db, const QString& jetSql,
                            const QVariantHash& params = {});
    // One statement already in this engine's SQL, values bound to its "?" in order. A broken
    // link to a server is opened again first (see ServerLink).
    static QSqlQuery run(const QSqlDatabase& db, const QString& sql,
                         const QVariantList& values = {});
    // `sql` in this engine's SQL with its "?" replaced by the values written as literals the
    // way the driver writes them (on a server, quoted, so each takes its type from where it
    // stands as a bound value would), for statements that cannot take bound values (a server's
    // cursor) or need not; a value missing is null.
    static QString withValues(const QSqlDatabase& db, const QString& sql,
                              const QVariantList& values);
    // The values of `params` for the parameter names of a translated statement, in order, as
    // the engine stores them (names compared without regard to case; a missing one is null).
    // The user's words for an error that comes from access to the file rather than from the
    // statement: held by another program after the wait, opened read-only, a full disk, a
    // read-only file system, a permission or a missing folder; on a server, a broken link.
    // Empty otherwise.
    static QString accessProblem(const QSqlDatabase& db, const QSqlError& error);
    static QVariantList bindValues(const QSqlDatabase& db, const QStringList& names,
                                   const QVariantHash& params);
    // Runs `sql` (this engine's SQL) with `values` for its "?" on `query`, made for `db` and set
    // up by the caller (forward-only or not); false when it fails, as QSqlQuery::exec.
    static bool start(QSqlQuery& query, const QSqlDatabase& db, const QString& sql,
                      const QVariantList& values);
};
