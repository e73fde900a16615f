/*
 * Checks the store's text-only helpers against fixed inputs and expected outputs, mostly as Qt
 * data-driven tests: each *_data slot adds named rows, and the matching slot runs once per row.
 * SqlDialect's translations of Jet SQL are compared as text, together with their placeholder
 * names. One in-memory SQLite connection opened in initTestCase lets strFunction run a translated
 * statement for real. SelectSource, ConnectionDescription and StoreLocation are checked for the
 * table a SELECT writes back to, for printing and parsing descriptions, and for choosing a server
 * from a URL or a settings file, with bad input expected to throw DbError.
 */
#include "ConnectionDescription.h"
#include "DbError.h"
#include "SelectSource.h"
#include "SqlDialect.h"
#include "StoreLocation.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The pure text functions of the store: Jet statements in our engines' SQL, the table a SELECT
// writes back to, the connection description and the server addresses that choose the store.
class SqlTextTest : public QObject {
    Q_OBJECT
private slots:
    // Opens the connection named "str" once for the whole class; strFunction looks it up by that
    // name, so it must be open before any test slot runs.
    void initTestCase() {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "str");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
    }
    void cleanupTestCase() { QSqlDatabase::removeDatabase("str"); }

    // Each row gives the engine (true for PostgreSQL), the Jet text, the expected SQL and the
    // names of the ? placeholders in the order they appear, so a name used twice is listed twice.
    void translate_data() {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("delete star") << false << "delete * from qry1"
                                     << "delete from qry1" << QStringList();
        QTest::newRow("false") << false << " WHERE  1=1 and title.是否收款=false"
                               << " WHERE  1=1 and title.是否收款=0" << QStringList();
        QTest::newRow("named parameters")
            << false << "where 发票号码 like :idno or 购货单位名称 like :comp"
            << "where 发票号码 like ? or 购货单位名称 like ?" << QStringList{"idno", "comp"};
        // A colon inside a quoted literal stays text, so only the :x outside quotes becomes a
        // placeholder, and the double-quoted "a:b" is rewritten as a single-quoted literal.
        QTest::newRow("colon inside a literal")
            << false << "select ':x', \"a:b\" from t where a=:x"
            << "select ':x', 'a:b' from t where a=?" << QStringList{"x"};
        // Double quotes mark text in Jet, so rewriting in single quotes doubles the inner
        // apostrophe: "it's" becomes 'it''s'.
        QTest::newRow("double quotes are text") << false << "select \"it's\""
                                                << "select 'it''s'" << QStringList();
        QTest::newRow("ampersand joins text") << false << "select a & b from t"
                                              << "select a || b from t" << QStringList();
        // + stays arithmetic when neither side is a text literal; only next to one does it become
        // the || join, as the following row shows with [a]+'x'+[b].
        QTest::newRow("plus of numbers stays") << false << "select a+1, [b] + [c] from t"
                                               << "select a+1, [b] + [c] from t" << QStringList();
        QTest::newRow("plus next to text joins") << false << "select [a]+'x'+[b] from t"
                                                 << "select [a]||'x'||[b] from t" << QStringList();
        // The Str expansion repeats its argument, so a parameter inside it yields one placeholder
        // per copy; parameterNames lists n twice and strFunction binds the same value to each.
        QTest::newRow("parameter inside Str binds each copy")
            << false << "select Str(:n) from t"
            << "select (CASE WHEN ((?)+0) < 0 THEN '' ELSE ' ' END || ((?)+0)) from t"
            << QStringList{"n", "n"};
        QTest::newRow("drop table") << false << "Drop Table qry2"
                                    << "Drop Table qry2" << QStringList();
        // Only the PostgreSQL dialect turns brackets into double-quoted names and like into ILIKE;
        // there false stays false, while the SQLite rows turn it into 0.
        QTest::newRow("postgres names, like and booleans")
            << true << "select * from [t] where a like :p and b=false"
            << "select * from \"t\" where a ILIKE ? and b=false" << QStringList{"p"};
        // On PostgreSQL each ORDER BY item gets a NULLS clause: ascending items NULLS FIRST,
        // descending ones NULLS LAST, as the next row shows; the comma inside f(a, b) does not
        // split items, and the clause goes before limit.
        QTest::newRow("postgres order keeps empty values first")
            << true << "SELECT * FROM qry1 order by hcom "
            << "SELECT * FROM qry1 order by hcom NULLS FIRST " << QStringList();
        QTest::newRow("postgres order, several items")
            << true << "select * from t order by f(a, b) desc, c limit 3"
            << "select * from t order by f(a, b) desc NULLS LAST, c NULLS FIRST limit 3"
            << QStringList();
        // SQLite already sorts nulls first ascending and last descending, so its order clause is
        // left as written.
        QTest::newRow("sqlite order unchanged")
            << false << "select * from t order by a desc, b"
            << "select * from t order by a desc, b" << QStringList();
    }
    void translate() {
        QFETCH(bool, postgres);
        QFETCH(QString, jet);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        // Only the engine chooses the dialect; translate returns the SQL text and the placeholder
        // names, so callers bind values by position in that order.
        const SqlDialect dialect(postgres ? SqlDialect::Engine::PostgreSQL
                                          : SqlDialect::Engine::SQLite);
        const auto t = dialect.translate(jet);
        QCOMPARE(t.sql, sql);
        QCOMPARE(t.parameterNames, params);
    }

    // Jet's Str gives a blank before a number that is not negative and drops leading zeros.
    void strFunction_data() {
        // Each row gives the value bound to Str and the text expected before the appended "|"; a
        // null value must give a null result.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("text");
        QTest::newRow("digits") << QVariant("00012345") << QVariant(" 12345");
        QTest::newRow("negative") << QVariant(-5) << QVariant("-5");
        QTest::newRow("fraction") << QVariant(1.5) << QVariant(" 1.5");
        QTest::newRow("null") << QVariant() << QVariant();
    }
    void strFunction() {
        QFETCH(QVariant, value);
        QFETCH(QVariant, text);
        QSqlQuery q(QSqlDatabase::database("str"));
        // The translated SQL runs on the SQLite connection; + "|" next to a text literal becomes a
        // text join, so the leading blank Str produces stays visible before the bar.
        const auto t = SqlDialect().translate("select Str(:v)+\"|\"");
        QVERIFY(q.prepare(t.sql));
        // Binds the same value once per placeholder name, which is twice for the single :v because
        // Str repeats its argument.
        for (int i = 0; i < t.parameterNames.size(); ++i)
            q.addBindValue(value);
        QVERIFY(q.exec() && q.next());
        // A null input must give null for the whole expression, not just "|", since a text join
        // with null gives null in SQLite.
        QCOMPARE(q.value(0).isNull(), text.isNull());
        if (!text.isNull())
            QCOMPARE(q.value(0).toString(), text.toString() + "|");
    }

    // writableTable is empty whenever rows can't be traced to one table: distinct, joins,
    // grouping, a subquery in FROM or a non-SELECT; tables still lists each named source table,
    // while a subquery in WHERE adds none.
    void selectSource_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QString>("writable");
        QTest::newRow("list") << "select * from title order by cid desc" << QStringList{"title"}
                              << "title";
        QTest::newRow("two blanks, Chinese name")
            << "select  * from 购货单位 order by 单位名称" << QStringList{"购货单位"} << "购货单位";
        QTest::newRow("bracketed") << "SELECT * FROM [fpset1]" << QStringList{"fpset1"} << "fpset1";
        QTest::newRow("subquery in where")
            << "select * from title where cid in (select cid from detail)" << QStringList{"title"}
            << "title";
        QTest::newRow("distinct") << "select distinct 购货单位名称 from title "
                                  << QStringList{"title"} << "";
        QTest::newRow("comma join") << "select title.cid, detail.金额 from title, detail"
                                    << QStringList{"title", "detail"} << "";
        QTest::newRow("join") << "select * from title t left join detail d on t.cid=d.cid"
                              << QStringList{"title", "detail"} << "";
        QTest::newRow("grouped") << "select cid, count(*) from detail group by cid"
                                 << QStringList{"detail"} << "";
        QTest::newRow("from a subquery")
            << "select * from (select * from title)" << QStringList() << "";
        QTest::newRow("not a select") << "delete from title" << QStringList() << "";
    }
    void selectSource() {
        QFETCH(QString, sql);
        QFETCH(QStringList, tables);
        QFETCH(QString, writable);
        const SelectSource source = SelectSource::of(sql);
        QCOMPARE(source.tables(), tables);
        QCOMPARE(source.writableTable(), writable);
    }

    // Both spellings of the folder, with and without a trailing separator, must give the same Data
    // Source, so the join adds no doubled slash.
    void descriptionOfAFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("without separator") << "/srv/fapiao";
        QTest::newRow("with separator") << "/srv/fapiao/";
    }
    void descriptionOfAFolder() {
        QFETCH(QString, folder);
        const ConnectionDescription d = ConnectionDescription::forFolder(folder);
        // The whole description text is compared character for character, so any change in key
        // order or in the quoting of empty values fails here.
        QCOMPARE(d.toString(),
                 QString("Provider=Microsoft.Jet.OLEDB.4.0;Password=quamlzexo#((&;User ID=fp;"
                         "Data Source=/srv/fapiao/kolu.mdb;Mode=Share Deny None;"
                         "Extended Properties=\"\";Jet OLEDB:System database=Security.mdw;"
                         "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";"
                         "Jet OLEDB:New Database Password=\"\""));
        // Parsing the printed text back must lead to the SQLite driver on the same file, with a
        // busy timeout set so a locked shared file is waited on rather than failing at once.
        const auto s = ConnectionDescription::parse(d.toString()).sqlSettings();
        QCOMPARE(s.driver, QString("QSQLITE"));
        QCOMPARE(s.databaseName, QString("/srv/fapiao/kolu.mdb"));
        QVERIFY(s.connectOptions.contains("QSQLITE_BUSY_TIMEOUT"));
    }

    // A folder holding a semicolon and double quotes must survive print then parse, so toString
    // has to quote the Data Source value and parse must not split inside the quotes.
    void folderWithSemicolonSurvives() {
        const auto d = ConnectionDescription::forFolder("/tmp/a;b \"c\"");
        QCOMPARE(ConnectionDescription::parse(d.toString()).sqlSettings().databaseName,
                 QString("/tmp/a;b \"c\"/kolu.mdb"));
    }

    // Keys are matched without regard to case, a quoted value keeps its inner semicolon, and an
    // absent key gives an empty QString.
    void parseKeepsQuotedValues() {
        const auto d = ConnectionDescription::parse(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.xls;"
            "Extended Properties=\"Excel 8.0;IMEX=1\";Persist Security Info=False");
        QCOMPARE(d.value("extended properties"), QString("Excel 8.0;IMEX=1"));
        QCOMPARE(d.value("Persist Security Info"), QString("False"));
        QCOMPARE(d.value("Missing"), QString());
    }

    void postgresMapping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Data Source carries host:port/database here, and the quoted password keeps its
        // semicolon.
        QTest::newRow("host, port and database")
            << "Provider=PostgreSQL;Data Source=db.example:5433/fapiao;User ID=fp;"
               "Password=\"a;b\""
            << "db.example" << 5433 << "fapiao"
            << "fp"
            << "a;b";
        // A longer provider name is still read as PostgreSQL, the database comes from Initial
        // Catalog when Data Source holds only a host, and the port falls back to 5432.
        QTest::newRow("initial catalog")
            << "Provider=PostgreSQL OLE DB Provider;Data Source=localhost;Initial Catalog=kolu"
            << "localhost" << 5432 << "kolu"
            << ""
            << "";
    }
    void postgresMapping() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const auto d = ConnectionDescription::parse(text);
        QCOMPARE(d.engine(), ConnectionDescription::Engine::PostgreSQL);
        const auto s = d.sqlSettings();
        QCOMPARE(s.driver, QString("QPSQL"));
        QCOMPARE(s.hostName, host);
        QCOMPARE(s.port, port);
        QCOMPARE(s.databaseName, database);
        QCOMPARE(s.userName, user);
        QCOMPARE(s.password, password);
    }

    // Each text must end in a DbError: no pairs at all, an unknown provider, no database name, or
    // a malformed IPv6 bracket.
    void badDescriptionsAreErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no pairs") << "kolu.mdb";
        QTest::newRow("unknown provider") << "Provider=SQLOLEDB;Data Source=x";
        QTest::newRow("postgres without database") << "Provider=PostgreSQL;Data Source=host";
        QTest::newRow("unclosed IPv6 bracket") << "Provider=PostgreSQL;Data Source=[::1/kolu";
        QTest::newRow("text after IPv6 bracket") << "Provider=PostgreSQL;Data Source=[::1]x/kolu";
    }
    void badDescriptionsAreErrors() {
        QFETCH(QString, text);
        // Both parse and sqlSettings sit inside the macro, so the exception may come from either
        // call.
        QVERIFY_THROWS_EXCEPTION(DbError, ConnectionDescription::parse(text).sqlSettings());
    }

    // A server named by --server (url) or by server.ini (lines of its [server] section): what
    // the driver is given, and how messages and the status bar show the address. An empty host
    // means the address is refused.
    void serverAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("shown");
        // The helpers start a row with either the url or the ini column filled and the other
        // empty, returning the row so host, port, user and shown text can be streamed after it.
        auto url = [](const char* name, const QString& u) -> QTestData& {
            return QTest::newRow(name) << u << QString();
        };
        auto ini = [](const char* name, const QString& lines) -> QTestData& {
            return QTest::newRow(name) << QString() << lines;
        };
        url("name and port", "postgresql://fp@db.example:5433/kolu") << "db.example" << 5433 << "fp"
                                                                     << "fp@db.example:5433/kolu";
        url("IPv4, default port", "postgres://127.0.0.1/kolu") << "127.0.0.1" << 5432 << ""
                                                               << "127.0.0.1:5432/kolu";
        url("IPv6 loopback", "postgresql://fp@[::1]:5432/kolu") << "::1" << 5432 << "fp"
                                                                << "fp@[::1]:5432/kolu";
        url("IPv6, default port", "postgresql://[::1]/kolu") << "::1" << 5432 << ""
                                                             << "[::1]:5432/kolu";
        // An IPv6 host is normalised, hex lowered and the zero group folded, so 2001:DB8:0::5
        // becomes 2001:db8::5.
        url("IPv6 written long", "postgresql://fp@[2001:DB8:0::5]:6543/kolu")
            << "2001:db8::5" << 6543 << "fp"
            << "fp@[2001:db8::5]:6543/kolu";
        // Rows with an empty host expect refusal: in a URL an IPv6 address needs closed brackets
        // and must be a valid address.
        url("IPv6 without brackets", "postgresql://fp@::1:5432/kolu") << "" << 0 << ""
                                                                      << "";
        url("IPv6 bracket unclosed", "postgresql://fp@[::1:5432/kolu") << "" << 0 << ""
                                                                       << "";
        url("not an IPv6 address", "postgresql://[::g]/kolu") << "" << 0 << ""
                                                              << "";
        ini("file: name", "host=db.example\nport=5433\ndatabase=kolu\nuser=fp")
            << "db.example" << 5433 << "fp"
            << "fp@db.example:5433/kolu";
        // In the settings file a bare IPv6 host is accepted, since host and port are separate
        // keys; brackets are allowed, but a port inside the host is refused.
        ini("file: IPv6", "host=::1\nport=5433\ndatabase=kolu\nuser=fp") << "::1" << 5433 << "fp"
                                                                         << "fp@[::1]:5433/kolu";
        ini("file: IPv6 in brackets", "host=[::1]\ndatabase=kolu") << "::1" << 5432 << ""
                                                                   << "[::1]:5432/kolu";
        ini("file: IPv6 with port in host", "host=[::1]:5433\ndatabase=kolu") << "" << 0 << ""
                                                                              << "";
        ini("file: not an IPv6 address", "host=::g\ndatabase=kolu") << "" << 0 << ""
                                                                    << "";
    }
    void serverAddresses() {
        QFETCH(QString, url);
        QFETCH(QString, ini);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        // A fresh temporary folder per row keeps rows from seeing each other's settings; with no
        // ini lines no file is written and the URL alone decides.
        const QString settings = dir.filePath(StoreLocation::settingsFileName());
        if (!ini.isEmpty()) {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The lines go under a [server] section header, the section choose is expected to
            // read.
            file.write("[server]\n" + ini.toUtf8() + '\n');
        }
        // An empty expected host means choose must throw DbError, and the row ends there.
        if (host.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DbError, StoreLocation::choose(dir.path(), url));
            return;
        }
        const auto description = StoreLocation::choose(dir.path(), url);
        const auto s = ConnectionDescription::parse(description.toString()).sqlSettings();
        QCOMPARE(s.driver, QString("QPSQL"));
        QCOMPARE(s.hostName, host); // libpq takes an IPv6 literal without brackets
        QCOMPARE(s.port, port);
        QCOMPARE(s.databaseName, QString("kolu"));
        QCOMPARE(s.userName, user);
        QCOMPARE(ConnectionDescription::serverText(s), shown);
    }
};

QTEST_GUILESS_MAIN(SqlTextTest)
#include "SqlTextTest.moc"
