// The program at scale: makes (once) or reuses a folder of many invoices, then measures, against
// an empty folder and against the sqlite3 shell on the same file: opening the database, time to
// the main window, peak memory, control back after each keystroke in the search box (and that
// the rows listed are those of the plain LIKE test), and the time until the list has drawn its
// first screen after a click on each column title.
// Usage: bench_scale [invoices=1000000] [folder=/tmp/fapiao-scale-<invoices>]
//        bench_scale --server postgresql://user@host:port/db [invoices=1000000]
// With --server the same is measured on databases of that PostgreSQL server (made, or reused,
// beside the one named: fapiao_scale_<invoices> filled on the server itself, and an empty one),
// against psql running the bare statements there.
// Each store is measured in a child process of its own (bench_scale --window <folder>
// [--server <url>]), so memory and start-up figures are those of a fresh program.
#include "DataGrid.h"
#include "Database.h"
#include "InvoiceRegister.h"
#include "InvoiceSearch.h"
#include "Migrations.h"
#include "PinyinCollation.h"
#include "RowSet.h"
#include "SchemaDefinition.h"
#include "ShellTiming.h"
#include "SqlCommand.h"
#include "StoreLocation.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <sys/resource.h>

namespace {

QTextStream out(stdout);

long peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double ms(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

QString fixed(double value) {
    return QString::number(value, 'f', 1);
}

// The sqlite3 shell fills the file in one statement per table: much faster than any client
// loop. The list's pinyin indexes need our collation, so they are dropped first and made again
// afterwards by the program's own code.
QString generationSql(int invoices) {
    QString drops;
    for (const QString& column : Migrations::listOrderColumns())
        drops += QStringLiteral("DROP INDEX IF EXISTS \"title_by_%1\";\n").arg(column);
    const QString pick = QStringLiteral("substr('%1', 1 + %2 * (%3), %2)");
    const QString city =
        pick.arg("北京上海广州深圳杭州南京成都武汉西安天津重庆苏州青岛大连厦门长沙")
            .arg(2)
            .arg("(i * 7) % 16");
    // Trade and person drawn independently of the city, so every pairing occurs (北京科技…).
    const QString trade =
        pick.arg("贸易科技电子机械化工建材食品纺织物流印刷").arg(2).arg("(i / 16 * 13) % 10");
    const QString person =
        pick.arg("王芳李伟张敏刘洋陈静杨磊赵军黄丽").arg(2).arg("(i / 160 * 3) % 8");
    return drops + QStringLiteral(R"(PRAGMA user_version = @VERSION@;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < @N@)
INSERT INTO title (cid, 发票号码, 开票日期, 中文日期, 检验码, 密码1, 密码7, 位数, 购货单位名称,
  购货纳税人识别号, 购货单位地址, 购货单位银行, 销货单位名称, 销货纳税人识别号, 销货单位地址,
  销货单位银行, 备注, 收款人, 复核, 开票人, 大写金额, 小写金额, 是否收款, 含税单价)
SELECT i, printf('%08d', (i * 7919) % 100000000), date('2006-01-01', '+' || (i / 140) || ' days'),
  strftime('%Y年%m月%d日', date('2006-01-01', '+' || (i / 140) || ' days')),
  printf('%020d', i * 104729), printf('%036d', i * 15485863), printf('%08d', (i * 7919) % 100000000),
  CASE WHEN i % 3 = 0 THEN '84位' ELSE '108位' END,
  @CITY@ || @TRADE@ || '有限公司' || (i % 5000), '91' || printf('%016d', i * 31),
  @CITY@ || '市' || @TRADE@ || '路' || (i % 999) || '号 0' || printf('%010d', i * 17),
  @CITY@ || '分行工商银行 ' || printf('%019d', i * 101), '示例销货单位' || (i % 50) || '有限公司',
  '913301' || printf('%012d', i % 50), '杭州市某路8号 0571-88888888', '建设银行 6222000011112222',
  CASE WHEN i % 10 = 0 THEN '加急 Urgent' END, @PERSON@, '李伟', '张敏', '贰佰叁拾肆圆整',
  printf('%d.%02d', (i * 37) % 100000, i % 100), i % 2, 0
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < @N@),
  k(j) AS (VALUES (1), (2), (3), (4), (5))
INSERT INTO detail (cid, 货物应税名称, 规格型号, 单位, 数量, 单价, 金额, 税率, 税额)
SELECT i, '货物' || j, '型号' || (i % 7), '个', j, 10.5, 10.5 * j, 13, 1.37 * j FROM n, k;
COMMIT;
PRAGMA wal_checkpoint(TRUNCATE);
)")
                       // printf's own "%08d" would read as arg() markers: named ones instead.
                       .replace("@N@", QString::number(invoices))
                       .replace("@VERSION@", QString::number(Migrations::latestVersion()))
                       .replace("@CITY@", city)
                       .replace("@TRADE@", trade)
                       .replace("@PERSON@", person);
}

// A folder made by this generator: as many invoices as asked for, and the first one's address
// as it makes it (earlier generators garbled the padded numbers and tied trade to city).
bool isReusable(const QString& folder, int invoices) {
    if (!QFile::exists(QDir(folder).filePath("kolu.mdb")))
        return false;
    QProcess shell;
    shell.start("sqlite3", {QDir(folder).filePath("kolu.mdb"),
                            "select (select count(*) from title) || ' ' || 检验码 || ' ' || "
                            "购货单位地址 from title where cid = 1"});
    shell.waitForFinished(-1);
    return QString::fromUtf8(shell.readAllStandardOutput().trimmed()) ==
           QStringLiteral("%1 00000000000000104729 武汉市贸易路1号 00000000017").arg(invoices);
}

void makeFolder(const QString& folder, int invoices) {
    if (isReusable(folder, invoices)) {
        out << "reusing " << folder << '\n';
        return;
    }
    QDir().mkpath(folder);
    QFile::remove(QDir(folder).filePath("kolu.mdb"));
    QElapsedTimer clock;
    clock.start();
    { Database fresh(folder); }
    QProcess shell;
    shell.start("sqlite3", {QDir(folder).filePath("kolu.mdb")});
    shell.write(generationSql(invoices).toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    if (shell.exitCode() != 0)
        qFatal("filling failed: %s", shell.readAllStandardError().constData());
    const double filled = ms(clock);
    clock.restart();
    {
        Database file(folder);
        Migrations::indexListOrders(file.connection());
    }
    out << "made " << folder << ": " << invoices << " invoices x 5 lines filled in "
        << fixed(filled / 1000) << " s, list indexes made in " << fixed(ms(clock) / 1000)
        << " s, file " << QFileInfo(QDir(folder).filePath("kolu.mdb")).size() / (1 << 20)
        << " MiB\n";
}

// --- the same invoices on a server -------------------------------------------------------

// The store measured: the folder's kolu.mdb, or the server database the address names (the
// folder then holds only the program's files).
struct Store {
    QString folder;
    QString serverUrl;

    ConnectionDescription description() const { return StoreLocation::choose(folder, serverUrl); }
    QStringList programArguments() const {
        return serverUrl.isEmpty() ? QStringList{"--data-dir", folder}
                                   : QStringList{"--data-dir", folder, "--server", serverUrl};
    }
};

QString databaseUrl(const QString& serverUrl, const QString& database) {
    QUrl url(serverUrl);
    url.setPath('/' + database);
    return url.toString();
}

QString psqlAnswer(const QString& url, const QString& sql) {
    QProcess psql;
    psql.start("psql", {"-X", "-At", url, "-c", sql});
    psql.waitForFinished(-1);
    return QString::fromUtf8(psql.readAllStandardOutput().trimmed());
}

void psqlRun(const QString& url, const QString& sql) {
    QProcess psql;
    psql.setProcessChannelMode(QProcess::ForwardedChannels);
    psql.start("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", url});
    psql.write(sql.toUtf8());
    psql.closeWriteChannel();
    psql.waitForFinished(-1);
    if (psql.exitCode() != 0)
        qFatal("psql failed on %s", qPrintable(url));
}

// The folder generator's invoices, made by the server itself: one statement per table, with
// the list's indexes dropped before and made again after (far faster than keeping them up row
// by row). The key trigger is off while the keys are given.
QString serverGenerationSql(int invoices) {
    return QStringLiteral(R"(SET max_parallel_maintenance_workers = 0;
SET maintenance_work_mem = '256MB';
CREATE TEMP TABLE saved_index AS SELECT indexname, indexdef FROM pg_indexes
  WHERE tablename IN ('title', 'detail') AND indexname NOT LIKE '%_pkey';
DO $$ DECLARE r record; BEGIN
  FOR r IN SELECT indexname FROM saved_index LOOP EXECUTE format('DROP INDEX %I', r.indexname); END LOOP;
END $$;
ALTER TABLE title DISABLE TRIGGER title_next_key;
INSERT INTO title (cid, 发票号码, 开票日期, 中文日期, 检验码, 密码1, 密码7, 位数, 购货单位名称,
  购货纳税人识别号, 购货单位地址, 购货单位银行, 销货单位名称, 销货纳税人识别号, 销货单位地址,
  销货单位银行, 备注, 收款人, 复核, 开票人, 大写金额, 小写金额, 是否收款, 含税单价)
SELECT i, lpad(((i * 7919) % 100000000)::text, 8, '0'), date '2006-01-01' + (i / 140)::int,
  to_char(date '2006-01-01' + (i / 140)::int, 'YYYY"年"MM"月"DD"日"'),
  lpad((i * 104729)::text, 20, '0'), lpad((i * 15485863)::text, 36, '0'),
  lpad(((i * 7919) % 100000000)::text, 8, '0'), CASE WHEN i % 3 = 0 THEN '84位' ELSE '108位' END,
  c || t || '有限公司' || (i % 5000), '91' || lpad((i * 31)::text, 16, '0'),
  c || '市' || t || '路' || (i % 999) || '号 0' || lpad((i * 17)::text, 10, '0'),
  c || '分行工商银行 ' || lpad((i * 101)::text, 19, '0'), '示例销货单位' || (i % 50) || '有限公司',
  '913301' || lpad((i % 50)::text, 12, '0'), '杭州市某路8号 0571-88888888', '建设银行 6222000011112222',
  CASE WHEN i % 10 = 0 THEN '加急 Urgent' END, p, '李伟', '张敏', '贰佰叁拾肆圆整',
  ((i * 37) % 100000) + (i % 100) / 100.0, i % 2 = 1, false
FROM (SELECT i,
    substr('北京上海广州深圳杭州南京成都武汉西安天津重庆苏州青岛大连厦门长沙', 1 + 2 * ((i * 7) % 16)::int, 2) AS c,
    substr('贸易科技电子机械化工建材食品纺织物流印刷', 1 + 2 * ((i / 16 * 13) % 10)::int, 2) AS t,
    substr('王芳李伟张敏刘洋陈静杨磊赵军黄丽', 1 + 2 * ((i / 160 * 3) % 8)::int, 2) AS p
  FROM generate_series(1::bigint, @N@) AS i) AS g;
ALTER TABLE title ENABLE TRIGGER title_next_key;
INSERT INTO detail (cid, 货物应税名称, 规格型号, 单位, 数量, 单价, 金额, 税率, 税额)
SELECT i, '货物' || j, '型号' || (i % 7), '个', j, 10.5, 10.5 * j, 13, 1.37 * j
FROM generate_series(1, @N@) AS i, generate_series(1, 5) AS j ORDER BY i, j;
DO $$ DECLARE r record; BEGIN
  FOR r IN SELECT indexdef FROM saved_index LOOP EXECUTE r.indexdef; END LOOP;
END $$;
VACUUM ANALYZE title;
VACUUM ANALYZE detail;
)")
        .replace("@N@", QString::number(invoices));
}

// A fresh database `name` beside the one `serverUrl` names, with the program's tables.
QString freshServerDatabase(const QString& serverUrl, const QString& name) {
    psqlRun(serverUrl, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE);\n"
                                      "CREATE DATABASE %1;\n")
                           .arg(name));
    const QString url = databaseUrl(serverUrl, name);
    { Database tables(StoreLocation::fromUrl(url)); }
    return url;
}

