/*
 * Parses the export arguments into list arguments, an output format and a path. It then opens the
 * invoice list the same way the list command does, takes its listing and passes it to
 * RegisterExport. On success it prints the path and the counts of invoices and goods lines
 * written.
 */
#include "ExportCommand.h"

#include "InvoiceCommandLine.h"
#include "InvoiceSearch.h"
#include "RegisterExport.h"
#include "RowSet.h"

#include <QDir>
#include <optional>

namespace ExportCommand {

namespace {

struct Request {
    QStringList listArguments; // --search, --sort, --desc: as `list` takes them
    RegisterExport::Options options;
    QString path;
};

std::optional<Request> parse(const QStringList& args) {
    Request r;
    int files = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that needs a value but comes last has none, so it falls through to the refusal
        // below, as does any unknown argument.
        const bool hasValue = i + 1 < args.size();
        if (a == u"--lines") {
            r.options.linesInstead = true;
        } else if (a == u"--desc") {
            r.listArguments << a;
        } else if ((a == u"--search" || a == u"--sort") && hasValue) {
            r.listArguments << a << args[++i];
        } else if ((a == u"--xlsx" || a == u"--csv") && hasValue) {
            r.options.format =
                a == u"--xlsx" ? SheetWriter::Format::Xlsx : SheetWriter::Format::Csv;
            r.path = args[++i];
            // Counted so that giving two files, or none, is refused.
            ++files;
        } else {
            return std::nullopt;
        }
    }
    // --lines chooses the table of a text file; a workbook holds both.
    if (files != 1 || r.path.isEmpty() ||
        (r.options.linesInstead && r.options.format == SheetWriter::Format::Xlsx))
        return std::nullopt;
    return r;
}

} // namespace

QString usage() {
    return QStringLiteral("用法: fapiao export [--search 文字] [--sort 列 [--desc]] "
                          "(--xlsx 文件 | [--lines] --csv 文件)\n");
}

int run(const QSqlDatabase& db, const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const std::optional<Request> r = parse(arguments);
    if (!r) {
        err << usage();
        return 2;
    }
    RegisterExport::Result result;
    {
        // The list starts from the search's initial query, and openList applies the search and
        // sort arguments to it.
        RowSet titleqry(db, InvoiceSearch::initialSql());
        InvoiceCommandLine::openList(titleqry, db, r->listArguments);
        const RowSet::Listing listing = titleqry.listing();
        titleqry.close(); // the export reads the list itself
        result = RegisterExport::run(db, listing, r->path, r->options);
    }
    out << QStringLiteral("已导出：%1（%2 张发票，%3 行货物）\n")
               .arg(QDir::toNativeSeparators(r->path))
               .arg(result.invoices)
               .arg(result.lines);
    return 0;
}

} // namespace ExportCommand
