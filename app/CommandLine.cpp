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
#include "SafeOutputFile.h"
#include "SalesList.h"
#include "SampleInvoice.h"
#include "StoreCopy.h"
#include "StoreLocation.h"
#include "UpgradeProgressPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <map>
#include <memory>

namespace CommandLine {

namespace {

struct Parsed {
    QString dataDir;
    QString serverUrl;
    QString command;
    QStringList rest;
    QString error;
};

// Options before the command that take a value.
const std::map<QString, QString Parsed::*>& globalOptions() {
    static const std::map<QString, QString Parsed::*> table = {
        {QStringLiteral("--data-dir"), &Parsed::dataDir},
        {QStringLiteral("--server"), &Parsed::serverUrl},
    };
    return table;
}

Parsed parse(const QStringList& arguments) {
    Parsed p;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto option = p.command.isEmpty() ? globalOptions().find(a) : globalOptions().end();
        if (option != globalOptions().end()) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                p.error = QStringLiteral("%1 后面需要一个值（用法见 fapiao --help）").arg(a);
                return p;
            }
            p.*(option->second) = arguments[++i];
        } else if (p.command.isEmpty()) {
            p.command = a;
        } else {
            p.rest << a;
        }
    }
    return p;
}

using Command =
    std::function<int(const Parsed&, const QString& folder, QTextStream&, QTextStream&)>;

// The store the command works on: --server, else the data folder's choice.
std::unique_ptr<Database> openStore(const Parsed& p, const QString& folder,
                                    Database::Creation creation) {
    return std::make_unique<Database>(StoreLocation::choose(folder, p.serverUrl), creation);
}

int init(const Parsed& p, const QString& folder, QTextStream& out, QTextStream&) {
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
    constexpr qint64 LargeFileBytes = qint64(64) << 20;
    const qint64 bytes = db.isServer() ? 0 : QFileInfo(db.filePath()).size();
    if (bytes < LargeFileBytes)
        return;
    err << QStringLiteral("正在检查数据文件的每一页（%1 MB），请稍候……\n").arg(bytes >> 20);
    err.flush();
}

int check(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ReadOnly);
    tellOfLongCheck(*db, err);
    QStringList faults = db->check();
    // Faults of the data itself are looked for in a file whose structure is sound.
    if (faults.isEmpty()) {
        faults = DataRepair(db->connection()).faults();
        if (!faults.isEmpty())
            faults << QStringLiteral("以上问题可以用“fapiao repair”修复。");
    }
    for (const QString& f : faults)
        err << f << '\n';
    if (faults.isEmpty())
        out << QStringLiteral("%1：正常\n").arg(db->filePath());
    return faults.isEmpty() ? 0 : 1;
}

int list(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ReadOnly);
    db->requireCurrentSchema();
    return InvoiceCommandLine::list(db->connection(), p.rest, out, err);
}

