#pragma once

#include <QSqlDatabase>
#include <QString>

// What the role a server connection logs in as may do with the program's tables. A role that
// lacks a right the program needs is told which, instead of the tables seeming damaged.
namespace ServerRights {

// Throws DbError naming each table and right the role lacks: SELECT on every table to read;
// INSERT, UPDATE and DELETE too on the tables of data to change it. On a database still without
// tables, the right to make them in its schema.
void require(const QSqlDatabase& db, bool write);

} // namespace ServerRights
