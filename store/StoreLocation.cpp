#include "StoreLocation.h"

#include "DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace StoreLocation {

namespace {

const int DefaultPort = 5432;

QString passwordRefusal(const QString& where) {
    return QStringLiteral("%1中含有密码。为安全起见，本程序不保存也不接受这里的密码；"
                          "请把密码写在 ~/.pgpass 文件中（或用 PGPASSFILE 指定的文件）。")
        .arg(where);
}

// A host as written in the settings file: a name, an IPv4 address or an IPv6 literal, with or
// without brackets ("::1", "[::1]"). Empty when it is none of these.
QString hostOf(const QString& written) {
    const QString host = written.startsWith(u'[') && written.endsWith(u']')
                             ? written.mid(1, written.size() - 2)
                             : written;
    if (!host.contains(u':'))
        return host;
    QUrl check;
    check.setHost(host, QUrl::StrictMode);
    return check.isValid() ? check.host() : QString();
}

} // namespace

QString settingsFileName() {
    return QStringLiteral("server.ini");
}

ConnectionDescription forServer(const QString& host, int port, const QString& database,
                                const QString& user) {
    QString text = QStringLiteral("Provider=PostgreSQL;Data Source=%1/%2")
                       .arg(ConnectionDescription::serverAddress(host, port), database);
    if (!user.isEmpty())
        text += QStringLiteral(";User ID=") + user;
    return ConnectionDescription::parse(text);
}

ConnectionDescription fromUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    const QString usage = QStringLiteral("服务器地址“%1”有误，应写成 "
                                         "postgresql://用户@主机:端口/数据库"
                                         "（IPv6 地址写在方括号中，如 [::1]）")
                              .arg(url);
    if (!u.isValid() || (u.scheme() != u"postgresql" && u.scheme() != u"postgres") ||
        u.host().isEmpty())
        throw DbError(usage);
    if (!u.password().isEmpty())
        throw DbError(passwordRefusal(QStringLiteral("服务器地址")));
    const QString database = u.path().mid(1);
    if (database.isEmpty() || database.contains(u'/') || u.port() == 0)
        throw DbError(usage);
    return forServer(u.host(), u.port(DefaultPort), database, u.userName());
}

ConnectionDescription fromSettingsFile(const QString& path) {
    QSettings settings(path, QSettings::IniFormat);
    const QString shown = QDir::toNativeSeparators(path);
    if (settings.status() != QSettings::NoError)
        throw DbError(QStringLiteral("服务器设置文件 %1 无法读取。").arg(shown));
    settings.beginGroup(QStringLiteral("server"));
    if (settings.contains(QStringLiteral("password")))
        throw DbError(passwordRefusal(QStringLiteral("服务器设置文件 %1 ").arg(shown)));
    const QString host = hostOf(settings.value(QStringLiteral("host")).toString().trimmed());
    const QString database = settings.value(QStringLiteral("database")).toString().trimmed();
    bool portOk = true;
    const QString portText = settings.value(QStringLiteral("port")).toString().trimmed();
    const int port = portText.isEmpty() ? DefaultPort : portText.toInt(&portOk);
    if (host.isEmpty() || database.isEmpty() || !portOk || port <= 0 || port > 65535)
        throw DbError(QStringLiteral("服务器设置文件 %1 不完整：[server] 一节中需要 host、"
                                     "database，可选 port、user。")
                          .arg(shown));
    return forServer(host, port, database,
                     settings.value(QStringLiteral("user")).toString().trimmed());
}

ConnectionDescription choose(const QString& dataFolder, const QString& serverUrl) {
    if (!serverUrl.isEmpty())
        return fromUrl(serverUrl);
    const QString settings = QDir(dataFolder).filePath(settingsFileName());
    if (QFileInfo::exists(settings))
        return fromSettingsFile(settings);
    return ConnectionDescription::forFolder(dataFolder);
}

} // namespace StoreLocation
