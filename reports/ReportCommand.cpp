#include "ReportCommand.h"

#include "CollectionReport.h"
#include "CollectionTemplates.h"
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

} // namespace

QString usage() {
    return QStringLiteral("用法: fapiao report summary|unpaid [--from 日期] [--to 日期] "
                          "[--buyer 购货单位] --pdf 文件\n");
}

int run(const QSqlDatabase& db, const QString& folder, const QStringList& arguments,
        QTextStream& out, QTextStream& err) {
    const std::optional<Request> r = parse(arguments);
    if (!r) {
        err << usage();
        return 2;
    }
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
