#pragma once

#include "CollectionReport.h"
#include "ReportLayout.h"

#include <QStringList>

// The report templates delivered with the program, sk.prt (summary), wsk.prt (unpaid) and
// zl.prt (ageing), made in the data folder when missing and never overwritten, so a template
// adjusted in the designer stays. A4 portrait: title and date range (or day) on every page,
// column titles, one line per invoice (number and buyer, amount with two decimals and grouped
// thousands) or per buyer (an amount per age and the total), the count and totals after the
// last line, "第 N 页 / 共 M 页" at the foot.
class CollectionTemplates {
public:
    // Writes each missing template; returns the files written. Throws DbError when one cannot
    // be written.
    static QStringList ensure(const QString& folder);
    static ReportLayout make(CollectionReport::Kind kind);
    static ReportLayout makeAgeing();
};
