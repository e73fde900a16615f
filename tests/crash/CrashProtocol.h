#pragma once

#include "ReportLayout.h"

#include <QString>

// What the crash writer puts into the data so that the driver can recognise it.
namespace CrashProtocol {

QString lineName(qint64 cid, int index);
// The layout's save counter, kept in a text object of its own; 0 when it has none.
qint64 generation(const ReportLayout& layout);
void setGeneration(ReportLayout& layout, qint64 generation);

} // namespace CrashProtocol
