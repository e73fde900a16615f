#pragma once

#include <QString>

// Where the data files live: the folder given on the command line, else the program's own
// folder when it is writable and not an installed bin/ folder, else the per-user application
// data folder.
namespace DataLocation {

// Only names the folder: commands that look must not leave folders behind.
QString resolve(const QString& programFolder, const QString& override);
bool isWritableFolder(const QString& folder);

} // namespace DataLocation