QString makeServerDatabase(const QString& serverUrl, int invoices) {
    const QString name = QStringLiteral("fapiao_scale_%1").arg(invoices);
    const QString url = databaseUrl(serverUrl, name);
    const QString signature = psqlAnswer(
        url, "select (select count(*) from title) || ' ' || 检验码 || ' ' || 购货单位地址 "
             "from title where cid = 1");
    if (signature ==
        QStringLiteral("%1 00000000000000104729 武汉市贸易路1号 00000000017").arg(invoices)) {
        out << "reusing " << url << '\n';
        return url;
    }
    QElapsedTimer clock;
    clock.start();
    freshServerDatabase(serverUrl, name);
    psqlRun(url, serverGenerationSql(invoices));
    out << "made " << url << ": " << invoices << " invoices x 5 lines in "
        << fixed(ms(clock) / 1000) << " s, "
        << psqlAnswer(url,
                      QStringLiteral("select pg_size_pretty(pg_database_size('%1'))").arg(name))
        << '\n';
    return url;
}

// --- the child: one fresh program on one store --------------------------------------------

void settle(RowSet* list, double* firstRowsMs, double* longestSliceMs, const QElapsedTimer& since) {
    *firstRowsMs = list->rowCount() > 0 ? ms(since) : -1;
    // A slice is the event loop at work: the tick ends every wait for the rows within a
    // millisecond, so time spent waiting for the server counts in no slice.
    QTimer tick;
    tick.start(1);
    QElapsedTimer slice;
    while (list->isFetching()) {
        slice.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        *longestSliceMs = std::max(*longestSliceMs, ms(slice));
        if (*firstRowsMs < 0 && list->rowCount() > 0)
            *firstRowsMs = ms(since);
    }
}