// Values of "--name value" options; a flag without value maps to "".
QHash<QString, QString> options(const QStringList& args, QString& error) {
    QHash<QString, QString> values;
    for (int i = 0; i < args.size(); ++i) {
        if (!args[i].startsWith(u"--")) {
            error = QStringLiteral("无法理解的参数：%1").arg(args[i]);
            return {};
        }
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
    const bool salesList =
        opts.value(QStringLiteral("layout")).compare(SalesList::ShortName, Qt::CaseInsensitive) ==
        0;
    const QString pdf = opts.value(QStringLiteral("pdf"));
    const bool byNumber = opts.contains(QStringLiteral("invoice"));
    const bool sample = opts.contains(QStringLiteral("sample"));
    const bool search = opts.contains(QStringLiteral("search"));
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
        const int lines = opts.value(QStringLiteral("lines"), salesList ? QStringLiteral("45")
                                                                         : QStringLiteral("3"))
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
    db->requireCurrentSchema();
    if (search) {
        const QList<qint64> cids =
            InvoiceBatchPrint::cidsOfSearch(db->connection(), opts.value("search"));
        if (cids.isEmpty()) {
            out << BatchPrint::NothingToPrint << '\n';
            return 1;
        }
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
    return InvoiceStateCommand::unvoid(db->connection(), p.rest,
                                       InvoiceStateCommand::askOnTerminal(err), out, err);
}

int credit(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return InvoiceStateCommand::credit(db->connection(), p.rest,
                                       InvoiceStateCommand::askOnTerminal(err), out, err);
}

int calc(const Parsed& p, const QString&, QTextStream& out, QTextStream& err) {
    return CalcCommand::run(p.rest, out, err);
}

int importRows(const Parsed& p, const QString& folder, QTextStream& out, QTextStream& err) {
    const auto db = openStore(p, folder, Database::Creation::ExistingOnly);
    return ImportCommand::run(db->connection(), p.rest, out, err);
}

// Backups copy kolu.mdb; a server keeps its data safe with its own tools.
void requireLocalFile(const Parsed& p, const QString& folder) {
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
    Database source(folder, Database::Creation::ExistingOnly);
    Database target(StoreLocation::fromUrl(p.rest.first()));
    for (const QString& line : StoreCopy::report(StoreCopy::run(source, target)))
        out << line << '\n';
    out << QStringLiteral("已把 %1 复制到 %2\n").arg(source.filePath(), target.filePath());
    return 0;
}

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table = {
        {QStringLiteral("init"), init},
        {QStringLiteral("check"), check},
        {QStringLiteral("list"), list},
        {QStringLiteral("export"), exportList},
        {QStringLiteral("print"), print},
        {QStringLiteral("passwd"), passwd},
        {QStringLiteral("report"), report},
        {QStringLiteral("calc"), calc},
        {QStringLiteral("import"), importRows},
        {QStringLiteral("backup"), backup},
        {QStringLiteral("restore"), restore},
        {QStringLiteral("repair"), repair},
        {QStringLiteral("copy-to-server"), copyToServer},
        {QStringLiteral("void"), voidInvoice},
        {QStringLiteral("unvoid"), unvoid},
        {QStringLiteral("credit"), credit},
    };
    return table;
}

} // namespace

