#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One worksheet as text: the first row's cells are the headers, every later row one record.
// Rows may be shorter than the header row; a missing cell reads as empty text.
struct SheetTable {
    QStringList headers;
    QVector<QStringList> rows;

    // Column of the header with exactly this text, or -1.
    int column(const QString& header) const { return headers.indexOf(header); }
    static QString cell(const QStringList& row, int column) {
        return column >= 0 && column < row.size() ? row[column] : QString();
    }
};