// Notes when a widget is drawn: the moment a user sees what changed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
    // Runs the event loop until the widget is drawn and gives the milliseconds from `since` to
    // the end of that drawing (the loop may go on with other events before it returns);
    // negative when it is not drawn within a few seconds.
    double waitForPaint(const QElapsedTimer& since) {
        since_ = &since;
        paintedMs_ = -1;
        QElapsedTimer limit;
        limit.start();
        while (paintedMs_ < 0 && limit.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        since_ = nullptr;
        return paintedMs_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!since_ || paintedMs_ >= 0 || watched != widget_ || event->type() != QEvent::Paint)
            return false;
        // The drawing is done here, so its end is timed; the widget then has the event.
        widget_->removeEventFilter(this);
        QCoreApplication::sendEvent(widget_, event);
        widget_->installEventFilter(this);
        paintedMs_ = ms(*since_);
        return true;
    }

private:
    QWidget* widget_;
    const QElapsedTimer* since_ = nullptr;
    double paintedMs_ = -1;
};

qint64 likeCount(const QSqlDatabase& db, const QString& text) {
    QString sql = InvoiceSearch::sqlLines().join('\n');
    sql.replace("select *", "select count(*)").remove("ORDER BY cid desc");
    QVariantHash params;
    for (const QString& name : InvoiceSearch::parameterNames())
        params.insert(name, InvoiceSearch::pattern(text));
    const auto translated = SqlDialect::forDatabase(db).translate(sql);
    QSqlQuery q = SqlCommand::run(db, translated.sql,
                                  SqlCommand::bindValues(db, translated.parameterNames, params));
    return q.next() ? q.value(0).toLongLong() : -1;
}

