/*
 * Holds a connection text as an ordered list of key and value pairs. parse() splits the text,
 * honouring values in single or double quotes, and toString() writes it back, quoting only where
 * needed. value() and set() find keys without regard to case. engine() judges the engine by the
 * Provider key, and sqlSettings() turns the pairs into QSqlDatabase settings, splitting a server's
 * Data Source into host, port and database. Text without "=", a malformed bracketed address, a
 * missing database name or an unknown provider throws DbError.
 */
#include "ConnectionDescription.h"

#include "DbError.h"

#include <QDir>
#include <utility>

const QString ConnectionDescription::JetProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString ConnectionDescription::WorkgroupUser = QStringLiteral("fp");
const QString ConnectionDescription::WorkgroupPassword = QStringLiteral("quamlzexo#((&");
const QString ConnectionDescription::DatabaseFileName = QStringLiteral("kolu.mdb");
const QString ConnectionDescription::SslModeKey = QStringLiteral("sslmode");
const QString ConnectionDescription::SslRootCertKey = QStringLiteral("sslrootcert");

namespace {

// An empty value is written as two double quotes, which readValue reads back as empty.
const QString Empty = QStringLiteral("\"\"");

// A value that would end the pair early or lose its blanks goes into double quotes.
QString quoted(const QString& value) {
    if (value.isEmpty())
        return Empty;
    // A ";" would end the pair and a leading quote would open a quoted value. Blanks at either end
    // would be trimmed on reading. So " a" is written as "\" a\"", while a"b stays plain because
    // its quote is not leading.
    const bool plain = !value.contains(u';') && !value.startsWith(u'"') &&
                       !value.startsWith(u'\'') && value.trimmed() == value;
    return plain ? value : u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Reads a value at `i` up to the next ";" outside quotes; leaves i on that ";" or the end.
QString readValue(const QString& text, qsizetype& i) {
    // Only spaces before the value are skipped.
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
        const QChar quote = text[i++];
        QString value;
        while (i < text.size()) {
            if (text[i] == quote) {
                // A doubled quote inside the quotes stands for one, so 'it''s' reads as it's.
                if (i + 1 < text.size() && text[i + 1] == quote) {
                    value += quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += text[i++];
        }
        // Anything after the closing quote up to the ";" is dropped: "x" y; reads as x.
        while (i < text.size() && text[i] != u';')
            ++i;
        return value;
    }
    // An unquoted value runs to the next ";", trimmed at both ends.
    const qsizetype end = text.indexOf(u';', i);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString value = text.mid(i, stop - i).trimmed();
    i = stop;
    return value;
}

// "host", "host:port", "[v6]" or "[v6]:port" -> host (brackets off) and port text. A bare
// IPv6 literal ("::1", more than one colon) is all host.
std::pair<QString, QString> splitServer(const QString& server) {
    // A bracketed host may carry a port after the "]": "[::1]:5433" gives "::1" and "5433", and
    // "[::1]" gives an empty port.
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            throw DbError(QStringLiteral("服务器地址“%1”缺少“]”。").arg(server));
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            throw DbError(QStringLiteral("服务器地址“%1”中“]”后应为“:端口”。").arg(server));
        return {server.mid(1, close - 1), rest.mid(1)};
    }
    if (server.count(u':') > 1)
        return {server, {}};
    // "db.local:5433" gives "db.local" and "5433"; "db.local" gives an empty port.
    return {server.section(u':', 0, 0), server.section(u':', 1)};
}

// A value as libpq's connection text takes it: in single quotes, backslash and quote escaped.
QString libpqValue(const QString& value) {
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, so the backslash put before a quote is
    // not doubled again: a'b becomes 'a\'b'.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

} // namespace

QString ConnectionDescription::serverAddress(const QString& host, int port) {
    // A colon in the host means an IPv6 literal, which gets brackets: ("::1", 5432) gives
    // "[::1]:5432".
    const QString shownHost = host.contains(u':') ? u'[' + host + u']' : host;
    return QStringLiteral("%1:%2").arg(shownHost).arg(port);
}

QString ConnectionDescription::serverText(const SqlSettings& settings) {
    // With no user name there is no "@": "host:5432/db".
    const QString user = settings.userName.isEmpty() ? QString() : settings.userName + u'@';
    return user + serverAddress(settings.hostName, settings.port) + u'/' + settings.databaseName;
}

ConnectionDescription ConnectionDescription::forFolder(const QString& folder) {
    QString dir = QDir::toNativeSeparators(folder);
    // The separator is added only when missing, so a folder with or without a trailing one gives
    // the same path.
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return forFile(dir + DatabaseFileName);
}

ConnectionDescription ConnectionDescription::forFile(const QString& file) {
    ConnectionDescription d;
    // toString() writes these pairs in this order; each empty value comes out as two double
    // quotes.
    d.pairs_ = {{QStringLiteral("Provider"), JetProvider},
                {QStringLiteral("Password"), WorkgroupPassword},
                {QStringLiteral("User ID"), WorkgroupUser},
                {QStringLiteral("Data Source"), QDir::toNativeSeparators(file)},
                {QStringLiteral("Mode"), QStringLiteral("Share Deny None")},
                {QStringLiteral("Extended Properties"), QString()},
                {QStringLiteral("Jet OLEDB:System database"), QStringLiteral("Security.mdw")},
                {QStringLiteral("Jet OLEDB:Registry Path"), QString()},
                {QStringLiteral("Jet OLEDB:Database Password"), QString()},
                {QStringLiteral("Jet OLEDB:New Database Password"), QString()}};
    return d;
}

ConnectionDescription ConnectionDescription::parse(const QString& text) {
    ConnectionDescription d;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        // When no "=" comes before the next ";", a blank piece (a trailing ";" or ";;") is
        // skipped; any other text throws.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (text.mid(i, semi < 0 ? -1 : semi - i).trimmed().isEmpty()) {
                i = semi < 0 ? text.size() : semi + 1;
                continue;
            }
            throw DbError(QStringLiteral("连接说明有误：“%1”缺少“=”").arg(text.mid(i)));
        }
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        const QString value = readValue(text, i);
        // Duplicate keys are all kept in their order; value() answers with the first of them.
        d.pairs_.append({key, value});
        // readValue leaves i on the ";" or at the end, so this steps past the ";", or past the
        // end, which ends the loop.
        ++i;
    }
    return d;
}

