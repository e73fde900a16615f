#include "DataFolder.h"

#include "CollectionTemplates.h"
#include "DbError.h"
#include "DefaultLayouts.h"

#include <QDir>
#include <QFileInfo>

namespace DataFolder {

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
