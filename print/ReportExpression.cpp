/*
 * Expands bracketed expressions: expand() finds each '[' and the next ']', value() resolves the
 * inside, and an unresolved bracket is copied back as written. value() tries page number and
 * count, then Count/Sum/PageSum calls, then fields written with a dot, then variables. Aggregates
 * are cached in the scope's map, which the caller keeps across sheets.
 */
#include "ReportExpression.h"

#include "Currency.h"
#include "DbError.h"

#include <QRegularExpression>
#include <optional>

namespace {

// A sum the money type cannot hold says so, as the grid footers do, rather than print a
// rounded figure that looks exact.
QString columnSum(const ReportDataSet& set, int column, int first, int last) {
    Currency sum;
    try {
        // Rows before first or past the data are skipped; a value Currency::parse rejects,
        // including the empty text a short row gives, adds nothing.
        for (int r = std::max(0, first); r <= last && r < set.rows.size(); ++r)
            if (const std::optional<Currency> v = Currency::parse(set.rows[r].value(column)))
                sum += *v;
    } catch (const DbError&) {
        return QStringLiteral("合计超出金额范围");
    }
    return sum.toPlainString();
}

std::optional<QString> aggregate(const QString& function, const QString& argument,
                                 const ExpressionScope& scope) {
    // "细表.tje" gives set 细表 and column tje; Count(细表) needs no column, so it returns before the
    // column lookup.
    const QString setName = argument.section(u'.', 0, 0).trimmed();
    const ReportDataSet* set = scope.data->dataSet(setName);
    if (!set)
        return std::nullopt;
    if (function.compare(u"count", Qt::CaseInsensitive) == 0)
        return QString::number(set->rows.size());
    const int column = set->columnIndex(argument.section(u'.', 1).trimmed());
    if (column < 0)
        return std::nullopt;
    // A sheet without rows sums nothing: its subtotal is zero.
    if (function.compare(u"pagesum", Qt::CaseInsensitive) == 0)
        return scope.pageFirstRow < 0
                   ? Currency().toPlainString()
                   : columnSum(*set, column, scope.pageFirstRow, scope.pageLastRow);
    return columnSum(*set, column, 0, int(set->rows.size()) - 1);
}

std::optional<QString> field(const QString& expression, const ExpressionScope& scope) {
    const QString setName = expression.section(u'.', 0, 0).trimmed();
    const ReportDataSet* set = scope.data->dataSet(setName);
    if (!set)
        return std::nullopt;
    const int column = set->columnIndex(expression.section(u'.', 1).trimmed());
    if (column < 0)
        return std::nullopt;
    // Outside the set's detail band there is no current row: the field prints empty.
    if (scope.rowDataSet.compare(setName, Qt::CaseInsensitive) != 0 || scope.row < 0 ||
        scope.row >= set->rows.size())
        return QString();
    return set->rows[scope.row].value(column);
}

std::optional<QString> value(const QString& expression, const ExpressionScope& scope) {
    static const QRegularExpression call(QStringLiteral(R"(^(count|sum|pagesum)\s*\((.*)\)$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Page and Pages are answered before the data check, so they expand even in a scope without
    // data.
    if (expression.compare(u"page", Qt::CaseInsensitive) == 0)
        return QString::number(scope.page);
    if (expression.compare(u"pages", Qt::CaseInsensitive) == 0)
        return QString::number(scope.pages);
    if (!scope.data)
        return std::nullopt;
    // Tried before the dot test, since an aggregate's argument itself contains a dot.
    if (const auto m = call.match(expression); m.hasMatch()) {
        // A page's subtotal is worked out on its own page only.
        const QString key =
            expression.toLower() + (m.captured(1).compare(u"pagesum", Qt::CaseInsensitive) == 0
                                        ? QStringLiteral("@%1").arg(scope.page)
                                        : QString());
        // On page 2, PageSum(细表.tje) is cached as "pagesum(细表.tje)@2", while Sum(细表.tje) has one
        // key shared by every page.
        if (scope.aggregates && scope.aggregates->contains(key))
            return scope.aggregates->value(key);
        const auto result = aggregate(m.captured(1), m.captured(2).trimmed(), scope);
        // Only found values are cached; an unknown set or column is looked up again each time.
        if (result && scope.aggregates)
            scope.aggregates->insert(key, *result);
        return result;
    }
    if (expression.contains(u'.'))
        return field(expression, scope);
    if (scope.data->hasVariable(expression))
        return scope.data->variable(expression);
    return std::nullopt;
}

} // namespace

QString ReportExpression::expand(const QString& text, const ExpressionScope& scope) {
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
        // A '[' with no later ']' ends the scan, and the rest is copied unchanged.
        if (close < 0)
            break;
        out += text.mid(from, open - from);
        const auto v = value(text.mid(open + 1, close - open - 1).trimmed(), scope);
        out += v ? *v : text.mid(open, close - open + 1);
        // Scanning resumes after the bracket, so substituted values are never read again; in
        // "[a[b]" the expression is "a[b".
        from = close + 1;
    }
    return out + text.mid(from);
}
