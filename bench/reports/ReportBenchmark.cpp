// Times the collection summary to PDF over many invoices, through the same code as
// `fapiao report summary --pdf`: work-table fill, report rows, layout of the bands, PDF.
// Usage: bench_reports [invoice count]   (default 100,000; a temporary data folder)

#include "CollectionReport.h"
#include "Database.h"
#include "FontSubstitutions.h"
#include "PdfOutput.h"
#include "ReportCommand.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "WriteTransaction.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

// Fills table title with `count` invoices inside one write transaction. The insert is translated
// through SqlDialect for the open store, prepared once, and bound again for each row. For example,
// i = 7 gives number "00000007", buyer "示例贸易有限公司7", amount "7.07", date 2025-01-08 and 是否收款 0.
// Buyers cycle through 500 names, dates cycle through 365 days, and every third invoice is marked
// paid.
void addInvoices(const QSqlDatabase& db, int count) {
    WriteTransaction transaction(db);
    const QString sql =
        SqlDialect::forDatabase(db)
            .translate(QStringLiteral("insert into title (cid, 发票号码, 购货单位名称, 小写金额, "
                                      "开票日期, 是否收款) values (:a, :b, :c, :d, :e, :f)"))
            .sql;
    QSqlQuery q(db);
    q.prepare(sql);
    const QDate first(2025, 1, 1);
    for (int i = 1; i <= count; ++i) {
        // Values are bound by position, so their order must follow the column list :a to :f.
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("示例贸易有限公司%1").arg(i % 500));
        q.addBindValue(
            QStringLiteral("%1.%2").arg(i % 100000).arg(i % 100, 2, 10, QLatin1Char('0')));
        q.addBindValue(first.addDays(i % 365).toString(Qt::ISODate));
        q.addBindValue(i % 3 == 0 ? 1 : 0);
        q.exec();
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    // QGuiApplication needs a platform plugin, and offscreen lets it start without a display. The
    // variable is set only when it is empty, so a platform the caller chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installFontSubstitutions();
    // A count that is not a number reads as 0, which gives a report over no invoices.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // The temporary folder is removed when main returns. The Database is declared after it, so it
    // is destroyed first.
    QTemporaryDir folder;
    Database db(folder.path());
    addInvoices(db.connection(), count);
    const QString pdf = folder.filePath(QStringLiteral("summary.pdf"));

    QElapsedTimer total;
    total.start();
    QString output;
    // Both streams write into `output`, which is never printed, so the command's own messages stay
    // off the console.
    QTextStream out(&output), err(&output);
    // The full command is timed end to end, and its exit status becomes the program's status.
    const int status =
        ReportCommand::run(db.connection(), folder.path(),
                           {QStringLiteral("summary"), QStringLiteral("--pdf"), pdf}, out, err);
    const qint64 totalMs = total.elapsed();

    // The same run in its steps, to see where the time goes.
    QElapsedTimer step;
    step.start();
    // The collected rows are moved into prepare, so `rows` is not used after that call.
    ReportDataSet rows =
        CollectionReport::collect(db.connection(), CollectionReport::Kind::Summary, {});
    const qint64 fillMs = step.restart();
    ReportRunner runner;
    CollectionReport::prepare(runner, CollectionReport::Kind::Summary, {}, folder.path(),
                              std::move(rows));
    // The layout time covers both prepare and pages(), because restart() returns the time since
    // the fill.
    const QList<RenderedPage> pages = runner.pages();
    const qint64 layoutMs = step.restart();
    PdfOutput::write(pages, folder.filePath(QStringLiteral("again.pdf")));
    const qint64 pdfMs = step.elapsed();

    // The KB figure is the size of summary.pdf, written by the full command, not again.pdf,
    // rounded down to whole kilobytes.
    std::printf("summary of %d invoices to PDF: %lld ms (exit %d), %d pages, %lld KB\n", count,
                static_cast<long long>(totalMs), status, int(pages.size()),
                QFileInfo(pdf).size() / 1024);
    std::printf("  fill and read rows: %lld ms, lay out pages: %lld ms, write PDF: %lld ms\n",
                static_cast<long long>(fillMs), static_cast<long long>(layoutMs),
                static_cast<long long>(pdfMs));
    return status;
}
