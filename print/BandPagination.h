#pragma once

#include "ReportData.h"
#include "ReportPage.h"

#include <QList>

// One band printed on a sheet: which band of the page, where its top lands (tenths of a mm from
// the margin corner) and, for a detail band, the row it prints (-1 otherwise).
struct PlacedBand {
    int band = 0;
    int y = 0;
    int row = -1;

    bool operator==(const PlacedBand&) const = default;
};

// Decides which bands go on which sheet of a banded page. Every sheet starts with the page
// headers and column headers and ends with the page footers at the bottom margin; detail rows
// follow each other and go on to a new sheet when the next, with the column footers that close
// every sheet's rows, would reach into the page footers. The last row goes on only where the
// summary fits after it too, so the totals never stand alone on a sheet while there are rows. Bands
// of one kind print in the order of their top edges. A band taller than a whole sheet still prints,
// one per sheet, so paging always ends.
class BandPagination {
public:
    static QList<QList<PlacedBand>> paginate(const ReportPage& page, const ReportData& data);
};
