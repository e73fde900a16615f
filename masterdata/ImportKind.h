#pragma once

#include <QString>
#include <QStringList>

// What an import reads into which table: the sheet's headers are the table's column names.
struct ImportKind {
    QString table;
    // The identity of a row: a sheet row whose key is in the table already is skipped whole.
    QString keyColumn;
    // Written in this order; each must have its header, except the optional ones.
    QStringList columns;
    // Read as empty when the sheet has no such header.
    QStringList optionalColumns;
    // A row with an empty key is added without the duplicate test.
    bool emptyKeyAlwaysAdded = false;

    static ImportKind buyers();
    static ImportKind sellers();
    static ImportKind goods();
    // "buyers", "sellers" or "goods"; an empty table for any other name.
    static ImportKind byName(const QString& name);
};
