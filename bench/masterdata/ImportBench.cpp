// Imports 60,000 new buyers from one .xls and, beside it, times the sqlite3 shell inserting the
// same rows in one transaction into a copy of the same database. Prints both figures.
//
//   build/bench/masterdata/masterdata_bench [rows]

#include "Database.h"
#include "MasterDataImport.h"
#include "XlsFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

// Every column carries `i` zero-padded, so each buyer is distinct. For example, i = 7 ends the
// name with "00007", and the tax number is 8 fixed digits plus 10 padded ones.
QStringList party(int i) {
    return {QStringLiteral("北京某某贸易有限公司%1").arg(i, 5, 10, QChar(u'0')),
            QStringLiteral("91110000%1").arg(i, 10, 10, QChar(u'0')),
            QStringLiteral("北京市海淀区中关村大街%1号 010-6%2").arg(i).arg(i, 7, 10, QChar(u'0')),
            QStringLiteral("中国工商银行北京分行 0200%1").arg(i, 14, 10, QChar(u'0'))};
}

// Quotes text as an SQL literal by doubling each single quote, so O'Neil becomes 'O''Neil'.
QString sqlText(const QString& s) {
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60000;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    const QString copyFolder = dir.filePath(QStringLiteral("copy"));
    QDir().mkpath(folder);
    QDir().mkpath(copyFolder);

    XlsFixture::Rows sheet = {{"单位名称", "纳税人识别号", "地址电话", "开户行及帐号"}};
    QString sql = QStringLiteral("BEGIN;\n");
    // The same four values feed both the sheet row and the INSERT, so the import and the shell
    // write identical rows.
    for (int i = 0; i < rows; ++i) {
        const QStringList p = party(i);
        sheet << QVariantList{p[0], p[1], p[2], p[3]};
        sql += QStringLiteral("INSERT INTO \"购货单位\" (\"单位名称\", \"纳税人识别号\", "
                              "\"地址电话\", \"开户行及帐号\") VALUES (%1, %2, %3, %4);\n")
                   .arg(sqlText(p[0]), sqlText(p[1]), sqlText(p[2]), sqlText(p[3]));
    }
    sql += QStringLiteral("COMMIT;\n");
    XlsFixture book;
    book.addSheet(QStringLiteral("客户"), sheet);
    const QString xls = dir.filePath(QStringLiteral("客户.xls"));
    book.save(xls);
    const QString sqlFile = dir.filePath(QStringLiteral("insert.sql"));
    QFile f(sqlFile);
    f.open(QIODevice::WriteOnly);
    f.write(sql.toUtf8());
    f.close();

    QElapsedTimer timer;
    double importMs = 0;
    int added = 0;
    {
        Database fresh(folder); // made, closed, copied: both start from the same file
    }
    // The copy is taken before the import runs, so the shell inserts into a database without the
    // imported buyers.
    QFile::copy(folder + QStringLiteral("/kolu.mdb"), copyFolder + QStringLiteral("/kolu.mdb"));
    {
        Database db(folder);
        MasterDataImport import(db.connection(), ImportKind::buyers());
        // Only `runFile` is timed. Opening the database and building the import fall outside the
        // figure.
        timer.start();
        added = import.runFile(xls).added;
        importMs = timer.nsecsElapsed() / 1e6;
    }

    QProcess shell;
    shell.setStandardInputFile(sqlFile);
    // The shell's figure includes starting the process and reading the statements from the file.
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {copyFolder + QStringLiteral("/kolu.mdb")});
    shell.waitForFinished(-1);
    const double shellMs = timer.nsecsElapsed() / 1e6;
    if (shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3: %s\n", shell.readAllStandardError().constData());
        return 1;
    }

    std::printf("rows: %d (%.1f MB .xls), added: %d\n", rows, QFileInfo(xls).size() / 1e6, added);
    std::printf("import from .xls: %8.0f ms\n", importMs);
    std::printf("sqlite3 shell:    %8.0f ms (one transaction, same database copy)\n", shellMs);
    // For example, 900 ms against 400 ms prints 2.25 with "<=", because 900 is at most 1200.
    std::printf("ratio: %.2f (%s 3)\n", importMs / shellMs, importMs <= 3 * shellMs ? "<=" : ">");
    // The exit status is 1 whenever the import reports a different number of added rows than were
    // written to the sheet.
    return added == rows ? 0 : 1;
}
