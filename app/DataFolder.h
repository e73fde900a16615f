#pragma once

#include <QString>

// Where the data files live: the folder given on the command line, else the program's own
// folder when it is writable and not an installed bin/ folder, else the per-user application
// data folder.
namespace DataFolder {

// Only names the folder: commands that look must not leave folders behind.
QString resolve(const QString& programFolder, const QString& override);
// Makes the folder and any missing parents (owner-only); throws DbError when it cannot.
void create(const QString& folder);
bool isWritableFolder(const QString& folder);
// Makes the folder and the files the program delivers that are missing in it (the four
// layouts, the report templates); never touches an existing file. The database is made by
// opening it. Throws DbError when the folder or a file cannot be written.
void prepare(const QString& folder);

} // namespace DataFolder
