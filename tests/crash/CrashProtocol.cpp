/*
 * Builds and parses the names the crash writer gives its invoice lines and imported parties. It
 * also keeps a save counter as the text of a hidden object in a report layout, which reads back as
 * 0 when the object is absent.
 */
#include "CrashProtocol.h"

namespace CrashProtocol {

namespace {
const QString counterName = QStringLiteral("savecounter");
}

QString lineName(qint64 cid, int index) {
    return QStringLiteral("货物%1-%2").arg(cid).arg(index);
}

QString partyName(qint64 import, int count, int index) {
    return QStringLiteral("导入 %1 %2 %3").arg(import).arg(count).arg(index);
}

PartyOfImport importOf(const QString& partyName) {
    const QStringList words = partyName.split(u' ');
    // Only names of exactly four space-separated words starting with 导入 are recognised; any other
    // name gives the default {0, 0}.
    if (words.size() != 4 || words[0] != u"导入")
        return {};
    return {words[1].toLongLong(), words[2].toInt()};
}

QStringList partyTables() {
    return {QStringLiteral("购货单位"), QStringLiteral("销货单位")};
}

qint64 generation(const ReportLayout& layout) {
    const ReportObject* counter = layout.FindObject(counterName);
    return counter ? counter->text().toLongLong() : 0;
}

void setGeneration(ReportLayout& layout, qint64 generation) {
    ReportObject* counter = layout.FindObject(counterName);
    if (!counter) {
        ReportObject object;
        object.name = counterName;
        object.visible = false;
        layout.pages.first().objects.append(object);
        // The pointer refers into the first page's object list, so it is taken after the append; a
        // missing counter needs at least one page.
        counter = &layout.pages.first().objects.last();
    }
    counter->lines = {QString::number(generation)};
}

} // namespace CrashProtocol
