/*
 * Lays the texts of rendered pages out on one worksheet through libxlsxwriter. Workbook::write
 * first gathers the left and right edges of every non-empty text on all pages into one column grid
 * shared by every page, then gives each page its own rows from its texts' top and bottom edges
 * plus the paper's top and bottom. Each text is snapped to its nearest grid lines, merged across
 * the cells it spans and written as a number, a date or text, with one cached format per distinct
 * style. XlsxExport::write builds the workbook in a temporary folder and copies it into a
 * SafeOutputFile, which is committed only after the whole copy.
 */
#include "XlsxExport.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "SafeOutputFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Edges are compared in tenths of a millimetre, so texts on one row share one row.
int tenths(double mm) {
    // For example 12.34 mm gives 123 tenths.
    return qRound(mm * 10);
}

// Edges closer than a millimetre share one grid line, so no sliver columns or rows appear.
constexpr int MinimumCellTenths = 10;

// Each edge is compared with the last edge kept, not the last one seen: edges 0, 8 and 16 tenths
// keep 0 and 16, because 8 is under a millimetre from 0 and 16 is 16 from 0.
std::vector<int> gridEdges(QSet<int> edges) {
    std::vector<int> sorted(edges.begin(), edges.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> grid;
    for (int edge : sorted)
        if (grid.empty() || edge - grid.back() >= MinimumCellTenths)
            grid.push_back(edge);
    return grid;
}

// Index of the grid line nearest to an edge.
int indexOf(const std::vector<int>& grid, int edge) {
    // lower_bound gives the first grid line at or past the edge, and the line before it is the
    // other candidate. With grid 0, 12, 30 and edge 20, the distances are 8 and 10, so index 1 is
    // chosen. A tie goes to the later line, and an edge past the last line maps to the last index.
    const auto after = std::lower_bound(grid.begin(), grid.end(), edge);
    if (after == grid.begin())
        return 0;
    if (after == grid.end() || edge - *(after - 1) < *after - edge)
        return int(after - grid.begin()) - 1;
    return int(after - grid.begin());
}

// Empty texts count as no text, so they add no grid edges and take no cell.
const RenderedText* textOf(const RenderedItem& item) {
    const RenderedText* t = std::get_if<RenderedText>(&item);
    return (t && !t->text.isEmpty()) ? t : nullptr;
}

// Excel measures column widths in characters of its default font (about 7 px at 96 dpi plus
// 5 px padding) and row heights in points.
double columnWidthChars(double mm) {
    // For example 25.4 mm is 96 px, giving (96 - 5) / 7 = 13 characters. The floor of 0.1 keeps a
    // column narrower than the padding at a positive width.
    const double px = mm * 96 / 25.4;
    return std::max(0.1, (px - 5) / 7);
}

// For example 25.4 mm gives 72 points.
double rowHeightPt(double mm) {
    return mm * 72 / 25.4;
}

// What goes into a text's cell: numbers shown in a number format as numbers in that format, a
// text that is a date alone as a date, so the sheet sums and sorts; anything else as text.
struct Cell {
    // kind decides which writer call is used; text is filled for every kind but is written only
    // for Text.
    enum class Kind { Text, Number, Date } kind = Kind::Text;
    QByteArray text;
    double number = 0;
    QDate date;
    QString numberFormat; // the spreadsheet's format for numbers and dates

    // The number format of a Number or Date cell reaches the sheet through the format passed in,
    // which formatOf builds with numberFormat.
    void write(lxw_worksheet* sheet, int row, int column, lxw_format* format) const {
        switch (kind) {
        case Kind::Number:
            worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number, format);
            break;
        case Kind::Date: {
            // The time fields are zero, so the cell holds the date alone.
            lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
            worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &when, format);
            break;
        }
        case Kind::Text:
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.constData(),
                                   format);
            break;
        }
    }
};

// 2024-03-15, 2024/3/15, 2024.3.15 or 2024年3月15日.
QDate dateOf(const QString& text) {
    // The month and day take one or two digits, and spaces are allowed around each part. Numbers
    // that form no real day, such as month 13, make an invalid QDate, so such a text stays text.
    static const QRegularExpression shape(QStringLiteral(
        R"(^\s*(\d{4})\s*(?:-|/|\.|年)\s*(\d{1,2})\s*(?:-|/|\.|月)\s*(\d{1,2})\s*日?\s*$)"));
    const QRegularExpressionMatch m = shape.match(text);
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                        : QDate();
}

