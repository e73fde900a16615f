#pragma once

#include "ReportLayout.h"

#include <QString>
#include <QStringList>

// What the crash writer puts into the data so that the driver can recognise it.
namespace CrashProtocol {

QString lineName(qint64 cid, int index);
// Party `index` of import `import` of `count` parties: the driver reads the import and its size
// back from the name, so an import cut short shows even when it was never reported.
QString partyName(qint64 import, int count, int index);
struct PartyOfImport {
    qint64 import = 0;
    int count = 0;
};
// The import a party name belongs to; import 0 when it is not such a name.
PartyOfImport importOf(const QString& partyName);
// The master-data tables the writer imports into.
QStringList partyTables();
// The layout's save counter, kept in a text object of its own; 0 when it has none.
qint64 generation(const ReportLayout& layout);
void setGeneration(ReportLayout& layout, qint64 generation);

} // namespace CrashProtocol
