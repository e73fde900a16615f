/*
 * Dispatches the text commands. run parses the arguments once through TextCommands and lets
 * TextCommands answer the commands it handles; capitals goes to InvoiceCommandLine. Any other name
 * is looked up in a fixed table and run inside the data folder that TextCommands::inDataFolder
 * supplies. Every table entry has the same shape: it receives the parsed arguments, the folder and
 * both streams, opens the store as it needs, and returns the exit code, with 2 for wrong usage.
 * The commands that copy the local file refuse a server store before doing anything.
 */
#include "CommandLine.h"

#include "BackupCommand.h"
#include "BatchPrint.h"
#include "CalcCommand.h"
#include "DataFolder.h"
#include "DataRepair.h"
#include "Database.h"
#include "DbError.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "InvoiceBatchPrint.h"
#include "InvoiceCommandLine.h"
#include "InvoicePrintEntry.h"
#include "InvoicePrintSource.h"
#include "InvoiceStateCommand.h"
#include "PasswdCommand.h"
#include "PrintLayout.h"
#include "RepairCommand.h"
#include "ReportCommand.h"
#include "SalesList.h"
#include "SampleInvoice.h"
#include "StoreCopy.h"
#include "StoreLocation.h"
#include "TextCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <map>
#include <memory>

namespace CommandLine {

namespace {

using Parsed = TextCommands::Arguments;

using Command =
    std::function<int(const Parsed&, const QString& folder, QTextStream&, QTextStream&)>;

using TextCommands::openStore;

int init(const Parsed& p, const QString& folder, QTextStream& out, QTextStream&) {
    // The folder and its delivered files are made before the store is opened with CreateIfMissing.
    // For a server store, the store's label is printed after the folder line.
    DataFolder::prepare(folder);
    const auto db = openStore(p, folder, Database::Creation::CreateIfMissing);
    out << QStringLiteral("数据文件夹已就绪：%1\n").arg(QDir::toNativeSeparators(folder));
    if (db->isServer())
        out << db->storeLabel() << '\n';
    return 0;
}

// The full check reads every page of the file: on a large one the user hears why nothing
// shows for a while.
void tellOfLongCheck(const Database& db, QTextStream& err) {
    // 64 << 20 bytes is 64 MiB. A 100 MiB file passes this test and shows 100 in the message
    // through bytes >> 20.
    constexpr qint64 LargeFileBytes = qint64(64) << 20;
    // A server store has no local file, so its size counts as 0 and no notice is shown.
    const qint64 bytes = db.isServer() ? 0 : QFileInfo(db.filePath()).size();
    if (bytes < LargeFileBytes)
        return;
    err << QStringLiteral("正在检查数据文件的每一页（%1 MB），请稍候……\n").arg(bytes >> 20);
    // Flushed here so that the notice is seen before the long check starts.
    err.flush();
}

int check(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    // The check only reads, so the store is opened read-only.
    const auto db = openStore(p, folder, Database::Creation::ReadOnly);
    tellOfLongCheck(*db, err);
    QStringList faults = db->check();
    // Faults of the data itself are looked for in a file whose structure is sound.
    if (faults.isEmpty()) {
        faults = DataRepair(db->connection()).faults();
        // The hint is added only to data faults, since those are the ones repair mends.
        if (!faults.isEmpty())
            faults << QStringLiteral("以上问题可以用“fapiao repair”修复。");
    }
    for (const QString& f : faults)
        err << f << '\n';
    if (faults.isEmpty())
        out << QStringLiteral("%1：正常\n").arg(db->filePath());
    // Any fault, structural or in the data, gives exit code 1.
    return faults.isEmpty() ? 0 : 1;
}

// Values of "--name value" options; a flag without value maps to "".
QHash<QString, QString> options(const QStringList& args, QString& error) {
    QHash<QString, QString> values;
    for (int i = 0; i < args.size(); ++i) {
        // A stray word that is not an option stops the parse: error is set and an empty hash
        // returned.
        if (!args[i].startsWith(u"--")) {
            error = QStringLiteral("无法理解的参数：%1").arg(args[i]);
            return {};
        }
        // The next argument is the value unless it is itself an option. For example, "--layout
        // p108 --sample --pdf a.pdf" gives layout=p108, sample="" and pdf=a.pdf. A repeated name
        // keeps its last value.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].startsWith(u"--");
        values.insert(args[i].mid(2), hasValue ? args[i + 1] : QString());
        i += hasValue ? 1 : 0;
    }
    return values;
}

int print(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    QString error;
    const auto opts = options(p.rest, error);
    const auto layout = PrintLayout::fromShortName(opts.value(QStringLiteral("layout")));
    // The sales list is not a PrintLayout, so it is recognised by its short name; one of layout or
    // salesList must hold.
    const bool salesList =
        opts.value(QStringLiteral("layout")).compare(SalesList::ShortName, Qt::CaseInsensitive) ==
        0;
    const QString pdf = opts.value(QStringLiteral("pdf"));
    const bool byNumber = opts.contains(QStringLiteral("invoice"));
    const bool sample = opts.contains(QStringLiteral("sample"));
    const bool search = opts.contains(QStringLiteral("search"));
    // Exactly one source is allowed: the four flags, counted as 0 or 1, must add up to 1. An error
    // from options keeps its own message.
    if (error.isEmpty() &&
        ((!layout && !salesList) || pdf.isEmpty() ||
         int(byNumber) + int(opts.contains("cid")) + int(sample) + int(search) != 1))
        error = QStringLiteral("用法: fapiao print --layout p108|pa4108|p84|pa484|xsqd "
                               "(--invoice 号码 | --cid 编号 | --search 文字 | --sample) "
                               "--pdf 文件");
    if (!error.isEmpty()) {
        err << error << '\n';
        return 2;
    }
    if (sample) {
        DataFolder::prepare(folder);
        // Trying a layout: how many goods lines, and a background picture file to show.
        const int lines = opts.value(QStringLiteral("lines"),
                                     salesList ? QStringLiteral("45") : QStringLiteral("3"))
                              .toInt();
        InvoicePrintInput input =
            SampleInvoice::make(layout ? PrintLayout::cipherLength(*layout) : 108, lines);
        input.backgroundPicturePath = opts.value(QStringLiteral("background"));
        if (salesList) {
            SalesList::printToPdf(input, folder, pdf);
        } else {
            InvoicePrintEntry::printToPdf(*layout, input, folder, pdf);
        }
        out << QStringLiteral("已输出：%1\n").arg(pdf);
        return 0;
    }
    const auto db = openStore(p, folder, Database::Creation::ReadOnly);
    // Printing reads columns of the current schema, so an older database is refused here rather
    // than half-read.
    db->requireCurrentSchema();
    if (search) {
        const QList<qint64> cids =
            InvoiceBatchPrint::cidsOfSearch(db->connection(), opts.value("search"));
        // Voided invoices are already left out, so a search that finds only voided ones also ends
        // here, with exit code 1.
        if (cids.isEmpty()) {
            out << BatchPrint::NothingToPrint << '\n';
            return 1;
        }
        // The callback reads invoice i from the database by its cid when the batch asks for it by
        // index.
        BatchPrint::toPdf(
            salesList ? BatchPrint::salesList(folder)
                      : BatchPrint::invoiceLayout(PrintLayout::path(*layout, folder)),
            int(cids.size()),
            [&](int i) { return InvoicePrintSource::fromDatabase(db->connection(), cids.at(i)); },
            pdf);
        out << QStringLiteral("已输出：%1（%2 张发票）\n").arg(pdf).arg(cids.size());
        return 0;
    }
    bool cidOk = true;
    // --invoice is turned into a cid by its number. --cid is parsed as a number, and text that is
    // not one throws DbError below.
    const qint64 cid =
        byNumber ? InvoicePrintSource::cidOfInvoiceNumber(db->connection(), opts.value("invoice"))
                 : opts.value(QStringLiteral("cid")).toLongLong(&cidOk);
    if (!cidOk)
        throw DbError(QStringLiteral("“%1”不是有效的 cid").arg(opts.value("cid")));
    const InvoicePrintInput input = InvoicePrintSource::fromDatabase(db->connection(), cid);
    if (salesList)
        SalesList::printToPdf(input, folder, pdf);
    else
        InvoicePrintEntry::printToPdf(*layout, input, folder, pdf);
    out << QStringLiteral("已输出：%1\n").arg(pdf);
    return 0;
}

int exportList(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    // Reading commands open the store read-only and demand the current schema. The changing
    // commands below open an existing store only, so none of them creates one.
    const auto db = openStore(p, folder, Database::Creation::ReadOnly);
    db->requireCurrentSchema();
    return ExportCommand::run(db->connection(), p.rest, out, err);
}

int passwd(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return PasswdCommand::run(db->connection(), p.rest, out, err);
}

int report(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return ReportCommand::run(db->connection(), folder, p.rest, out, err);
}

int voidInvoice(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return InvoiceStateCommand::voidInvoice(db->connection(), p.rest, out, err);
}

int unvoid(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    // unvoid and credit, unlike void, are given a way to ask on the terminal, built on the error
    // stream.
    return InvoiceStateCommand::unvoid(db->connection(), p.rest,
                                       InvoiceStateCommand::askOnTerminal(err), out, err);
}

int credit(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return InvoiceStateCommand::credit(db->connection(), p.rest,
                                       InvoiceStateCommand::askOnTerminal(err), out, err);
}

// calc needs no store, and the folder is ignored.
int calc(const Parsed& p, const QString&, QTextStream& out, QTextStream& err) {
    return CalcCommand::run(p.rest, out, err);
}

int importRows(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return ImportCommand::run(db->connection(), p.rest, out, err);
}

// Backups copy kolu.mdb; a server keeps its data safe with its own tools.
void requireLocalFile(const Parsed& p, const QString& folder) {
    // The store is chosen from the folder and --server the same way opening would choose it. A
    // QPSQL driver means a server, and the command is refused with DbError before any file is
    // touched.
    if (StoreLocation::choose(folder, p.serverUrl).sqlSettings().driver == u"QPSQL")
        throw DbError(QStringLiteral("数据在数据库服务器上，备份和恢复请用服务器的工具"
                                     "（pg_dump / pg_restore）。"));
}

int backup(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    requireLocalFile(p, folder);
    return BackupCommand::backup(folder, p.rest, out, err);
}

int restore(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    requireLocalFile(p, folder);
    return BackupCommand::restore(folder, p.rest, out, err);
}

int repair(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    // RepairCommand gets a way to open the store rather than an open store, so it picks the
    // Creation mode itself.
    return RepairCommand::run(
        [&](Database::Creation creation) { return openStore(p, folder, creation); }, p.rest, out,
        err);
}

int copyToServer(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    if (p.rest.size() != 1) {
        err << QStringLiteral("用法: fapiao [--data-dir 文件夹] copy-to-server "
                              "postgresql://用户@主机:端口/数据库\n");
        return 2;
    }
    // The source is always the local file in the folder, opened existing-only. The target is the
    // single server address given as the argument.
    Database source(folder, Database::Creation::ExistingOnly);
    Database target(StoreLocation::fromUrl(p.rest.first()));
    // StoreCopy's report is printed one line at a time before the closing summary.
    for (const QString& line : StoreCopy::report(StoreCopy::run(source, target)))
        out << line << '\n';
    out << QStringLiteral("已把 %1 复制到 %2\n").arg(source.filePath(), target.filePath());
    return 0;
}

const std::map<QString, Command>& commands() {
    // Built once, on the first call. A new command needs a function of the Command shape and an
    // entry here.
    static const std::map<QString, Command> table = {
        {QStringLiteral("init"), init},         {QStringLiteral("check"), check},
        {QStringLiteral("export"), exportList}, {QStringLiteral("print"), print},
        {QStringLiteral("passwd"), passwd},     {QStringLiteral("report"), report},
        {QStringLiteral("calc"), calc},         {QStringLiteral("import"), importRows},
        {QStringLiteral("backup"), backup},     {QStringLiteral("restore"), restore},
        {QStringLiteral("repair"), repair},     {QStringLiteral("copy-to-server"), copyToServer},
        {QStringLiteral("void"), voidInvoice},  {QStringLiteral("unvoid"), unvoid},
        {QStringLiteral("credit"), credit},
    };
    return table;
}

} // namespace

bool wantsCommand(const QStringList& arguments) {
    const Parsed p = TextCommands::parse(arguments);
    // A parse error also counts as a command, so malformed arguments reach run, which prints the
    // error and returns 2.
    return !p.command.isEmpty() || !p.error.isEmpty();
}

QString dataDirOption(const QStringList& arguments) {
    // Each of these helpers parses the arguments again on its own.
    return TextCommands::parse(arguments).dataDir;
}

QString serverOption(const QStringList& arguments) {
    return TextCommands::parse(arguments).serverUrl;
}

int run(const QStringList& arguments, const QString& programFolder, QTextStream& out,
        QTextStream& err) {
    const Parsed p = TextCommands::parse(arguments);
    if (!p.error.isEmpty()) {
        err << p.error << '\n';
        return 2;
    }
    if (TextCommands::handles(p))
        return TextCommands::run(p, programFolder, out, err);
    if (p.command == u"capitals")
        return InvoiceCommandLine::capitals(p.rest, out, err);
    const auto it = commands().find(p.command);
    if (it == commands().end()) {
        // The usage text follows the unknown name, after an empty line.
        err << QStringLiteral("未知的命令：%1\n\n").arg(p.command) << TextCommands::usage();
        return 2;
    }
    // TextCommands::inDataFolder decides the folder and may report to err. The command's exit code
    // is returned through it.
    return TextCommands::inDataFolder(p, programFolder, err, [&](const QString& folder) {
        return it->second(p, folder, out, err);
    });
}

} // namespace CommandLine
