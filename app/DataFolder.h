#pragma once

#include <QString>

// Making the data folder and the files the program delivers into it (which folder it is:
// DataLocation).
namespace DataFolder {

// Makes the folder and any missing parents (owner-only); throws DbError when it cannot.
void create(const QString& folder);
// Makes the folder and the files the program delivers that are missing in it (the four
// layouts, the report templates); never touches an existing file. The database is made by
// opening it. Throws DbError when the folder or a file cannot be written.
void prepare(const QString& folder);

} // namespace DataFolder
