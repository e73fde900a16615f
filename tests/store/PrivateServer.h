#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL cluster of the test's own (scripts/pg-cluster.sh), for tests that restart the
// server under an open program: restarting the server the other tests share would break them.
// Needs the server programs, which a FAPIAO_TEST_PG run has; stopped and removed at the end.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    bool isRunning() const { return port_ > 0; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    // postgresql://fapiao@127.0.0.1:port/postgres, the cluster's first database.
    QString url() const;
    // Restarts it on the same port: every open connection to it drops. True when it is up again.
    bool restart();

private:
    bool script(const QString& action, QString* output = nullptr) const;

    QTemporaryDir dir_;
    int port_ = 0;
};
