/*
 * Lays a banded page out as a list of sheets, each a list of PlacedBand, in one pass of a
 * Paginator. The Paginator keeps the running y, whether the current sheet has body bands yet, and
 * whether its column footers are down. run() expands the detail bands into rows, then places rows
 * and then summaries. nextSheet() (footers, then a fresh sheet with headers) is called whenever
 * the next piece would pass bodyBottom_. All y values are measured from the top margin.
 */
#include "BandPagination.h"

#include <algorithm>

namespace {

using Kind = ReportBand::Kind;

class Paginator {
public:
    Paginator(const ReportPage& page, const ReportData& data) : page_(page), data_(data) {
        // The page footers start here. Paper 2970, margins of 100 each and footers totalling 150
        // give 2620.
        bodyBottom_ =
            page.paperHeight - page.marginTop - page.marginBottom - heightOf(Kind::PageFooter);
    }

    QList<QList<PlacedBand>> run() {
        const QList<PlacedBand> rows = detailRows();
        const int summaryHeight = heightOf(Kind::Summary);
        startSheet();
        for (int i = 0; i < rows.size(); ++i) {
            // The last row keeps the totals company, so no sheet holds the totals alone.
            const int need = page_.bands[rows[i].band].height + heightOf(Kind::ColumnFooter) +
                             (i + 1 == rows.size() ? summaryHeight : 0);
            // Example: bodyBottom_ 2620, y 2500, a row of 80 and a column footer of 50 need 2630,
            // so a new sheet starts. On a sheet with no body yet the row is placed anyway, so one
            // taller than a sheet cannot loop.
            if (bodyOnSheet_ && y_ + need > bodyBottom_)
                nextSheet();
            place(rows[i].band, rows[i].row);
            bodyOnSheet_ = true;
        }
        placeColumnFooters();
        for (int summary : ofKind(Kind::Summary)) {
            // A summary that does not fit goes to a new sheet, which gets its headers and its own
            // column footers first.
            if (bodyOnSheet_ && y_ + page_.bands[summary].height > bodyBottom_) {
                nextSheet();
                placeColumnFooters();
            }
            place(summary, -1);
            bodyOnSheet_ = true;
        }
        finishSheet();
        return sheets_;
    }

private:
    // Every detail band's rows in order; a detail band without a data set prints once.
    QList<PlacedBand> detailRows() const {
        QList<PlacedBand> rows;
        for (int detail : ofKind(Kind::Detail)) {
            const QString& setName = page_.bands[detail].dataSet;
            if (setName.isEmpty()) {
                // The y of 0 is only filled in here; place() stores the real position.
                rows.append(PlacedBand{detail, 0, -1});
                continue;
            }
            const ReportDataSet* set = data_.dataSet(setName);
            // A data set name that `data_` does not know gives that band no rows at all.
            for (int row = 0; set && row < set->rows.size(); ++row)
                rows.append(PlacedBand{detail, 0, row});
        }
        return rows;
    }

    int heightOf(Kind kind) const {
        int height = 0;
        for (int i : ofKind(kind))
            height += page_.bands[i].height;
        return height;
    }

    QList<int> ofKind(Kind kind) const {
        QList<int> found;
        for (int i = 0; i < page_.bands.size(); ++i)
            if (page_.bands[i].kind == kind)
                found.append(i);
        // stable_sort keeps list order among bands with equal tops.
        std::stable_sort(found.begin(), found.end(),
                         [&](int a, int b) { return page_.bands[a].top < page_.bands[b].top; });
        return found;
    }

    void place(int band, int row) {
        sheets_.last().append(PlacedBand{band, y_, row});
        y_ += page_.bands[band].height;
    }

    void startSheet() {
        sheets_.append(QList<PlacedBand>());
        y_ = 0;
        bodyOnSheet_ = false;
        columnFootersPlaced_ = false;
        for (Kind kind : {Kind::PageHeader, Kind::ColumnHeader})
            for (int band : ofKind(kind))
                place(band, -1);
    }

    // Right under the sheet's rows, once a sheet.
    void placeColumnFooters() {
        // The flag lets run() and finishSheet() both call this while placing the footers once per
        // sheet; startSheet() clears it.
        if (columnFootersPlaced_)
            return;
        for (int band : ofKind(Kind::ColumnFooter))
            place(band, -1);
        columnFootersPlaced_ = true;
    }

    void finishSheet() {
        placeColumnFooters();
        // Page footers go to the fixed bottom, however far the body got.
        y_ = bodyBottom_;
        for (int band : ofKind(Kind::PageFooter))
            place(band, -1);
    }

    void nextSheet() {
        finishSheet();
        startSheet();
    }

    const ReportPage& page_;
    const ReportData& data_;
    int bodyBottom_ = 0;
    int y_ = 0;
    bool bodyOnSheet_ = false;
    bool columnFootersPlaced_ = false;
    QList<QList<PlacedBand>> sheets_;
};

} // namespace

QList<QList<PlacedBand>> BandPagination::paginate(const ReportPage& page, const ReportData& data) {
    return Paginator(page, data).run();
}
