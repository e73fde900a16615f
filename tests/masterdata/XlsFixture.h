#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

// Writes small Excel 97-2003 workbooks for tests and benchmarks: a compound file holding one
// BIFF8 "Workbook" stream with a shared-string table. Cell values: QString (text), int or double
// (number), QDate (number shown as a date); an invalid QVariant or an empty text leaves the cell
// blank. saveXlsx writes the same rows as an .xlsx workbook of one sheet.
class XlsFixture {
public:
    using Rows = QVector<QVariantList>;

    void addSheet(const QString& name, const Rows& rows);
    QByteArray bytes() const;
    void save(const QString& path) const; // throws std::runtime_error
    static void saveXlsx(const QString& path, const QString& sheet, const Rows& rows);

private:
    struct Sheet {
        QString name;
        Rows rows;
    };
    QVector<Sheet> sheets_;
};
