/*
 * Gives each test its own store. Without FAPIAO_TEST_PG it is a folder store in a temporary
 * directory. With it, the constructor creates a randomly named database on that server and the
 * destructor drops it. The helper administer opens a one-off connection to the database named in
 * the variable's URL, runs a single statement and turns any failure into DbError. description,
 * serverUrl and open all derive from the same two inputs, the environment URL and database_, so an
 * empty database_ selects the file store throughout.
 */
#include "TestStore.h"

#include "DbError.h"
#include "StoreLocation.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace {

QString testServer() {
    return qEnvironmentVariable("FAPIAO_TEST_PG");
}

// Runs one statement on the server's maintenance database, outside any transaction (CREATE
// and DROP DATABASE refuse to run inside one).
void administer(const QString& sql) {
    const QUrl url(testServer());
    // A fresh connection name for each call keeps repeated calls from colliding in Qt's connection
    // registry.
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    {
        // The handle lives in this inner scope so it is destroyed before removeDatabase runs,
        // since Qt expects no live handle for a connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setUserName(url.userName());
        // The URL path "/db" loses its leading slash to become the database name.
        db.setDatabaseName(url.path().mid(1));
        if (!db.open())
            error = db.lastError().text();
        else if (QSqlQuery q(db); !q.exec(sql))
            error = q.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The error is kept until after the connection is removed, so throwing never leaves a
    // registered connection behind.
    if (!error.isEmpty())
        throw DbError(QStringLiteral("test server: %1: %2").arg(sql, error));
}

} // namespace

bool TestStore::onServer() {
    return !testServer().isEmpty();
}

TestStore::TestStore() {
    if (!onServer())
        return;
    // The name is "fapiao_test_" plus 16 hex digits, only letters, digits and underscores, so it
    // is spliced into the SQL below unquoted.
    database_ =
        QStringLiteral("fapiao_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    administer(QStringLiteral("CREATE DATABASE %1").arg(database_));
}

TestStore::~TestStore() {
    if (database_.isEmpty())
        return;
    // A destructor must not throw, so a failed drop is only logged. FORCE ends sessions still
    // attached to the database, such as connections a test left open.
    try {
        administer(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database_));
    } catch (const DbError& e) {
        qWarning("%s", e.what());
    }
}

// Without a server database the store is the temporary folder. Otherwise host, port (5432 if
// absent) and user come from the environment URL, paired with the per-test database.
ConnectionDescription TestStore::description() const {
    if (database_.isEmpty())
        return ConnectionDescription::forFolder(folder());
    const QUrl url(testServer());
    return StoreLocation::forServer(url.host(), url.port(5432), database_, url.userName());
}

// The environment URL names the maintenance database; this one puts the database made for this
// store in its place.
QString TestStore::serverUrl() const {
    if (database_.isEmpty())
        return {};
    const QUrl server(testServer());
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(server.userName());
    url.setHost(server.host());
    url.setPort(server.port(5432));
    url.setPath(u'/' + database_);
    return url.toString();
}

// Each call makes a separate Database on the same store.
std::unique_ptr<Database> TestStore::open(Database::Creation creation) const {
    return std::make_unique<Database>(description(), creation);
}
