#include "CrashProtocol.h"

namespace CrashProtocol {

namespace {
const QString counterName = QStringLiteral("savecounter");
}

QString lineName(qint64 cid, int index) {
    return QStringLiteral("货物%1-%2").arg(cid).arg(index);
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
        counter = &layout.pages.first().objects.last();
    }
    counter->lines = {QString::number(generation)};
}

} // namespace CrashProtocol
