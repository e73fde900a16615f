#include "Database.h"
#include "DbError.h"
#include "SqlCommand.h"
#include "StoreLocation.h"
#include "TestStore.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>
#include <functional>

// What a server connection is told by the settings the user writes and the role it logs in as.
// Runs only on a server (FAPIAO_TEST_PG); the test server speaks no TLS.
class ServerConnectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store_;
    std::unique_ptr<Database> admin_; // the test server's owner, on this test's database
    QString role_;

    ConnectionDescription::SqlSettings settings() const {
        return store_->description().sqlSettings();
    }
    void administer(const QString& sql) { SqlCommand::run(admin_->connection(), sql).finish(); }
    // The message opening the store as `user` with `security` gives; empty when it opens.
    QString openAs(const QString& user, Database::Creation creation,
                   const StoreLocation::Security& security = {}) const {
        const auto s = settings();
        try {
            Database db(
                StoreLocation::forServer(s.hostName, s.port, s.databaseName, user, security),
                creation);
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void init() {
        if (!TestStore::onServer())
            QSKIP("needs a server (FAPIAO_TEST_PG)");
        store_ = std::make_unique<TestStore>();
        admin_ = store_->open();
        role_ = QStringLiteral("kaipiao_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        administer(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role_));
    }
    void cleanup() {
        if (!admin_)
            return;
        administer(QStringLiteral("DROP OWNED BY %1").arg(role_));
        administer(QStringLiteral("DROP ROLE %1").arg(role_));
        admin_.reset();
        store_.reset();
    }

    // sslmode reaches libpq, from the address and from server.ini alike: "require" on a server
    // without TLS is refused by libpq itself, "disable" connects.
    void sslModeReachesTheDriver_data() {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("address") << false;
        QTest::newRow("server.ini") << true;
    }
    void sslModeReachesTheDriver() {
        QFETCH(bool, fromFile);
        const auto s = settings();
        auto open = [&](const QString& mode) {
            const QString url =
                QStringLiteral("postgresql://%1@%2/%3?sslmode=%4")
                    .arg(s.userName, ConnectionDescription::serverAddress(s.hostName, s.port),
                         s.databaseName, mode);
            if (!fromFile)
                return StoreLocation::choose(store_->folder(), url);
            QFile ini(store_->folder() + QStringLiteral("/server.ini"));
            if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw DbError(QStringLiteral("cannot write server.ini"));
            ini.write(QStringLiteral("[server]\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n"
                                     "sslmode=%5\nsslrootcert=/nonexistent/根证书.crt\n")
                          .arg(s.hostName)
                          .arg(s.port)
                          .arg(s.databaseName, s.userName, mode)
                          .toUtf8());
            ini.close();
            return StoreLocation::choose(store_->folder(), QString());
        };
        try {
            Database refused(open(QStringLiteral("require")));
            QFAIL("connected without TLS although it was required");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("SSL")), qPrintable(e.message()));
        }
        Database plain(open(QStringLiteral("disable")));
        QVERIFY(plain.isServer());
    }

    // The program's statements are often broken off as the user types on: none may wait for
    // parallel workers to start and stop first.
    void statementsRunWithoutParallelWorkers() {
        QSqlQuery workers = SqlCommand::run(admin_->connection(),
                                            QStringLiteral("SHOW max_parallel_workers_per_gather"));
        QVERIFY(workers.next());
        QCOMPARE(workers.value(0).toString(), QStringLiteral("0"));
    }

    // A role is told which rights it lacks, never that the database is damaged; reading needs
    // SELECT only, changing needs INSERT, UPDATE and DELETE too; with them it works.
    void roleIsToldTheRightsItLacks() {
        QString said = openAs(role_, Database::Creation::ExistingOnly);
        QVERIFY2(said.contains(QStringLiteral("缺少本程序需要的权限")) &&
                     said.contains(QStringLiteral("title（SELECT、INSERT、UPDATE、DELETE）")) &&
                     said.contains(role_),
                 qPrintable(said));
        QVERIFY(!said.contains(QStringLiteral("已损坏")));

        administer(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role_));
        QCOMPARE(openAs(role_, Database::Creation::ReadOnly), QString());
        said = openAs(role_, Database::Creation::ExistingOnly);
        QVERIFY2(said.contains(QStringLiteral("detail（INSERT、UPDATE、DELETE）")) &&
                     !said.contains(QStringLiteral("schema_version")),
                 qPrintable(said));

        administer(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                                  "TO %1")
                       .arg(role_));
        administer(
            QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON schema_version FROM %1").arg(role_));
        QCOMPARE(openAs(role_, Database::Creation::ExistingOnly), QString());
        // The least rights the README gives are enough to add an invoice and a line.
        const auto s = settings();
        Database desk(StoreLocation::forServer(s.hostName, s.port, s.databaseName, role_),
                      Database::Creation::ExistingOnly);
        SqlCommand::run(desk.connection(), QStringLiteral("INSERT INTO title (cid) VALUES (1)"));
        SqlCommand::run(desk.connection(),
                        QStringLiteral("INSERT INTO detail (cid, 货物应税名称) VALUES (1, '纸')"));
    }

    void roleWithoutConnectIsToldSo() {
        administer(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC")
                       .arg(settings().databaseName));
        const QString said = openAs(role_, Database::Creation::ReadOnly);
        QVERIFY2(said.contains(QStringLiteral("（CONNECT）")), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(ServerConnectionTest)
#include "ServerConnectionTest.moc"
