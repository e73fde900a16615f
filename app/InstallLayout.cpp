/*
 * Tells an installed program from a build by a folder named bin with share/fapiao beside it. The
 * help document is looked for beside the program first, then in that shared folder.
 */
#include "InstallLayout.h"

#include <QDir>
#include <QFileInfo>

namespace InstallLayout {

namespace {

QString sharedFolder(const QString& programFolder) {
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/fapiao"));
}

} // namespace

bool isInstalled(const QString& programFolder) {
    return QDir(programFolder).dirName() == u"bin" &&
           QFileInfo(sharedFolder(programFolder)).isDir();
}

QString helpDocument(const QString& programFolder) {
    for (const QString& folder : {programFolder, sharedFolder(programFolder)}) {
        const QString path = QDir(folder).filePath(QStringLiteral("help.html"));
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace InstallLayout
