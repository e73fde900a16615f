/*
 * Builds an .xlsx file with libxlsxwriter in constant-memory mode inside a temporary folder, then
 * copies it to the target at commit(). The constructor opens the workbook and makes the title
 * format and two format sets, plain for rows and bold for totals. beginSheet stores the columns
 * and starts a worksheet. writeRow and writeTotals both go through write, which types each cell by
 * its column's kind and starts a numbered follow-on worksheet when row_ reaches maxRows_. Every
 * library error passes through check to fail, which throws DbError naming the target path.
 */
#include "XlsxSheetWriter.h"

#include "Currency.h"
#include "DbError.h"
#include "SafeOutputFile.h"
#include "SheetCell.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// The workbook's fixed name inside the temporary folder, built by the constructor and read back by
// commit().
QString workbookPath(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("workbook.xlsx"));
}

// Excel allows 31 characters in a sheet name.
QString sheetName(const QString& name, int part) {
    // Only parts after the first get a suffix, and the name is cut to leave room for it. A
    // 30-character name in part 2 keeps 27 characters plus " (2)", giving 31.
    const QString suffix = part > 1 ? QStringLiteral(" (%1)").arg(part) : QString();
    return name.left(31 - suffix.size()) + suffix;
}

} // namespace

XlsxSheetWriter::XlsxSheetWriter(const QString& path, int maxRows)
    : path_(path), maxRows_(maxRows) {
    // Refused targets (the data folder's own files) are refused before any work.
    if (const QString refusal = SafeOutputFile::refusal(path); !refusal.isEmpty())
        throw DbError(refusal);
    if (!work_.isValid())
        fail(QStringLiteral("临时文件夹无法建立"));
    // Kept in a member rather than a temporary because options.tmpdir takes only its pointer.
    tmpdir_ = QDir::toNativeSeparators(work_.path()).toLocal8Bit();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.data();
    options.use_zip64 = LXW_TRUE; // a long list's sheet passes 4 GB before compression
    book_ = workbook_new_opt(
        QDir::toNativeSeparators(workbookPath(work_)).toLocal8Bit().constData(), &options);
    if (!book_)
        fail(QStringLiteral("无法建立工作簿"));
    // The title row's format: bold, light fill and thin border, shared by every worksheet.
    title_ = workbook_add_format(book_);
    format_set_bold(title_);
    format_set_bg_color(title_, 0xDDEBF7);
    format_set_border(title_, LXW_BORDER_THIN);
    plain_ = makeFormats(false);
    bold_ = makeFormats(true);
}

XlsxSheetWriter::~XlsxSheetWriter() {
    if (book_)
        workbook_close(book_);
}

XlsxSheetWriter::Formats XlsxSheetWriter::makeFormats(bool bold) {
    Formats f;
    // Plain text takes the workbook's default format: a format object equal to it would be
    // looked up by its whole key at every cell it is written to.
    f.text = bold ? workbook_add_format(book_) : nullptr;
    f.money = workbook_add_format(book_);
    format_set_num_format(f.money, "#,##0.00");
    f.number = workbook_add_format(book_);
    format_set_num_format(f.number, "0.00####");
    f.date = workbook_add_format(book_);
    format_set_num_format(f.date, "yyyy-mm-dd");
    // In the bold set f.text was made above, so no null format reaches format_set_bold.
    if (bold)
        for (lxw_format* format : {f.text, f.money, f.number, f.date})
            format_set_bold(format);
    return f;
}

void XlsxSheetWriter::beginSheet(const QString& name, const QVector<SheetColumn>& columns) {
    name_ = name;
    columns_ = columns;
    // part_ is reset so that the next startWorksheet counts it to 1 and the sheet gets its plain
    // name.
    part_ = 0;
    startWorksheet();
}

void XlsxSheetWriter::startWorksheet() {
    ++part_;
    sheet_ = workbook_add_worksheet(book_, sheetName(name_, part_).toUtf8().constData());
    if (!sheet_)
        fail(QStringLiteral("无法加入工作表“%1”").arg(name_));
    // The library writes the rows of a constant-memory sheet to its temporary file through
    // stdio's default buffer of a page: a larger one takes a sixteenth of the system calls.
    if (sheet_->optimize_tmpfile)
        std::setvbuf(sheet_->optimize_tmpfile, nullptr, _IOFBF, 1 << 16);
    // Row 0 holds the titles in the title format, and the freeze keeps it in view. Data starts at
    // row 1.
    for (int c = 0; c < columns_.size(); ++c) {
        check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c), columns_[c].width, nullptr));
        check(worksheet_write_string(sheet_, 0, lxw_col_t(c),
                                     columns_[c].title.toUtf8().constData(), title_));
    }
    worksheet_freeze_panes(sheet_, 1, 0);
    row_ = 1;
}

