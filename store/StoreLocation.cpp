/*
 * Works out the connection description for the store: a PostgreSQL address given on the command
 * line, else server.ini in the data folder, else the local file in that folder. fromUrl and
 * fromSettingsFile each check their input, refuse any password, check the sslmode and sslrootcert
 * values through checkSecurity, and end in forServer, which builds the description text and then
 * sets the security options on it. Every refusal is a DbError worded for the user.
 */
#include "StoreLocation.h"

#include "DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace StoreLocation {

namespace {

// Used when the address names no port or the settings file's port is empty.
const int DefaultPort = 5432;

// A settings file is a few lines; anything larger is not one.
constexpr qint64 LargestSettingsFile = 64 * 1024;

// The only sslmode values checkSecurity accepts; an empty value is let through so libpq's default
// applies.
const QStringList SslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                              QStringLiteral("prefer"),    QStringLiteral("require"),
                              QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

QString passwordRefusal(const QString& where) {
    return QStringLiteral("%1中含有密码。为安全起见，本程序不保存也不接受这里的密码；"
                          "请把密码写在 ~/.pgpass 文件中（或用 PGPASSFILE 指定的文件）。")
        .arg(where);
}

// A host as written in the settings file: a name, an IPv4 address or an IPv6 literal, with or
// without brackets ("::1", "[::1]"). Empty when it is none of these.
QString hostOf(const QString& written) {
    // Brackets are stripped only when the text both begins and ends with one: "[::1]" becomes
    // "::1".
    const QString host = written.startsWith(u'[') && written.endsWith(u']')
                             ? written.mid(1, written.size() - 2)
                             : written;
    // Without a colon the text is taken as a name or an IPv4 address and returned unchecked.
    if (!host.contains(u':'))
        return host;
    QUrl check;
    // An IPv6 literal is checked strictly by QUrl and returned as QUrl keeps it; one QUrl rejects
    // gives an empty host, which fromSettingsFile treats as missing.
    check.setHost(host, QUrl::StrictMode);
    return check.isValid() ? check.host() : QString();
}

void checkSecurity(const Security& security, const QString& where) {
    if (!security.sslMode.isEmpty() && !SslModes.contains(security.sslMode))
        throw DbError(QStringLiteral("%1中 sslmode 的值“%2”无效，可以是：%3。")
                          .arg(where, security.sslMode, SslModes.join(QStringLiteral("、"))));
    // The driver splits its options at ";".
    if (security.sslRootCert.contains(u';'))
        throw DbError(QStringLiteral("%1中 sslrootcert 的文件名“%2”含有“;”，请换一个文件名。")
                          .arg(where, security.sslRootCert));
}

// A FIFO would hang the reading and a device never ends: only a plain file of settings size
// is read.
void requirePlainFile(const QString& path) {
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // isFile is false for folders, FIFOs and devices, so none of them is opened.
    if (!info.isFile())
        throw DbError(QStringLiteral("服务器设置文件 %1 不是普通文件，没有读取。").arg(shown));
    if (info.size() > LargestSettingsFile)
        throw DbError(
            QStringLiteral("服务器设置文件 %1 太大（%2 字节），不是服务器设置，没有读取。")
                .arg(shown)
                .arg(info.size()));
}

} // namespace

QString settingsFileName() {
    return QStringLiteral("server.ini");
}

ConnectionDescription forServer(const QString& host, int port, const QString& database,
                                const QString& user, const Security& security) {
    // The user is added to the text only when given; an empty one is left out altogether.
    QString text = QStringLiteral("Provider=PostgreSQL;Data Source=%1/%2")
                       .arg(ConnectionDescription::serverAddress(host, port), database);
    if (!user.isEmpty())
        text += QStringLiteral(";User ID=") + user;
    ConnectionDescription description = ConnectionDescription::parse(text);
    // The security options are set on the parsed description rather than written into the text.
    description.set(ConnectionDescription::SslModeKey, security.sslMode);
    description.set(ConnectionDescription::SslRootCertKey, security.sslRootCert);
    return description;
}