Cell cellOf(const RenderedText& t) {
    Cell cell;
    cell.text = t.text.toUtf8();
    bool isNumber = false;
    // Only texts that carry a number format are tried as numbers. Commas are removed first, so
    // "1,234.50" reads as 1234.5. A failed parse leaves isNumber false, and the text then goes on
    // to the date test.
    if (!t.numberFormat.isEmpty())
        cell.number = QString(t.text).remove(u',').toDouble(&isNumber);
    if (isNumber) {
        cell.kind = Cell::Kind::Number;
        cell.numberFormat = DisplayFormat::spreadsheetFormat(t.numberFormat);
    } else if (const QDate date = dateOf(t.text); date.isValid()) {
        cell.kind = Cell::Kind::Date;
        cell.date = date;
        cell.numberFormat = QStringLiteral("yyyy-mm-dd");
    }
    return cell;
}

// Holds the library's workbook and its single worksheet while the pages are written. The
// destructor closes the workbook only if write did not get that far.
class Workbook {
public:
    // file is where the library writes; target is only named in error messages. If workbook_new
    // fails, fail throws before any worksheet is added.
    Workbook(const QString& file, const QString& target) : path_(target) {
        book_ = workbook_new(QDir::toNativeSeparators(file).toUtf8().constData());
        if (!book_)
            fail(QStringLiteral("无法创建文件"));
        sheet_ = workbook_add_worksheet(book_, "发票");
    }
    // Covers an exception thrown mid-write, so the library's handle is still released.
    ~Workbook() {
        if (book_)
            workbook_close(book_);
    }

    void write(const QList<RenderedPage>& pages) {
        // Edge 0 is always included so the first column starts at the paper's left edge. The grid
        // is built from all pages at once because one sheet has only one set of column widths.
        QSet<int> xEdges{0};
        for (const RenderedPage& page : pages)
            for (const RenderedItem& item : page.items)
                if (const RenderedText* t = textOf(item))
                    xEdges << tenths(t->rectMm.left()) << tenths(t->rectMm.right());
        columns_ = gridEdges(xEdges);
        // n grid lines make n - 1 columns, each as wide as the gap between its two lines.
        for (size_t c = 0; c + 1 < columns_.size(); ++c)
            worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                 columnWidthChars((columns_[c + 1] - columns_[c]) / 10.0), nullptr);
        // firstRow carries each page on from the row after the previous page. A break is queued
        // before every page except the first.
        int firstRow = 0;
        for (const RenderedPage& page : pages) {
            if (firstRow > 0)
                pageBreaks_.push_back(lxw_row_t(firstRow));
            firstRow = writePage(page, firstRow);
        }
        if (!pageBreaks_.empty()) {
            // The library reads the break list up to a terminating zero.
            pageBreaks_.push_back(0);
            worksheet_set_h_pagebreaks(sheet_, pageBreaks_.data());
        }
        // Closing is what writes the file. book_ is cleared before fail can throw, so the
        // destructor does not close the workbook a second time.
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }

