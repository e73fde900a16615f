#include "BandPagination.h"

#include <algorithm>

namespace {

using Kind = ReportBand::Kind;

class Paginator {
public:
    Paginator(const ReportPage& page, const ReportData& data) : page_(page), data_(data) {
        int footerHeight = 0;
        for (int i : ofKind(Kind::PageFooter))
            footerHeight += page.bands[i].height;
        bodyBottom_ = page.paperHeight - page.marginTop - page.marginBottom - footerHeight;
    }

    QList<QList<PlacedBand>> run() {
        startSheet();
        for (int detail : ofKind(Kind::Detail)) {
            const QString& setName = page_.bands[detail].dataSet;
            if (setName.isEmpty()) {
                placeBody(detail, -1);
                continue;
            }
            const ReportDataSet* set = data_.dataSet(setName);
            const int rows = set ? int(set->rows.size()) : 0;
            for (int row = 0; row < rows; ++row)
                placeBody(detail, row);
        }
        for (int summary : ofKind(Kind::Summary))
            placeBody(summary, -1);
        finishSheet();
        return sheets_;
    }

private:
    QList<int> ofKind(Kind kind) const {
        QList<int> found;
        for (int i = 0; i < page_.bands.size(); ++i)
            if (page_.bands[i].kind == kind)
                found.append(i);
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
        for (Kind kind : {Kind::PageHeader, Kind::ColumnHeader})
            for (int band : ofKind(kind))
                place(band, -1);
    }

    void finishSheet() {
        y_ = bodyBottom_;
        for (int band : ofKind(Kind::PageFooter))
            place(band, -1);
    }

    void placeBody(int band, int row) {
        if (bodyOnSheet_ && y_ + page_.bands[band].height > bodyBottom_) {
            finishSheet();
            startSheet();
        }
        place(band, row);
        bodyOnSheet_ = true;
    }

    const ReportPage& page_;
    const ReportData& data_;
    int bodyBottom_ = 0;
    int y_ = 0;
    bool bodyOnSheet_ = false;
    QList<QList<PlacedBand>> sheets_;
};

} // namespace

QList<QList<PlacedBand>> BandPagination::paginate(const ReportPage& page, const ReportData& data) {
    return Paginator(page, data).run();
}