QString usage() {
    return QStringLiteral(
        "用法: fapiao [--data-dir 文件夹] [--server postgresql://用户@主机:端口/数据库] "
        "[命令 参数...]\n"
        "不带命令时打开程序窗口。数据默认在数据文件夹的 kolu.mdb 中；--server 或数据文件夹中的 "
        "server.ini 选用数据库服务器（密码写在 ~/.pgpass 中）。\n\n"
        "  --version                 显示版本\n"
        "  --help                    显示本说明\n"
        "  init                      建立数据文件夹（数据库与默认设置）后退出\n"
        "  check                     检查数据库的每个表和字段，有问题时返回非零\n"
        "  capitals 金额...          把每个金额写成中文大写，一行一个\n"
        "  list [--search 文字] [--sort 列 [--desc]]\n"
        "                            "
        "列出发票：cid、发票号码、开票日期、购货单位名称、小写金额、是否收款\n"
        "  export [--search 文字] [--sort 列 [--desc]] (--xlsx 文件 | [--lines] --csv 文件)\n"
        "                            把发票列表（与 list 相同的查找和排序）导出为 Excel 工作簿\n"
        "                            （发票与货物明细两张表）或 CSV（发票，--lines 为货物明细）；\n"
        "                            作废的发票标出“作废”，不计入合计\n"
        "  print --layout p108|pa4108|p84|pa484 (--invoice 号码 | --cid 编号) --pdf 文件\n"
        "                            按版式把发票输出为 PDF\n"
        "  print --layout xsqd (--invoice 号码 | --cid 编号) --pdf 文件\n"
        "                            打印发票的销售货物或者提供应税劳务清单（全部货物行）\n"
        "  print --layout 版式|xsqd --search 文字 --pdf 文件\n"
        "                            把查询到的全部发票按版式（或其清单）输出到一个 PDF\n"
        "  print --layout 版式 --sample [--lines 行数] [--background 图片] --pdf 文件\n"
        "                            用一张示例发票试印版式（不需要数据库）\n"
        "  passwd 用户               从标准输入读入新密码并保存其散列值\n"
        "  copy-to-server 地址       把数据文件夹的 kolu.mdb 全部复制到空的服务器数据库，"
        "并逐表核对行数与金额合计\n"
        "  report summary|unpaid [--from 日期] [--to 日期] [--buyer 购货单位] --pdf 文件\n"
        "                            收款情况报表（发票汇总 / 未收款发票）输出为 PDF\n"
        "  report ageing [--at 日期] [--buyer 购货单位] --pdf 文件 | --xlsx 文件 | --csv 文件\n"
        "                            应收账款账龄表（截至某日，默认今天）输出为 PDF、Excel 或 CSV\n"
        "  calc to-net|to-gross [--rate 税率] [--] 数值...\n"
        "                            含税价与不含税价换算，一行一个结果\n"
        "  import buyers|sellers|goods 文件\n"
        "                            把工作簿(.xls .xlsx .csv)中的购货单位、销货单位或商品\n"
        "                            加入资料，已有的跳过\n"
        "  void --invoice 号码 --reason 原因 [--date 日期]\n"
        "                            作废发票（保留在列表中，不再计入报表和合计）\n"
        "  unvoid --invoice 号码 [--yes]\n"
        "                            取消作废（先询问，--yes 不问）\n"
        "  credit --invoice 号码 --number 新号码 [--yes]\n"
        "                            开红字发票：负数明细，备注写明对应正数发票\n"
        "  backup [文件]             备份数据库并检查备份（默认存入数据文件夹的“备份”）\n"
        "  restore 备份文件          检查备份后恢复它，原数据另存为带日期的副本\n"
        "  repair [--yes]            "
        "列出可以修复的问题（与明细不符的发票合计、空了或损坏的发票查找索引），确认后修复\n");
}

bool wantsCommand(const QStringList& arguments) {
    const Parsed p = parse(arguments);
    return !p.command.isEmpty() || !p.error.isEmpty();
}

bool writesTextOnly(const QStringList& arguments) {
    static const QStringList textOnly = {QStringLiteral("list"), QStringLiteral("--version"),
                                         QStringLiteral("--help"), QStringLiteral("-h")};
    const Parsed p = parse(arguments);
    return p.error.isEmpty() && textOnly.contains(p.command);
}

QString dataDirOption(const QStringList& arguments) {
    return parse(arguments).dataDir;
}

QString serverOption(const QStringList& arguments) {
    return parse(arguments).serverUrl;
}

int run(const QStringList& arguments, const QString& programFolder, QTextStream& out,
        QTextStream& err) {
    const Parsed p = parse(arguments);
    if (!p.error.isEmpty()) {
        err << p.error << '\n';
        return 2;
    }
    if (p.command == u"--version") {
        out << "fapiao " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (p.command == u"--help" || p.command == u"-h") {
        out << usage();
        return 0;
    }
    if (p.command == u"capitals")
        return InvoiceCommandLine::capitals(p.rest, out, err);
    const auto it = commands().find(p.command);
    if (it == commands().end()) {
        err << QStringLiteral("未知的命令：%1\n\n").arg(p.command) << usage();
        return 2;
    }
    try {
        const QString folder = DataFolder::resolve(programFolder, p.dataDir);
        // Before any command writes a file: none may replace the data folder's own files.
        SafeOutputFile::protectDataFolder(folder);
        const UpgradeProgressPrinter upgradeProgress(err);
        return it->second(p, folder, out, err);
    } catch (const DbError& e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace CommandLine