private:
    [[noreturn]] void fail(const QString& reason) {
        throw DbError(QStringLiteral("无法写入 Excel 文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path_), reason));
    }

    // Writes one page from row firstRow on; returns the row after it.
    int writePage(const RenderedPage& page, int firstRow) {
        // The paper's top and bottom are always grid lines, so every page fills its full height in
        // rows and the next page starts below it.
        QSet<int> yEdges{0, tenths(page.paperMm.height())};
        for (const RenderedItem& item : page.items)
            if (const RenderedText* t = textOf(item))
                yEdges << tenths(t->rectMm.top()) << tenths(t->rectMm.bottom());
        const std::vector<int> rows = gridEdges(yEdges);
        for (size_t r = 0; r + 1 < rows.size(); ++r)
            worksheet_set_row(sheet_, lxw_row_t(firstRow + r),
                              rowHeightPt((rows[r + 1] - rows[r]) / 10.0), nullptr);
        std::set<std::pair<int, int>> used;
        for (const RenderedItem& item : page.items)
            if (const RenderedText* t = textOf(item))
                writeText(*t, rows, firstRow, used);
        // A grid of k lines uses k - 1 rows. Grid 0, 50, 2970 uses two rows, so the next page
        // starts at firstRow + 2.
        return firstRow + int(rows.size()) - 1;
    }

    void writeText(const RenderedText& t, const std::vector<int>& rows, int firstRow,
                   std::set<std::pair<int, int>>& used) {
        const int r1 = firstRow + indexOf(rows, tenths(t.rectMm.top()));
        const int c1 = indexOf(columns_, tenths(t.rectMm.left()));
        const int r2 = std::max(r1, firstRow + indexOf(rows, tenths(t.rectMm.bottom())) - 1);
        const int c2 = std::max(c1, indexOf(columns_, tenths(t.rectMm.right())) - 1);
        const Cell cell = cellOf(t);
        lxw_format* format = formatOf(t, cell.numberFormat);
        // The merge is made only when none of the text's cells is already taken by an earlier text
        // on this page.
        bool free = true;
        for (int r = r1; r <= r2 && free; ++r)
            for (int c = c1; c <= c2 && free; ++c)
                free = !used.count({r, c});
        // Overlapping texts: the later one goes into its first cell only.
        if (free && (r1 != r2 || c1 != c2))
            worksheet_merge_range(sheet_, r1, c1, r2, c2, "", format);
        cell.write(sheet_, r1, c1, format);
        // The cells are marked as taken whether or not they were merged, so later overlapping
        // texts are not merged over them.
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                used.insert({r, c});
    }

    lxw_format* formatOf(const RenderedText& t, const QString& numberFormat) {
        // The key holds every property that formatOf sets on a format, so texts styled alike share
        // one format object.
        const QString key = QStringLiteral("%1|%2|%3%4%5|%6|%7|%8|%9")
                                .arg(t.fontFamily)
                                .arg(t.fontSizePt)
                                .arg(t.bold)
                                .arg(t.italic)
                                .arg(t.underline)
                                .arg(t.color.rgb())
                                .arg(t.alignment)
                                .arg(t.wordWrap)
                                .arg(numberFormat);
        auto it = formats_.find(key);
        if (it != formats_.end())
            return it->second;
        lxw_format* f = workbook_add_format(book_);
        format_set_font_name(f, t.fontFamily.toUtf8().constData());
        format_set_font_size(f, t.fontSizePt);
        if (t.bold)
            format_set_bold(f);
        if (t.italic)
            format_set_italic(f);
        if (t.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // rgb() carries alpha in its top byte; the mask keeps only red, green and blue.
        format_set_font_color(f, lxw_color_t(t.color.rgb() & 0xFFFFFF));
        // Right takes precedence over centre, and anything else is left. Vertically, top takes
        // precedence over bottom, and anything else is centred.
        format_set_align(f, (t.alignment & Qt::AlignRight)     ? LXW_ALIGN_RIGHT
                            : (t.alignment & Qt::AlignHCenter) ? LXW_ALIGN_CENTER
                                                               : LXW_ALIGN_LEFT);
        format_set_align(f, (t.alignment & Qt::AlignTop)      ? LXW_ALIGN_VERTICAL_TOP
                            : (t.alignment & Qt::AlignBottom) ? LXW_ALIGN_VERTICAL_BOTTOM
                                                              : LXW_ALIGN_VERTICAL_CENTER);
        // Wrapping is also turned on for texts with line breaks, so the breaks show in the cell.
        if (t.wordWrap || t.text.contains(u'\n'))
            format_set_text_wrap(f);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        formats_.emplace(key, f);
        return f;
    }

    QString path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    // Column grid in tenths, set once by write and shared by every page.
    std::vector<int> columns_;
    std::vector<lxw_row_t> pageBreaks_;
    // One format per style key; writeText looks formats up here for every text.
    std::map<QString, lxw_format*> formats_;
};

} // namespace

void XlsxExport::write(const QList<RenderedPage>& pages, const QString& path) {
    // Empty input is refused before the output file is touched.
    if (pages.isEmpty())
        throw DbError(QStringLiteral("Excel 文件“%1”没有输出：没有可输出的页面。")
                          .arg(QDir::toNativeSeparators(path)));
    // The output is opened before the build and committed only after the full copy, so a failed
    // build leaves no partial file.
    SafeOutputFile out(path);
    // The library writes only to a named file: build the workbook in a private folder, then
    // copy it into the output file.
    QTemporaryDir work;
    const QString built = work.filePath(QStringLiteral("workbook.xlsx"));
    // The Workbook is a temporary object: write closes the book, and any error throws from here.
    // The folder's validity is checked only after this build.
    Workbook(built, path).write(pages);
    QFile file(built);
    if (!work.isValid() || !file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法写入 Excel 文件“%1”：临时文件无法建立。")
                          .arg(QDir::toNativeSeparators(path)));
    // Copies the built workbook in chunks of 1 MiB.
    while (!file.atEnd())
        out.device().write(file.read(1 << 20));
    out.commit();
}