int measureWindow(const Store& store, bool compare, const QElapsedTimer& sinceStart) {
    QElapsedTimer clock;
    clock.start();
    { Database db(store.description(), Database::Creation::ExistingOnly); }
    out << "= open_ms " << fixed(ms(clock)) << '\n';

    TForm1 w(store.folder, nullptr, store.serverUrl);
    w.resize(1280, 800);
    w.show();
    w.FormActivate();
    RowSet* list = w.titleqry();
    while (list->rowCount() == 0 && list->isFetching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    out << "= window_ms " << fixed(ms(sinceStart)) << '\n';
    out << "= window_mib " << peakMiB() << '\n';

    const QStringList typed = {
        "北", "北京", "北京科", "北京科技", "北京科技有限公司12", "北京", "", "1", "12", "123", "u",
        "ur", "a_b",  "%",      "_",        "有限公司",           "加急"};
    InvoiceRegister* reg = w.invoiceRegister();
    QList<double> back;
    out << "keystroke\tcontrol back ms\tfirst rows ms\tall rows ms\tlongest slice ms\trows"
        << (compare ? "\tLIKE rule" : "") << '\n';
    for (const QString& text : typed) {
        QElapsedTimer key;
        key.start();
        reg->lcEditChange(text);
        QCoreApplication::processEvents();
        const double controlBack = ms(key);
        double firstRows = 0, longest = 0;
        settle(list, &firstRows, &longest, key);
        back << controlBack;
        out << (text.isEmpty() ? "(empty)" : text) << '\t' << fixed(controlBack) << '\t'
            << fixed(firstRows) << '\t' << fixed(ms(key)) << '\t' << fixed(longest) << '\t'
            << list->rowCount();
        if (compare) {
            const qint64 expected = likeCount(w.cnn()->connection(), text);
            out << '\t'
                << (expected == list->rowCount() ? "same"
                                                 : "DIFFERENT: " + QString::number(expected));
        }
        out << '\n';
        out.flush();
    }
    out << "= keystroke " << medianAndWorst(back) << '\n';

    // A sort is done for the user when the list has drawn its first screen in the new order.
    out << "sort column\tfirst screen drawn ms\tall keys ms\n";
    // The list is on the register tab, where the user clicks its titles.
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("TabSheet2")));
    PaintWatch listDrawn(w.findChild<DataGrid*>(QStringLiteral("DBGridEh2"))->view()->viewport());
    QList<double> sorts;
    for (const QString& column : Migrations::listOrderColumns()) {
        reg->open();
        QCoreApplication::processEvents();
        QElapsedTimer sort;
        sort.start();
        w.DBGridEh2TitleBtnClick(column);
        const double firstScreen = listDrawn.waitForPaint(sort);
        if (firstScreen < 0)
            qFatal("the list was not drawn after the sort by %s", qPrintable(column));
        double firstRows = 0, longest = 0;
        settle(list, &firstRows, &longest, sort);
        sorts << firstScreen;
        out << column << '\t' << fixed(firstScreen) << '\t' << fixed(ms(sort)) << '\n';
        out.flush();
    }
    out << "= sort " << medianAndWorst(sorts) << '\n';
    out << "= peak_mib " << peakMiB() << '\n';
    return 0;
}

