#include "DataFolder.h"

#include "CollectionTemplates.h"
#include "DbError.h"
#include "DefaultLayouts.h"
#include "InstallLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DataFolder {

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

// Each folder made here is private to the user: it will hold the invoices and the users' data.
void create(const QString& folder) {
    QStringList missing;
    for (QDir dir(folder); !dir.exists() && !dir.isRoot();
         dir.setPath(QFileInfo(dir.path()).path()))
        missing.prepend(dir.path());
    for (const QString& path : missing)
        if (!QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
            !QFileInfo(path).isDir())
            throw DbError(
                QStringLiteral("无法建立数据文件夹 %1。").arg(QDir::toNativeSeparators(path)));
}

void prepare(const QString& folder) {
    create(folder);
    DefaultLayouts::ensure(folder);
    CollectionTemplates::ensure(folder);
}

} // namespace DataFolder
