#pragma once

#include "SheetWriter.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <xlsxwriter.h>

// An Excel workbook built in constant-memory mode: each row goes to the sheet's temporary file
// as it is written, texts are stored in their cells (so a text is never a formula), amounts
// and dates are numbers with their formats. A sheet that outgrows a worksheet's rows goes on
// in another sheet of the same name with "(2)", "(3)" ... and the same title row.
class XlsxSheetWriter : public SheetWriter {
public:
    // `maxRows`: rows of a worksheet, title row included (Excel's limit unless a test asks for
    // fewer).
    explicit XlsxSheetWriter(const QString& path, int maxRows = LXW_ROW_MAX);
    ~XlsxSheetWriter() override;

    void beginSheet(const QString& name, const QVector<SheetColumn>& columns) override;
    void writeRow(const QVariantList& cells) override;
    void writeTotals(const QVariantList& cells) override;
    void commit() override;

private:
    struct Formats {
        lxw_format* text = nullptr;
        lxw_format* money = nullptr;
        lxw_format* number = nullptr;
        lxw_format* date = nullptr;
    };

    void startWorksheet();
    void write(const QVariantList& cells, const Formats& formats);
    lxw_format* formatOf(const Formats& formats, SheetColumn::Kind kind) const;
    const char* utf8(const QVariant& text);
    Formats makeFormats(bool bold);
    void check(lxw_error error);
    [[noreturn]] void fail(const QString& reason) const;

    QString path_;
    int maxRows_;
    QTemporaryDir work_;
    QByteArray tmpdir_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* title_ = nullptr;
    Formats plain_;
    Formats bold_;
    QString name_;
    int part_ = 0;
    QVector<SheetColumn> columns_;
    lxw_row_t row_ = 0;
    QByteArray text_; // a cell's text as the library takes it, its room kept between cells
};
