#include "DataLocation.h"

#include "InstallLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataLocation {

bool isWritableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString resolve(const QString& programFolder, const QString& override) {
    QString folder = override;
    // An installed program keeps each user's data apart, even when root could write to bin/.
    if (folder.isEmpty())
        folder = isWritableFolder(programFolder) && !InstallLayout::isInstalled(programFolder)
                     ? programFolder
                     : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).absolutePath();
}

} // namespace DataLocation
