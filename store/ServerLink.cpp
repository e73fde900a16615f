#include "ServerLink.h"

#include "ConnectionDescription.h"
#include "DbError.h"
#include "WriteTransaction.h"

#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <libpq-fe.h>

namespace {

bool isServer(const QSqlDatabase& db) {
    return db.driverName() == u"QPSQL";
}

QString serverName(const QSqlDatabase& db) {
    return ConnectionDescription::serverAddress(db.hostName(), db.port()) + u'/' +
           db.databaseName();
}

// Connections (of this thread, by name) whose broken link the user has been told of.
QSet<QString>& told() {
    thread_local QSet<QString> names;
    return names;
}

// What a connection listened for when its link could not be opened again: listened for again
// on the link that is opened in the end.
QHash<QString, QStringList>& channelsToListen() {
    thread_local QHash<QString, QStringList> channels;
    return channels;
}

} // namespace

namespace ServerLink {

pg_conn* handle(const QSqlDatabase& db) {
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    // The driver names the type by its struct, older ones by the typedef.
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

bool isBroken(const QSqlDatabase& db) {
    if (!isServer(db) || !db.isValid())
        return false;
    PGconn* connection = handle(db);
    return !connection || PQstatus(connection) == CONNECTION_BAD;
}

QString problem(const QSqlDatabase& db) {
    if (!isBroken(db))
        return {};
    told().insert(db.connectionName());
    return QStringLiteral("与数据库服务器 %1 的连接断开了（服务器可能重新启动过），这一步没有完成。"
                          "下一步操作时程序会重新连接；屏幕上输入的内容都还在，请再试一次。")
        .arg(serverName(db));
}

bool restore(QSqlDatabase db) {
    if (!isBroken(db) || WriteTransaction::isOpen(db))
        return false;
    const QString name = db.connectionName();
    const bool wasTold = told().remove(name);
    const QStringList channels =
        channelsToListen().take(name) + db.driver()->subscribedToNotifications();
    db.close();
    if (!db.open()) {
        told().insert(name);
        channelsToListen().insert(name, channels);
        throw DbError(QStringLiteral("与数据库服务器 %1 的连接断开了，现在无法重新连接：%2\n"
                                     "请检查服务器是否已启动；屏幕上输入的内容都还在，"
                                     "服务器恢复后请再试一次。")
                          .arg(serverName(db), db.lastError().text().trimmed()));
    }
    for (const QString& channel : channels)
        db.driver()->subscribeToNotification(channel);
    // Found broken between two steps (the driver reads the server's goodbye as it comes):
    // this step is where the user hears of it.
    if (!wasTold)
        throw DbError(QStringLiteral("与数据库服务器 %1 的连接断开过（服务器可能重新启动过），"
                                     "现在已重新连接。这一步没有做；屏幕上输入的内容都还在，"
                                     "请再试一次。")
                          .arg(serverName(db)));
    return true;
}

} // namespace ServerLink
