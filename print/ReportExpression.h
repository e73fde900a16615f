#pragma once

#include "ReportData.h"

#include <QHash>
#include <QString>

// Where a text of a banded report is being printed: the data, the row of the detail band being
// printed (if any) and the page.
struct ExpressionScope {
    const ReportData* data = nullptr;
    QString rowDataSet; // the data set whose row `row` is being printed; empty outside details
    int row = -1;
    int page = 0; // 1-based
    int pages = 0;
    // Sums and counts already worked out, so a footer on every page does not re-add all rows.
    QHash<QString, QString>* aggregates = nullptr;
    // The detail rows printed on this sheet, for page subtotals; -1 when there are none.
    int pageFirstRow = -1;
    int pageLastRow = -1;
};

// Report texts with bracketed expressions: "[细表.hcom]" a column of the row being printed,
// "[fd]" a variable, "[Count(细表)]" the data set's rows, "[Sum(细表.tje)]" the sum of a column
// over all rows (exact to the ten-thousandth; values that are not numbers count as nothing),
// "[PageSum(细表.tje)]" the same over the rows printed on this sheet,
// "[Page]" and "[Pages]" the page number and count. Names ignore letter case. A bracket that is
// none of these stays as it is written, so ordinary brackets in a title print unchanged. The
// values put in are not read again, so data holding brackets prints as it is.
class ReportExpression {
public:
    static QString expand(const QString& text, const ExpressionScope& scope);
};
