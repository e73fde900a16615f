#include "XlsReader.h"

#include "CellText.h"
#include "ChildProcessCall.h"
#include "SheetCells.h"
#include "WorkbookError.h"

#include <QDataStream>
#include <QFile>
#include <freexl.h>
#include <functional>
#include <optional>

namespace {

// An Excel 97-2003 worksheet has at most 65536 rows of 256 columns.
constexpr unsigned int maxRows = 65536;
constexpr unsigned short maxColumns = 256;

WorkbookError notReadable(const QString& path) {
    return WorkbookError(
        QStringLiteral("“%1”不是可以读取的 Excel 97-2003 工作簿（.xls）").arg(path));
}

// The open workbook, closed on every way out.
class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path) {
        if (!QFile::exists(path))
            throw WorkbookError(QStringLiteral("找不到文件“%1”").arg(path));
        // A damaged file can come back as success without a workbook.
        if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK || !handle_) {
            freexl_close(handle_);
            handle_ = nullptr;
            throw notReadable(path);
        }
    }
    ~Workbook() { freexl_close(handle_); }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    QStringList sheetNames() const {
        unsigned int count = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            throw notReadable(path_);
        QStringList names;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) !=
                FREEXL_OK)
                throw notReadable(path_);
            names << QString::fromUtf8(name ? name : "");
        }
        return names;
    }

    SheetCells grid(int sheet) const {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheet)) !=
                FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK)
            throw notReadable(path_);
        // The file's own size record is not to be trusted: a damaged one can claim a hundred
        // million rows. Beyond the format's limits the file is damaged.
        if (rows > maxRows || columns > maxColumns)
            throw notReadable(path_);
        // Blank cells are left out, so a sheet whose size is given far larger than its content
        // costs no more than its content.
        SheetCells cells;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c)
                cells.add(int(r), c, cell(r, c));
        return cells;
    }

private:
    QString cell(unsigned int row, unsigned short column) const {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle_, row, column, &value) != FREEXL_OK)
            throw notReadable(path_);
        switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return CellText::number(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
        default:
            return {};
        }
    }

    QString path_;
    const void* handle_ = nullptr;
};

// FreeXL frees memory twice on some damaged files, which would corrupt this program's memory;
// so the workbook is read in a child process, and a child that fails is a damaged file.
template <typename T> T isolated(const QString& path, const std::function<T()>& work) {
    const std::optional<QByteArray> result = ChildProcessCall::run([&] {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        try {
            const T value = work();
            out << true << value;
        } catch (const WorkbookError& e) {
            out << false << e.message();
        }
        return bytes;
    });
    if (!result)
        throw notReadable(path);
    QDataStream in(*result);
    bool ok = false;
    T value{};
    QString message;
    in >> ok;
    if (ok)
        in >> value;
    else
        in >> message;
    if (in.status() != QDataStream::Ok)
        throw notReadable(path);
    if (!ok)
        throw WorkbookError(message);
    return value;
}

} // namespace

SheetTable XlsReader::read(const QString& path, const QString& sheetName) {
    SheetCells cells;
    // The cells come back through the pipe and are added again here, where the limits apply.
    for (const SheetCells::Cell& cell : isolated<QVector<SheetCells::Cell>>(path, [&] {
             const Workbook book(path);
             const QStringList names = book.sheetNames();
             for (int i = 0; i < names.size(); ++i)
                 if (names[i].compare(sheetName, Qt::CaseInsensitive) == 0)
                     return book.grid(i).cells();
             throw WorkbookError(QStringLiteral("工作簿中没有名为“%1”的工作表（有：%2）")
                                     .arg(sheetName, names.join(QStringLiteral("、"))));
         }))
        cells.add(cell.row, cell.column, cell.text);
    return cells.table();
}

QStringList XlsReader::sheetNames(const QString& path) {
    return isolated<QStringList>(path, [&] { return Workbook(path).sheetNames(); });
}