// --- the parent ---------------------------------------------------------------------------

QHash<QString, QString> runChild(const Store& store, bool compare) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {"--window", store.folder};
    if (!store.serverUrl.isEmpty())
        args << "--server" << store.serverUrl;
    if (compare)
        args << "--compare";
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    QHash<QString, QString> figures;
    const QString report = QString::fromUtf8(child.readAllStandardOutput());
    for (const QString& line : report.split('\n')) {
        if (line.startsWith("= ")) {
            const int space = line.indexOf(' ', 2);
            figures.insert(line.mid(2, space - 2), line.mid(space + 1));
        } else if (!line.isEmpty()) {
            out << "  " << line << '\n';
        }
    }
    return figures;
}

// The bare statements the figures are held against, run by the engine's own shell.
struct Yardstick {
    QString name;
    std::function<double(const QString& sql)> run;
    // The statement as the first of a new connection (on a server, a new process there).
    std::function<double(const QString& sql)> first;
    QString open;                                       // a statement that only reads the schema
    std::function<QString(const QString& column)> sort; // the first screen of the list's order
    std::function<QString(const QString& text)> search;
    // The shell as a process of its own running `sql`: program and arguments.
    std::function<QStringList(const QString& sql)> process;
};

// Each run of a program whole, from start to exit, its output thrown away.
QList<double> processMilliseconds(const QStringList& command, int runs) {
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(command.first(), command.mid(1));
        process.waitForFinished(-1);
        times << ms(clock);
    }
    return times;
}

