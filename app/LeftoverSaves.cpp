/*
 * Removes temporary save files left in a data folder. ownNames collects the file names of the
 * print layouts, the sales list and the summary and unpaid report templates. isLeftover strips a
 * trailing dot and six letters or digits and looks the remaining base up in that list. remove
 * applies the test to the folder's files.
 */
#include "LeftoverSaves.h"

#include "CollectionReport.h"
#include "PrintLayout.h"
#include "SalesList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace LeftoverSaves {

QStringList ownNames() {
    QStringList names;
    for (PrintLayout::Id id : PrintLayout::all())
        names << PrintLayout::fileName(id);
    names << QFileInfo(SalesList::path(QString())).fileName();
    for (CollectionReport::Kind kind :
         {CollectionReport::Kind::Summary, CollectionReport::Kind::Unpaid})
        names << CollectionReport::definition(kind).templateName;
    return names;
}

bool isLeftover(const QString& fileName, const QStringList& ownNames) {
    // For example, "X.ab12CD" captures "X", which is then compared with the own names ignoring
    // case.
    static const QRegularExpression temporary(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch match = temporary.match(fileName);
    return match.hasMatch() && ownNames.contains(match.captured(1), Qt::CaseInsensitive);
}

QStringList remove(const QString& folder, const QDateTime& now) {
    const QStringList names = ownNames();
    QStringList removed;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        // Symbolic links are skipped. So is a file changed less than 60 seconds before now, and a
        // file dated after now, since that gives a negative difference.
        if (file.isSymLink() || !isLeftover(file.fileName(), names) ||
            file.lastModified().secsTo(now) < 60)
            continue;
        if (QFile::remove(file.filePath()))
            removed << file.filePath();
    }
    return removed;
}

} // namespace LeftoverSaves