ConnectionDescription fromUrl(const QString& url) {
    // Strict parsing makes a malformed address invalid instead of being quietly corrected.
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
    // The path's leading slash is dropped: "/kolu" gives "kolu", while an empty path or one with a
    // further slash such as "/a/b" is refused.
    const QString database = u.path().mid(1);
    // port() gives -1 when no port is written, which the later port(DefaultPort) replaces; a
    // written port of 0 is refused here.
    if (database.isEmpty() || database.contains(u'/') || u.port() == 0)
        throw DbError(usage);
    Security security;
    // Every query item must be one of the two known options: an unknown one is refused rather than
    // ignored, and a password is caught in any letter case.
    for (const auto& [key, value] : QUrlQuery(u).queryItems(QUrl::FullyDecoded)) {
        if (key.compare(u"password", Qt::CaseInsensitive) == 0)
            throw DbError(passwordRefusal(QStringLiteral("服务器地址")));
        if (key == u"sslmode")
            security.sslMode = value;
        else if (key == u"sslrootcert")
            security.sslRootCert = value;
        else
            throw DbError(QStringLiteral("服务器地址“%1”中的“%2”无法理解：地址后只能跟 "
                                         "sslmode 和 sslrootcert。")
                              .arg(url, key));
    }
    checkSecurity(security, QStringLiteral("服务器地址"));
    return forServer(u.host(), u.port(DefaultPort), database, u.userName(), security);
}

ConnectionDescription fromSettingsFile(const QString& path) {
    requirePlainFile(path);
    QSettings settings(path, QSettings::IniFormat);
    const QString shown = QDir::toNativeSeparators(path);
    if (settings.status() != QSettings::NoError)
        throw DbError(QStringLiteral("服务器设置文件 %1 无法读取。").arg(shown));
    // In any section and any letter case: a password written anywhere in the file is refused.
    for (const QString& key : settings.allKeys())
        if (key.section(u'/', -1).compare(u"password", Qt::CaseInsensitive) == 0)
            throw DbError(passwordRefusal(QStringLiteral("服务器设置文件 %1 ").arg(shown)));
    // The keys below are read from the [server] section only.
    settings.beginGroup(QStringLiteral("server"));
    const QString host = hostOf(settings.value(QStringLiteral("host")).toString().trimmed());
    const QString database = settings.value(QStringLiteral("database")).toString().trimmed();
    bool portOk = true;
    const QString portText = settings.value(QStringLiteral("port")).toString().trimmed();
    // An empty port gives 5432; text that is not a number fails portOk, and a number such as 70000
    // fails the range check below.
    const int port = portText.isEmpty() ? DefaultPort : portText.toInt(&portOk);
    if (host.isEmpty() || database.isEmpty() || !portOk || port <= 0 || port > 65535)
        throw DbError(QStringLiteral("服务器设置文件 %1 不完整：[server] 一节中需要 host、"
                                     "database，可选 port、user。")
                          .arg(shown));
    const Security security{settings.value(QStringLiteral("sslmode")).toString().trimmed(),
                            settings.value(QStringLiteral("sslrootcert")).toString().trimmed()};
    checkSecurity(security, QStringLiteral("服务器设置文件 %1 ").arg(shown));
    return forServer(host, port, database,
                     settings.value(QStringLiteral("user")).toString().trimmed(), security);
}

ConnectionDescription choose(const QString& dataFolder, const QString& serverUrl) {
    if (!serverUrl.isEmpty())
        return fromUrl(serverUrl);
    const QString settings = QDir(dataFolder).filePath(settingsFileName());
    // exists() is false for a link whose target is gone, so isSymLink also sends such a link on to
    // fromSettingsFile, where requirePlainFile refuses it instead of the local file being used in
    // its place.
    if (QFileInfo(settings).exists() || QFileInfo(settings).isSymLink())
        return fromSettingsFile(settings);
    return ConnectionDescription::forFolder(dataFolder);
}

} // namespace StoreLocation
