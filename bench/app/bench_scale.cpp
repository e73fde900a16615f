// The program at scale: makes (once) or reuses a folder of many invoices, then measures, against
// an empty folder and against the sqlite3 shell on the same file: opening the database, time to
// the main window, peak memory, control back after each keystroke in the search box (and that
// the rows listed are those of the plain LIKE test), and the first screen after a sort by each
// list column.
// Usage: bench_scale [invoices=1000000] [folder=/tmp/fapiao-scale-<invoices>]
// Each folder is measured in a child process of its own (bench_scale --window <folder>), so
// memory and start-up figures are those of a fresh program.
#include "Database.h"
#include "InvoiceRegister.h"
#include "InvoiceSearch.h"
#include "Migrations.h"
#include "RowSet.h"
#include "ShellTiming.h"
#include "SqlCommand.h"
#include "TForm1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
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
// loop. The list's pinyin indexes need our collation, so they are dropped first and the last
// schema step makes them again when the program opens the file.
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
                       .replace("@VERSION@", QString::number(Migrations::latestVersion() - 1))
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
    { Database migrated(folder); } // the list's indexes, by the program's own schema step
    out << "made " << folder << ": " << invoices << " invoices x 5 lines filled in "
        << fixed(filled / 1000) << " s, list indexes made in " << fixed(ms(clock) / 1000)
        << " s, file " << QFileInfo(QDir(folder).filePath("kolu.mdb")).size() / (1 << 20)
        << " MiB\n";
}

// --- the child: one fresh program on one folder -------------------------------------------

void settle(RowSet* list, double* firstRowsMs, double* longestSliceMs, const QElapsedTimer& since) {
    *firstRowsMs = list->rowCount() > 0 ? ms(since) : -1;
    QElapsedTimer slice;
    while (list->isFetching()) {
        slice.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        *longestSliceMs = std::max(*longestSliceMs, ms(slice));
        if (*firstRowsMs < 0 && list->rowCount() > 0)
            *firstRowsMs = ms(since);
    }
}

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

int measureWindow(const QString& folder, bool compare, const QElapsedTimer& sinceStart) {
    QElapsedTimer clock;
    clock.start();
    { Database db(folder, Database::Creation::ExistingOnly); }
    out << "= open_ms " << fixed(ms(clock)) << '\n';

    TForm1 w(folder);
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

    out << "sort column\tfirst screen ms\tall keys ms\n";
    QList<double> sorts;
    for (const QString& column : Migrations::listOrderColumns()) {
        reg->open();
        QCoreApplication::processEvents();
        QElapsedTimer sort;
        sort.start();
        w.DBGridEh2TitleBtnClick(column);
        QCoreApplication::processEvents();
        const double firstScreen = ms(sort);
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

QHash<QString, QString> runChild(const QString& folder, bool compare) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {"--window", folder};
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

void compareLine(const QString& name, const QString& unit, const QHash<QString, QString>& empty,
                 const QHash<QString, QString>& big, const QString& key, double shell = -1) {
    const double e = empty.value(key).toDouble(), b = big.value(key).toDouble();
    out << name << ": " << fixed(b) << ' ' << unit << " (empty folder " << fixed(e) << ' ' << unit
        << ", ratio " << QString::number(e > 0 ? b / e : 0, 'f', 2) << ')';
    if (shell >= 0)
        out << ", sqlite3 shell " << fixed(shell) << " ms";
    out << '\n';
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--window")
        return measureWindow(args.value(2), args.contains("--compare"), sinceStart);

    const int invoices = args.size() > 1 ? args[1].toInt() : 1000000;
    const QString folder =
        args.size() > 2 ? args[2] : QStringLiteral("/tmp/fapiao-scale-%1").arg(invoices);
    makeFolder(folder, invoices);
    QTemporaryDir emptyDir;
    { Database fresh(emptyDir.path()); }
    const QString file = QDir(folder).filePath("kolu.mdb");

    out << "\nempty folder\n";
    const auto empty = runChild(emptyDir.path(), false);
    out << "\n" << invoices << " invoices\n";
    const auto big = runChild(folder, true);

    out << "\nsummary at " << invoices << " invoices\n";
    compareLine("open", "ms", empty, big, "open_ms",
                shellMilliseconds(file, "select count(*) from sqlite_master"));
    compareLine("time to the main window", "ms", empty, big, "window_ms");
    compareLine("peak memory", "MiB", empty, big, "peak_mib");
    out << "keystroke control back: " << big.value("keystroke") << " (empty folder "
        << empty.value("keystroke") << ")\n";
    out << "first screen after a sort: " << big.value("sort") << '\n';
    for (const QString& column : {QStringLiteral("购货单位名称"), QStringLiteral("开票日期")})
        out << "  sqlite3 shell ORDER BY " << column << " LIMIT 300: "
            << fixed(shellMilliseconds(
                   file, QStringLiteral("select * from title order by %1 limit 300").arg(column)))
            << " ms\n";
    const QString search = "北京科技有限公司12";
    QElapsedTimer clock;
    clock.start();
    QProcess list;
    list.setStandardOutputFile(QProcess::nullDevice());
    list.start(QDir(QCoreApplication::applicationDirPath()).filePath("../../fapiao"),
               {"--data-dir", folder, "list", "--search", search});
    list.waitForFinished(-1);
    out << "fapiao list --search " << search << ": " << fixed(ms(clock)) << " ms, sqlite3 shell "
        << fixed(shellMilliseconds(file, literalSearchSql(search))) << " ms\n";
    return 0;
}