void XlsxSheetWriter::writeRow(const QVariantList& cells) {
    write(cells, plain_);
}

void XlsxSheetWriter::writeTotals(const QVariantList& cells) {
    write(cells, bold_);
}

void XlsxSheetWriter::write(const QVariantList& cells, const Formats& formats) {
    // A row written before beginSheet throws.
    if (!sheet_)
        fail(QStringLiteral("没有工作表"));
    // Totals roll over too. With maxRows_ 3, the titles take row 0 and data takes rows 1 and 2.
    // The next row sees row_ 3 and goes to "name (2)" at row 1, under a repeated title row.
    if (row_ >= lxw_row_t(maxRows_))
        startWorksheet();
    // Cells beyond the columns are dropped, and missing trailing cells stay empty.
    for (qsizetype c = 0; c < cells.size() && c < columns_.size(); ++c) {
        const QVariant& value = cells[c];
        // A null value leaves the cell empty, with no format either.
        if (value.isNull())
            continue;
        const lxw_col_t col = lxw_col_t(c);
        lxw_format* format = formatOf(formats, columns_[c].kind);
        switch (columns_[c].kind) {
        case SheetColumn::Kind::Money:
            // Money and Date cells are numbers only for a Currency or QDate value. Any other type
            // breaks out to the text write below.
            if (value.metaType() == QMetaType::fromType<Currency>()) {
                check(worksheet_write_number(sheet_, row_, col, value.value<Currency>().toDouble(),
                                             format));
                continue;
            }
            break;
        case SheetColumn::Kind::Number:
            check(worksheet_write_number(sheet_, row_, col, value.toDouble(), format));
            continue;
        case SheetColumn::Kind::Date:
            if (value.metaType().id() == QMetaType::QDate) {
                const QDate d = value.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                check(worksheet_write_datetime(sheet_, row_, col, &dt, format));
                continue;
            }
            break;
        case SheetColumn::Kind::Flag:
            // Flags are stored as 是/否 text in the row's text format.
            check(worksheet_write_string(sheet_, row_, col,
                                         utf8(SheetCell::flagText(value.toBool())), formats.text));
            continue;
        case SheetColumn::Kind::Text:
            break;
        }
        // Stored as the cell's text: never a formula, whatever it begins with.
        check(worksheet_write_string(sheet_, row_, col, utf8(value), formats.text));
    }
    ++row_;
}

lxw_format* XlsxSheetWriter::formatOf(const Formats& formats, SheetColumn::Kind kind) const {
    switch (kind) {
    case SheetColumn::Kind::Money:
        return formats.money;
    case SheetColumn::Kind::Number:
        return formats.number;
    case SheetColumn::Kind::Date:
        return formats.date;
    default:
        return formats.text;
    }
}

const char* XlsxSheetWriter::utf8(const QVariant& text) {
    // The buffer's room is kept between cells. The returned pointer is into text_, so it holds
    // only until the next utf8 call.
    text_.resize(0);
    SheetCell::appendUtf8(text_, text);
    return text_.constData();
}

void XlsxSheetWriter::commit() {
    const lxw_error error = workbook_close(book_);
    // book_ is cleared before check may throw, so the destructor never closes the same workbook
    // again.
    book_ = nullptr;
    check(error);
    // The target is replaced only at out.commit(), so a throw during the copy leaves it as it was.
    SafeOutputFile out(path_);
    QFile built(workbookPath(work_));
    if (!built.open(QIODevice::ReadOnly))
        fail(built.errorString());
    // The built file is copied in blocks of 1 MiB rather than read whole.
    while (!built.atEnd()) {
        // A failed read returns nothing without reaching the end: it would never end.
        const QByteArray block = built.read(1 << 20);
        if (block.isEmpty())
            fail(built.errorString());
        out.device().write(block);
    }
    out.commit();
}

void XlsxSheetWriter::check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
}

void XlsxSheetWriter::fail(const QString& reason) const {
    throw DbError(
        QStringLiteral("无法写入 Excel 文件“%1”：%2").arg(QDir::toNativeSeparators(path_), reason));
}
