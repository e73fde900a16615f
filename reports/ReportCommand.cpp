/*
 * Runs the report command: the first argument picks either the ageing report (parseAgeing, then
 * runAgeing) or the collection report, "summary" or "unpaid" (parse, then the code in run). Both
 * parsers read the remaining arguments as flag/value pairs into a request's fields through a table
 * of pointers to those fields. A line the parser refuses prints usage() to err and returns 2. A
 * report with no rows prints its no-records text and returns 1 without writing a file. Success
 * writes the file, prints its path with the platform's separators and returns 0.
 */
#include "ReportCommand.h"

#include "AgeingReport.h"
#include "CollectionReport.h"
#include "CollectionTemplates.h"
#include "DateText.h"
#include "DbError.h"
#include "PdfOutput.h"

#include <QDir>
#include <optional>

namespace ReportCommand {

namespace {

struct Request {
    CollectionReport::Kind kind = CollectionReport::Kind::Summary;
    CollectionReport::Filter filter;
    QString pdf;
};

// The first argument must be "summary" or "unpaid", and --pdf is required. A flag given twice
// keeps its last value here, so "--buyer A --buyer B" filters on B.
std::optional<Request> parse(const QStringList& args) {
    if (args.isEmpty() || (args[0] != u"summary" && args[0] != u"unpaid"))
        return std::nullopt;
    Request r;
    r.kind =
        args[0] == u"summary" ? CollectionReport::Kind::Summary : CollectionReport::Kind::Unpaid;
    const QHash<QString, QString*> targets = {{QStringLiteral("--from"), &r.filter.fromText},
                                              {QStringLiteral("--to"), &r.filter.toText},
                                              {QStringLiteral("--buyer"), &r.filter.buyer},
                                              {QStringLiteral("--pdf"), &r.pdf}};
    // Steps over pairs from index 1. An unknown flag, or a flag with no value after it, refuses
    // the whole line: with four arguments, i = 3 finds i + 1 = 4 past the end.
    for (int i = 1; i < args.size(); i += 2) {
        QString* target = targets.value(args[i]);
        if (!target || i + 1 >= args.size())
            return std::nullopt;
        *target = args[i + 1];
    }
    if (r.pdf.isEmpty())
        return std::nullopt;
    return r;
}

struct AgeingRequest {
    // The day defaults to today and is replaced below only when --at is given.
    AgeingReport::Filter filter{QDate::currentDate(), {}};
    QString pdf;
    QString sheet; // .xlsx or .csv
};

std::optional<AgeingRequest> parseAgeing(const QStringList& args) {
    AgeingRequest r;
    QString at;
    const QHash<QString, QString*> targets = {{QStringLiteral("--at"), &at},
                                              {QStringLiteral("--buyer"), &r.filter.buyer},
                                              {QStringLiteral("--pdf"), &r.pdf},
                                              {QStringLiteral("--xlsx"), &r.sheet},
                                              {QStringLiteral("--csv"), &r.sheet}};
    for (int i = 1; i < args.size(); i += 2) {
        QString* target = targets.value(args[i]);
        // A flag whose target already holds a value is refused. Because --xlsx and --csv both fill
        // r.sheet, this also refuses giving the two together.
        if (!target || i + 1 >= args.size() || !target->isEmpty())
            return std::nullopt;
        *target = args[i + 1];
    }
    // Exactly one output is required: a line with neither --pdf nor a sheet file is refused, and
    // so is a line with both.
    if (r.pdf.isEmpty() == r.sheet.isEmpty())
        return std::nullopt;
    // A date that cannot be read throws DbError with its own message instead of returning nullopt,
    // so the caller sees no usage text.
    if (!at.isEmpty()) {
        const std::optional<QDate> day = DateText::parse(at);
        if (!day)
            throw DbError(QStringLiteral("“%1”不是日期（可写作 2026-03-05、2026/3/5 或 "
                                         "2026年3月5日）。")
                              .arg(at));
        r.filter.at = *day;
    }
    return r;
}

int runAgeing(const QSqlDatabase& db, const QString& folder, const AgeingRequest& r,
              QTextStream& out) {
    const QVector<AgeingReport::Row> rows = AgeingReport::collect(db, r.filter);
    if (rows.isEmpty()) {
        out << AgeingReport::NoRecords << '\n';
        return 1;
    }
    // A sheet file gets the table. Otherwise the templates are ensured in the folder before the
    // runner is prepared from them, and its pages are written as PDF.
    if (!r.sheet.isEmpty()) {
        AgeingReport::writeSheet(rows, r.filter, r.sheet);
    } else {
        CollectionTemplates::ensure(folder);
        ReportRunner runner;
        AgeingReport::prepare(runner, r.filter, folder, rows);
        PdfOutput::write(runner.pages(), r.pdf);
    }
    out << QStringLiteral("已输出：%1\n")
               .arg(QDir::toNativeSeparators(r.sheet.isEmpty() ? r.pdf : r.sheet));
    return 0;
}

} // namespace

QString usage() {
    return QStringLiteral("用法: fapiao report summary|unpaid [--from 日期] [--to 日期] "
                          "[--buyer 购货单位] --pdf 文件\n"
                          "      fapiao report ageing [--at 日期] [--buyer 购货单位] "
                          "--pdf 文件 | --xlsx 文件 | --csv 文件\n");
}

int run(const QSqlDatabase& db, const QString& folder, const QStringList& arguments,
        QTextStream& out, QTextStream& err) {
    // "ageing" is checked first because parse would refuse it as an unknown kind.
    if (!arguments.isEmpty() && arguments[0] == u"ageing") {
        const std::optional<AgeingRequest> r = parseAgeing(arguments);
        if (!r) {
            err << usage();
            return 2;
        }
        return runAgeing(db, folder, *r, out);
    }
    const std::optional<Request> r = parse(arguments);
    if (!r) {
        err << usage();
        return 2;
    }
    // Here the templates are ensured before collecting, so the folder gets them even when nothing
    // matches.
    CollectionTemplates::ensure(folder);
    ReportDataSet rows = CollectionReport::collect(db, r->kind, r->filter);
    if (rows.rows.isEmpty()) {
        out << CollectionReport::NoRecords << '\n';
        return 1;
    }
    ReportRunner runner;
    CollectionReport::prepare(runner, r->kind, r->filter, folder, std::move(rows));
    PdfOutput::write(runner.pages(), r->pdf);
    out << QStringLiteral("已输出：%1\n").arg(QDir::toNativeSeparators(r->pdf));
    return 0;
}

} // namespace ReportCommand
