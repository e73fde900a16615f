#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Saving a layout or report template writes a temporary file beside it (its name, a dot and six
// letters or digits) and renames it over the file once complete. A program killed in between
// leaves that temporary file behind; these are found and removed when the program starts.
namespace LeftoverSaves {

// The layouts and report templates of the data folder.
QStringList ownNames();
// Whether `fileName` is the temporary file of a save of one of `ownNames` (case ignored).
bool isLeftover(const QString& fileName, const QStringList& ownNames);
// Removes the regular files in `folder` (not below it) that are leftovers of saves of our own
// files and have not changed for a minute, so another instance's save in progress is left
// alone. Returns the files removed.
QStringList remove(const QString& folder, const QDateTime& now = QDateTime::currentDateTime());

} // namespace LeftoverSaves
