// Times `fapiao export` of the whole invoice list (newest first, as the register opens it)
// beside the sqlite3 shell writing the same query with -csv, and shows the peak memory of each,
// for several list lengths: the export should stay within twice the shell's time and its memory
// should not grow with the list. A workbook is compressed as it is written, so the .xlsx is also
// set beside the shell's output piped through gzip at zlib's default level (the workbook's) and
// at its fastest.
// Usage: bench_export [invoices...]   (default 10000 100000; 5 lines each; temporary folders)
// Each export runs in a child process of its own (bench_export --child ...), so its peak memory
// is that of a fresh program; `bench_export --fill DIR N` makes a folder to try other tools on
// and `bench_export --statements DIR` prints the statements the export reads it with.
#include "Database.h"
#include "ExportCommand.h"
#include "InvoiceSearch.h"
#include "RegisterExport.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "WriteTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

// Filled through the program's own connection: the list's indexes order by a collation that
// only the program knows.
void fill(const QSqlDatabase& db, int invoices) {
    WriteTransaction transaction(db);
    SqlCommand::run(db, QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO title (cid, 发票号码, 开票日期, 位数, 购货单位名称, 购货纳税人识别号, 购货单位地址,
  购货单位银行, 销货单位名称, 销货纳税人识别号, 销货单位地址, 销货单位银行, 备注, 收款人, 复核,
  开票人, 大写金额, 小写金额, 是否收款)
SELECT i, printf('%08d', i), date('2006-01-01', '+' || (i / 140) || ' days'), '108位',
  '示例贸易有限公司' || (i % 5000), '91' || printf('%016d', i * 31),
  '杭州市某路' || (i % 999) || '号 0571-' || printf('%08d', i), '工商银行 ' || printf('%019d', i),
  '示例销货单位有限公司', '913301000000000000', '杭州市某路8号 0571-88888888',
  '建设银行 6222000011112222', CASE WHEN i % 10 = 0 THEN '=加急' END, '王芳', '李伟', '张敏',
  '贰佰叁拾肆圆整', printf('%d.%02d', (i * 37) % 100000, i % 100), i % 2
FROM n)")
                            .arg(invoices));
    SqlCommand::run(db, QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1),
  k(j) AS (VALUES (1), (2), (3), (4), (5))
INSERT INTO detail (cid, 货物应税名称, 规格型号, 单位, 数量, 单价, 金额, 税率, 税额)
SELECT i, '货物' || j, '型号' || (i % 7), '个', j, 10.5, 10.5 * j, 13, 1.37 * j FROM n, k)")
                            .arg(invoices));
    transaction.commit();
}

struct Run {
    double seconds = 0;
    long peakMiB = 0;
    double cpuSeconds = 0; // user and system: what the machine's other work does not change
};

// Runs a program to its end with its standard output in `output`, through GNU time: the peak
// memory a process reports for its children counts the parent's own when the child was started
// from it directly (the exec keeps the high-water mark of the memory it replaces).
Run run(const QString& program, const QStringList& arguments, const QString& output) {
    QProcess child;
    child.setStandardOutputFile(output);
    child.start(QStringLiteral("/usr/bin/time"),
                QStringList{QStringLiteral("-f"), QStringLiteral("@@ %e %M %U %S")} << program
                                                                                    << arguments);
    child.waitForFinished(-1);
    const QString report = QString::fromLocal8Bit(child.readAllStandardError());
    const QStringList figures =
        report.mid(report.lastIndexOf(QStringLiteral("@@ ")) + 3).simplified().split(u' ');
    if (child.exitCode() != 0 || figures.size() != 4)
        qFatal("%s failed: %s", qPrintable(program), qPrintable(report));
    return {figures[0].toDouble(), figures[1].toLong() / 1024,
            figures[2].toDouble() + figures[3].toDouble()};
}

// The statements the export runs, for the shell.
QStringList exportQueries(const QSqlDatabase& db) {
    RowSet list(db, InvoiceSearch::initialSql());
    list.open();
    return RegisterExport::statements(db, list.listing());
}

