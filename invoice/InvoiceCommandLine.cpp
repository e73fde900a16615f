#include "InvoiceCommandLine.h"

#include "AmountInCapitals.h"
#include "DbError.h"
#include "InvoiceSearch.h"
#include "RowSet.h"
#include "TitleSort.h"
#include "ValueText.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

namespace InvoiceCommandLine {

namespace {

constexpr int ListPage = 300;

struct ListOptions {
    std::optional<QString> search;
    QString sortColumn;
    bool descending = false;
};

ListOptions parseListOptions(const QStringList& arguments) {
    ListOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == QStringLiteral("--search") && hasValue)
            options.search = arguments[++i];
        else if (a == QStringLiteral("--sort") && hasValue)
            options.sortColumn = arguments[++i];
        else if (a == QStringLiteral("--desc"))
            options.descending = true;
        else if (a == QStringLiteral("--search") || a == QStringLiteral("--sort"))
            throw DbError(QStringLiteral("%1 后面缺少参数。").arg(a));
        else
            throw DbError(QStringLiteral("无法识别的参数“%1”。用法：list [--search 文字] "
                                         "[--sort 列名 [--desc]]")
                              .arg(a));
    }
    if (options.descending && options.sortColumn.isEmpty())
        throw DbError(QStringLiteral("--desc 只能与 --sort 一起使用。"));
    return options;
}

// Given before the list opens, so the database reads the keys once, in the sorted order, rather
// than once as listed and again sorted. A column the list lacks is only known once it is open.
void sortBeforeOpening(RowSet& titleqry, const QString& column, bool descending) {
    if (column.isEmpty())
        return;
    if (!TitleSort::isSortable(column))
        throw DbError(QStringLiteral("列“%1”不能排序。").arg(column));
    TitleSort::sort(titleqry, column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void requireSortColumn(const RowSet& titleqry, const QString& column) {
    if (!column.isEmpty() && !titleqry.hasColumn(column))
        throw DbError(QStringLiteral("发票列表中没有列“%1”。").arg(column));
}

QString cell(const RowSet& titleqry, int row, const QString& column) {
    const QVariant value = titleqry.value(row, column);
    // The list shows an unreadable value as stored; a listing must not pass it on as data.
    if (value.isValid() && !value.isNull() && value.metaType().id() != titleqry.columnType(column))
        throw DbError(
            QStringLiteral("表 title 字段 %1 的值“%2”超出范围或无法读取（cid 为 %3 的记录）。")
                .arg(column, value.toString(),
                     titleqry.value(row, QStringLiteral("cid")).toString()));
    QString text = ValueText::display(value);
    // One invoice per line, one field per tab.
    text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return text;
}

} // namespace

int capitals(const QStringList& amounts, QTextStream& out, QTextStream& err) {
    if (amounts.isEmpty()) {
        err << QStringLiteral("用法：capitals 金额...") << Qt::endl;
        return 1;
    }
    QList<double> values;
    for (const QString& text : amounts) {
        bool ok = false;
        const double value = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(value)) {
            err << QStringLiteral("“%1”不是数字。").arg(text) << Qt::endl;
            return 1;
        }
        // The spelling keeps sixteen digits of yuan; the window keeps that rule, but here the
        // user asked for this amount and must not get another one's text.
        if (std::fabs(value) >= 1e16) {
            err << QStringLiteral("金额“%1”太大：中文大写只能写出 16 位整数，"
                                  "更高的位数会被舍去，所以不输出。")
                       .arg(text)
                << Qt::endl;
            return 1;
        }
        values << value;
    }
    for (double value : values)
        out << AmountInCapitals(value) << Qt::endl;
    return 0;
}

void openList(RowSet& titleqry, QSqlDatabase db, const QStringList& arguments) {
    const ListOptions options = parseListOptions(arguments);
    // Read as the window reads it: keys first, the values a page at a time, so a long list
    // streams out with little memory.
    titleqry.setIncrementalFetch(ListPage);
    sortBeforeOpening(titleqry, options.sortColumn, options.descending);
    if (options.search)
        InvoiceSearch::run(titleqry, db, *options.search);
    else
        titleqry.open();
    requireSortColumn(titleqry, options.sortColumn);
}

int list(QSqlDatabase db, const QStringList& arguments, QTextStream& out, QTextStream& err) {
    try {
        RowSet titleqry(db, InvoiceSearch::initialSql());
        // No window waits on this list: its keys are read here, on this connection, rather
        // than by a reader of their own on a second one (on a server, a second login).
        titleqry.setFirstRowsWait(std::numeric_limits<int>::max());
        openList(titleqry, db, arguments);
        const QStringList columns = {QStringLiteral("cid"),      QStringLiteral("发票号码"),
                                     QStringLiteral("开票日期"), QStringLiteral("购货单位名称"),
                                     QStringLiteral("小写金额"), QStringLiteral("是否收款")};
        for (int row = 0; row < titleqry.rowCount() || titleqry.isFetching(); ++row) {
            titleqry.moveTo(row); // reads on when the row is beyond those read
            if (row >= titleqry.rowCount())
                break;
            QStringList fields;
            for (const QString& column : columns)
                fields << cell(titleqry, row, column);
            out << fields.join(u'\t') << u'\n';
        }
        out.flush();
        return 0;
    } catch (const DbError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace InvoiceCommandLine
