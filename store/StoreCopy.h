#pragma once

#include <QStringList>

class Database;

// Moves the data of one store into another, empty one (the local kolu.mdb onto a server):
// every table, in one transaction of the target. Before committing, the row count and the sum
// of every money column are compared table by table; any difference rolls the copy back.
namespace StoreCopy {

struct TableFigures {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    QStringList sums; // "column source target" per money column
    bool same = true;
};

// Throws DbError when the target already holds invoices, parties, goods or printer settings,
// or when the copy fails or differs (then nothing is left in the target).
QList<TableFigures> run(Database& source, Database& target);
// One line per table for the user.
QStringList report(const QList<TableFigures>& figures);

} // namespace StoreCopy