Yardstick sqliteShell(const QString& file) {
    return {"sqlite3 shell",
            [file](const QString& sql) { return shellMilliseconds(file, sql); },
            [file](const QString& sql) { return shellMilliseconds(file, sql); },
            "select count(*) from sqlite_master",
            [](const QString& column) {
                return QStringLiteral("select * from title order by %1 limit 300").arg(column);
            },
            literalSearchSql,
            [file](const QString& sql) {
                return QStringList{"sqlite3", file, sql};
            }};
}

// psql on the server, in the order the program's sort shows (the order its indexes hold).
Yardstick psql(const QString& url) {
    const SqlDialect dialect(SqlDialect::Engine::PostgreSQL);
    const auto sort = [dialect](const QString& column) {
        const TableDefinition* title = SchemaDefinition::table("title");
        const auto at = std::find_if(title->columns.begin(), title->columns.end(),
                                     [&](const ColumnDefinition& c) { return c.name == column; });
        const QString quoted = dialect.quoteName(column);
        const QString term =
            at->type == ColumnType::Text ? quoted + " COLLATE \"zh-x-icu\"" : quoted;
        return QStringLiteral("select * from title order by %1, %2 limit 300")
            .arg(dialect.orderTerm(term, false), dialect.orderTerm("cid", true));
    };
    return {
        "psql",
        [url](const QString& sql) { return psqlMilliseconds(url, sql); },
        [url](const QString& sql) { return psqlMilliseconds(url, sql, 1); },
        "select count(*) from pg_class",
        sort,
        [dialect](const QString& text) { return dialect.translate(literalSearchSql(text)).sql; },
        [url](const QString& sql) {
            return QStringList{"psql", "-X", "-q", "-o", "/dev/null", url, "-c", sql};
        }};
}

void compareLine(const QString& name, const QString& unit, const QHash<QString, QString>& empty,
                 const QHash<QString, QString>& big, const QString& key, const QString& goal) {
    const double e = empty.value(key).toDouble(), b = big.value(key).toDouble();
    out << name << ": " << fixed(b) << ' ' << unit << " (empty store " << fixed(e) << ' ' << unit
        << ", ratio " << QString::number(e > 0 ? b / e : 0, 'f', 2) << "; goal " << goal << ")\n";
}

