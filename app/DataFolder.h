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

} // namespace DataFolder
