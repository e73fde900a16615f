#pragma once

#include <QString>

// A horizontal stripe of a page that the renderer repeats as the data asks: page header and
// column header at the top of every page, the detail once per row of its data set, the summary
// once after the last row, the page footer at the bottom of every page. The column footer
// follows the rows of each page (a page's subtotal), before the summary on the last page.
//
// A band holds the objects of its page whose top edge lies inside the stripe
// (top <= object.top < top + height), so a designer places them like any other object. Objects
// outside every band print on each page where they stand. Lengths are tenths of a millimetre
// from the page's margin corner, like objects.
class ReportBand {
public:
    // Values are stored by position in files and lists: new kinds go at the end.
    enum class Kind { PageHeader, ColumnHeader, Detail, Summary, PageFooter, ColumnFooter };

    Kind kind = Kind::Detail;
    int top = 0;
    int height = 0;
    QString dataSet; // detail only: the rows it repeats over, e.g. "细表"

    bool holds(int objectTop) const { return objectTop >= top && objectTop < top + height; }

    bool operator==(const ReportBand&) const = default;
};