// The shell writing both tables, its output compressed by gzip at `level`.
Run compressedShell(const QString& file, const QStringList& queries, int level,
                    const QString& output) {
    const QString pipeline =
        QStringLiteral("sqlite3 -csv \"$1\" \"$2\" \"$3\" | gzip -%1").arg(level);
    return run(QStringLiteral("sh"),
               {QStringLiteral("-c"), pipeline, QStringLiteral("sh"), file, queries[0], queries[1]},
               output);
}

QString fixed(double v, int decimals = 2) {
    return QString::number(v, 'f', decimals);
}

void measure(int invoices, const QString& self) {
    QTemporaryDir dir;
    QStringList queries;
    {
        Database db(dir.path());
        fill(db.connection(), invoices);
        queries = exportQueries(db.connection());
    }
    const QString file = QDir(dir.path()).filePath(QStringLiteral("kolu.mdb"));
    const QString sink = dir.filePath(QStringLiteral("stdout.txt"));
    out << invoices << " invoices x 5 lines, file " << QFileInfo(file).size() / (1 << 20)
        << " MiB\n";
    const Run shellHeads =
        run(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), file, queries[0]},
            dir.filePath(QStringLiteral("heads.csv")));
    const Run shellLines =
        run(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), file, queries[1]},
            dir.filePath(QStringLiteral("lines.csv")));
    struct Case {
        const char* what;
        QStringList arguments;
        Run shell;
    };
    const QList<Case> cases = {
        {"csv, invoices  ", {"--csv", dir.filePath("a.csv")}, shellHeads},
        {"csv, lines     ", {"--lines", "--csv", dir.filePath("b.csv")}, shellLines},
        {"xlsx, both     ",
         {"--xlsx", dir.filePath("c.xlsx")},
         Run{shellHeads.seconds + shellLines.seconds,
             std::max(shellHeads.peakMiB, shellLines.peakMiB),
             shellHeads.cpuSeconds + shellLines.cpuSeconds}},
    };
    Run xlsx;
    for (const Case& c : cases) {
        const Run ours = run(self, QStringList{"--child", dir.path()} + c.arguments, sink);
        if (c.arguments.first() == u"--xlsx")
            xlsx = ours;
        out << "  " << c.what << ": export " << fixed(ours.seconds) << " s (cpu "
            << fixed(ours.cpuSeconds) << " s), peak " << ours.peakMiB << " MiB | sqlite3 -csv "
            << fixed(c.shell.seconds) << " s (cpu " << fixed(c.shell.cpuSeconds) << " s), peak "
            << c.shell.peakMiB << " MiB | ratio " << fixed(ours.seconds / c.shell.seconds, 1)
            << "x (cpu " << fixed(ours.cpuSeconds / c.shell.cpuSeconds, 1) << "x)\n";
        out.flush();
    }
    for (int level : {6, 1}) {
        const Run gzip =
            compressedShell(file, queries, level, dir.filePath(QStringLiteral("d.gz")));
        out << "  sqlite3 -csv | gzip -" << level << ", both: " << fixed(gzip.seconds) << " s (cpu "
            << fixed(gzip.cpuSeconds) << " s), peak " << gzip.peakMiB << " MiB | xlsx ratio "
            << fixed(xlsx.seconds / gzip.seconds, 1) << "x (cpu "
            << fixed(xlsx.cpuSeconds / gzip.cpuSeconds, 1) << "x)\n";
        out.flush();
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"--child") {
        Database db(args.value(1), Database::Creation::ExistingOnly);
        QTextStream o(stdout), e(stderr);
        return ExportCommand::run(db.connection(), args.mid(2), o, e);
    }
    if (args.value(0) == u"--statements") {
        Database db(args.value(1), Database::Creation::ExistingOnly);
        for (const QString& statement : exportQueries(db.connection()))
            out << statement << ";\n";
        return 0;
    }
    if (args.value(0) == u"--fill") { // a folder to look at the export with other tools
        Database db(args.value(1));
        fill(db.connection(), args.value(2).toInt());
        return 0;
    }
    QList<int> counts;
    for (const QString& a : args)
        counts << a.toInt();
    if (counts.isEmpty())
        counts = {10000, 100000};
    for (int n : counts)
        measure(n, app.applicationFilePath());
    return 0;
}
