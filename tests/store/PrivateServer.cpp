/*
 * Drives scripts/pg-cluster.sh to start, restart and stop a PostgreSQL cluster kept in a pg folder
 * of the object's temporary directory. The constructor reads the port from the URL the start
 * action prints; if start fails, port_ stays 0.
 */
#include "PrivateServer.h"

#include <QProcess>
#include <QUrl>

PrivateServer::PrivateServer() {
    QString output;
    if (script(QStringLiteral("start"), &output))
        port_ = QUrl(output.trimmed()).port();
}

PrivateServer::~PrivateServer() {
    script(QStringLiteral("stop"));
}

QString PrivateServer::url() const {
    return QStringLiteral("postgresql://fapiao@%1:%2/postgres").arg(host()).arg(port_);
}

bool PrivateServer::restart() {
    return script(QStringLiteral("restart"));
}

bool PrivateServer::script(const QString& action, QString* output) const {
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QStringLiteral(FAPIAO_SOURCE_DIR "/scripts/pg-cluster.sh"),
              {action, dir_.filePath(QStringLiteral("pg"))});
    const bool finished = run.waitForFinished(120000);
    if (output)
        *output = QString::fromUtf8(run.readAllStandardOutput());
    // Success needs completion within the 120-second wait, a normal exit and exit code 0.
    return finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}