QString ConnectionDescription::toString() const {
    QStringList parts;
    for (const auto& [key, value] : pairs_)
        parts << key + u'=' + quoted(value);
    return parts.join(u';');
}

QString ConnectionDescription::value(const QString& key) const {
    for (const auto& [k, v] : pairs_)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

void ConnectionDescription::set(const QString& key, const QString& value) {
    // Every pair with the key in any case is removed first; a new value is then appended, so a
    // replaced key moves to the end of the order.
    pairs_.removeIf(
        [&](const auto& pair) { return pair.first.compare(key, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        pairs_.append({key, value});
}

ConnectionDescription::Engine ConnectionDescription::engine() const {
    const QString provider = value(QStringLiteral("Provider"));
    // Both the Jet and the ACE provider names mean the SQLite file; providers are matched by
    // prefix without regard to case.
    if (provider.startsWith(QStringLiteral("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive) ||
        provider.startsWith(QStringLiteral("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive))
        return Engine::SQLite;
    if (provider.startsWith(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) ||
        provider.startsWith(QStringLiteral("PGNP"), Qt::CaseInsensitive))
        return Engine::PostgreSQL;
    return Engine::Unknown;
}

ConnectionDescription::SqlSettings ConnectionDescription::sqlSettings() const {
    SqlSettings s;
    const QString source = value(QStringLiteral("Data Source"));
    switch (engine()) {
    case Engine::SQLite:
        s.driver = QStringLiteral("QSQLITE");
        // The file path goes to Qt with forward slashes.
        s.databaseName = QDir::fromNativeSeparators(source);
        s.connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
        // Only a Mode of "Read", in any case, opens the file read-only; forFile's "Share Deny
        // None" does not.
        if (value(QStringLiteral("Mode")).compare(u"Read", Qt::CaseInsensitive) == 0)
            s.connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
        return s;
    case Engine::PostgreSQL: {
        s.driver = QStringLiteral("QPSQL");
        // Data Source "db.local:5433/books" gives server "db.local:5433" and database "books". An
        // Initial Catalog value wins over the part after "/".
        const QString server = source.section(u'/', 0, 0);
        s.databaseName = value(QStringLiteral("Initial Catalog"));
        if (s.databaseName.isEmpty())
            s.databaseName = source.section(u'/', 1);
        if (s.databaseName.isEmpty())
            throw DbError(QStringLiteral("连接说明中没有数据库名称：%1").arg(source));
        const auto [host, port] = splitServer(server);
        s.hostName = host;
        // Without a port, 5432 is used.
        s.port = port.isEmpty() ? 5432 : port.toInt();
        s.userName = value(QStringLiteral("User ID"));
        s.password = value(QStringLiteral("Password"));
        // An unreachable server gives up after a few seconds instead of hanging the program.
        s.connectOptions = QStringLiteral("connect_timeout=5");
        // Most list reads are broken off as the user types on. A statement the server splits
        // over parallel workers takes hundreds of milliseconds to break off, while they start
        // and stop, and on a server shared by several desks the workers take others' time.
        s.connectOptions += QStringLiteral(";options=") +
                            libpqValue(QStringLiteral("-c max_parallel_workers_per_gather=0"));
        // The two SSL keys are passed on only when set, each value quoted for libpq.
        for (const QString& key : {SslModeKey, SslRootCertKey})
            if (!value(key).isEmpty())
                s.connectOptions += u';' + key + u'=' + libpqValue(value(key));
        return s;
    }
    case Engine::Unknown:
        break;
    }
    // Engine::Unknown breaks out of the switch and reaches this throw.
    throw DbError(
        QStringLiteral("不支持的数据库提供程序：%1").arg(value(QStringLiteral("Provider"))));
}
