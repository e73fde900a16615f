/*
 * Reads the command line and runs the commands that write only text. parse splits the arguments
 * into the two global options, the command and its remaining arguments, and handles decides
 * whether run may take them. run answers --version and --help itself and sends list through
 * inDataFolder. inDataFolder resolves the folder, protects its files, reports upgrade progress and
 * turns a DbError into exit code 1. openStore picks and opens the store.
 */
#include "TextCommands.h"

#include "DataLocation.h"
#include "DbError.h"
#include "InvoiceCommandLine.h"
#include "SafeOutputFile.h"
#include "StoreLocation.h"
#include "UpgradeProgressPrinter.h"

#include <QCoreApplication>
#include <map>

namespace TextCommands {

namespace {

// Options before the command that take a value.
const std::map<QString, QString Arguments::*>& globalOptions() {
    // Maps each option to the Arguments member it fills, so parse assigns through the member
    // pointer instead of branching per option.
    static const std::map<QString, QString Arguments::*> table = {
        {QStringLiteral("--data-dir"), &Arguments::dataDir},
        {QStringLiteral("--server"), &Arguments::serverUrl},
    };
    return table;
}

int list(const Arguments& p, const QString& folder, QTextStream& out, QTextStream& err) {
    // Opened read-only, since list only reads.
    const auto db = openStore(p, folder, Database::Creation::ReadOnly);
    db->requireCurrentSchema();
    return InvoiceCommandLine::list(db->connection(), p.rest, out, err);
}

} // namespace

QStringList arguments(int argc, char** argv) {
    QStringList args;
    // Starts at 1 to skip the program name. Each argument is decoded with the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

Arguments parse(const QStringList& arguments) {
    Arguments p;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Global options are recognised only before the command. After it, even --server goes into
        // rest: "--data-dir /d list --server x" gives dataDir /d, command list and rest [--server,
        // x].
        const auto option = p.command.isEmpty() ? globalOptions().find(a) : globalOptions().end();
        if (option != globalOptions().end()) {
            // A missing or empty value stops parsing with error set and keeps the fields already
            // read; handles then refuses the whole command line.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                p.error = QStringLiteral("%1 后面需要一个值（用法见 fapiao --help）").arg(a);
                return p;
            }
            // A repeated option keeps its last value.
            p.*(option->second) = arguments[++i];
        } else if (p.command.isEmpty()) {
            p.command = a;
        } else {
            p.rest << a;
        }
    }
    return p;
}

bool handles(const Arguments& arguments) {
    static const QStringList textOnly = {QStringLiteral("list"), QStringLiteral("--version"),
                                         QStringLiteral("--help"), QStringLiteral("-h")};
    // A parse error keeps any command from being handled here, even --help.
    return arguments.error.isEmpty() && textOnly.contains(arguments.command);
}

int run(const Arguments& p, const QString& programFolder, QTextStream& out, QTextStream& err) {
    if (p.command == u"--version") {
        out << "fapiao " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    if (p.command == u"--help" || p.command == u"-h") {
        out << usage();
        return 0;
    }
    // Only list can reach this point, because handles admits nothing else besides --version and
    // --help.
    return inDataFolder(p, programFolder, err,
                        [&](const QString& folder) { return list(p, folder, out, err); });
}

std::unique_ptr<Database> openStore(const Arguments& p, const QString& folder,
                                    Database::Creation creation) {
    // serverUrl is empty when --server was not given, and StoreLocation::choose then decides from
    // the folder alone.
    return std::make_unique<Database>(StoreLocation::choose(folder, p.serverUrl), creation);
}

int inDataFolder(const Arguments& p, const QString& programFolder, QTextStream& err,
                 const std::function<int(const QString& folder)>& command) {
    try {
        // Resolving the folder inside the try means a DbError from it also becomes exit code 1
        // with its message.
        const QString folder = DataLocation::resolve(programFolder, p.dataDir);
        // Before any command writes a file: none may replace the data folder's own files.
        SafeOutputFile::protectDataFolder(folder);
        // The printer lives for the whole command, and its destructor clears the migration
        // progress callback whether command returns or throws.
        const UpgradeProgressPrinter upgradeProgress(err);
        return command(folder);
    } catch (const DbError& e) {
        // Only DbError is turned into an exit code here; any other exception leaves the function.
        err << e.message() << '\n';
        return 1;
    }
}

QString usage() {
    // The text describes every command, including those run by the program module, not only the
    // ones handled in this file.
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

} // namespace TextCommands