int measure(const Store& big, const Store& empty, int invoices, const Yardstick& shell) {
    out << "\nempty store\n";
    const auto emptyFigures = runChild(empty, false);
    out << "\n" << invoices << " invoices\n";
    const auto bigFigures = runChild(big, true);

    out << "\nsummary at " << invoices << " invoices\n";
    compareLine("open", "ms", emptyFigures, bigFigures, "open_ms", "<= 1.5");
    out << "  " << shell.name << " reading the schema: " << fixed(shell.run(shell.open)) << " ms\n";
    compareLine("time to the main window", "ms", emptyFigures, bigFigures, "window_ms", "<= 1.5");
    compareLine("peak memory", "MiB", emptyFigures, bigFigures, "peak_mib", "<= 1.5");
    out << "keystroke control back: " << bigFigures.value("keystroke")
        << " (goal median <= 50 ms, worst <= 100 ms; empty store "
        << emptyFigures.value("keystroke") << ")\n";
    out << "first screen drawn after a sort: " << bigFigures.value("sort")
        << " (goal <= " << shell.name << "'s ORDER BY ... LIMIT 300)\n";
    for (const QString& column : Migrations::listOrderColumns())
        out << "  " << shell.name << " ORDER BY " << column
            << " LIMIT 300: " << fixed(shell.run(shell.sort(column))) << " ms\n";
    const QString search = "北京科技有限公司12";
    const QString fapiao = QDir(QCoreApplication::applicationDirPath()).filePath("../../fapiao");
    // The first run meets the caches as a user's first command would; the best of three is
    // held beside the shell run whole in the same way.
    const QList<double> cli = processMilliseconds(
        QStringList{fapiao} + big.programArguments() + QStringList{"list", "--search", search}, 3);
    const double best = *std::min_element(cli.begin(), cli.end());
    const double bare = shell.run(shell.search(search));
    const QList<double> whole = processMilliseconds(shell.process(shell.search(search)), 3);
    const double wholeBest = *std::min_element(whole.begin(), whole.end());
    out << "fapiao list --search " << search << ": " << fixed(cli.first()) << " ms, " << shell.name
        << " LIKE " << fixed(bare) << " ms (ratio " << QString::number(cli.first() / bare, 'f', 2)
        << "; goal <= 0.5); best of 3 runs " << fixed(best) << " ms\n";
    out << "  " << shell.name << " run whole on the same LIKE (start, open, statement, exit), best "
        << "of 3: " << fixed(wholeBest) << " ms (fapiao's ratio to it "
        << QString::number(best / wholeBest, 'f', 2) << "; goal <= 1)\n";
    // Where the shell's whole run goes: the statement as a new connection's first, and the
    // rest (the shell's start and exit, the connection) from a run of a statement that costs
    // nothing.
    const QList<double> trivial = processMilliseconds(shell.process("select 1"), 3);
    out << "    of which the LIKE as a new connection's first statement "
        << fixed(shell.first(shell.search(search))) << " ms; the same run whole on select 1 "
        << fixed(*std::min_element(trivial.begin(), trivial.end())) << " ms\n";
    out << "  goals: <= 0.5 x " << shell.name << "'s LIKE "
        << (cli.first() <= 0.5 * bare ? "met" : "NOT met") << "; <= " << shell.name << " run whole "
        << (best <= wholeBest ? "met" : "NOT met") << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const int server = args.indexOf("--server");
    const QString serverUrl = server > 0 ? args.value(server + 1) : QString();
    if (server > 0)
        args.remove(server, 2);
    if (args.value(1) == "--window")
        return measureWindow({args.value(2), serverUrl}, args.contains("--compare"), sinceStart);

    const int invoices = args.size() > 1 ? args[1].toInt() : 1000000;
    QTemporaryDir emptyDir;
    if (!serverUrl.isEmpty()) {
        QTemporaryDir filesDir; // the program's own files beside the server's data
        const QString big = makeServerDatabase(serverUrl, invoices);
        const QString empty = freshServerDatabase(serverUrl, "fapiao_scale_empty");
        return measure({filesDir.path(), big}, {emptyDir.path(), empty}, invoices, psql(big));
    }
    const QString folder =
        args.size() > 2 ? args[2] : QStringLiteral("/tmp/fapiao-scale-%1").arg(invoices);
    makeFolder(folder, invoices);
    { Database fresh(emptyDir.path()); }
    return measure({folder, {}}, {emptyDir.path(), {}}, invoices,
                   sqliteShell(QDir(folder).filePath("kolu.mdb")));
}
