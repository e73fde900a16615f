#pragma once

#include <QFontMetrics>
#include <QStringList>

// Names shortened to fit a width for labels that must stay apart (a chart's categories): a name
// that fits stays whole; a longer one keeps its beginning and end around "…" (a company's place
// and brand, and its branch); two that would read the same are numbered.
namespace ShortNames {

QStringList fit(const QStringList& names, const QFontMetrics& metrics, int width);

} // namespace ShortNames
