/*
 * Elides each name in the middle to the width; a label equal to an earlier one is retried with a
 * number suffix, counting from 2, until it is unique.
 */
#include "ShortNames.h"

namespace ShortNames {

QStringList fit(const QStringList& names, const QFontMetrics& metrics, int width) {
    QStringList labels;
    labels.reserve(names.size());
    for (const QString& name : names) {
        QString label = metrics.elidedText(name, Qt::ElideMiddle, width);
        for (int n = 2; labels.contains(label); ++n) {
            const QString number = QStringLiteral("（%1）").arg(n);
            // The number's width is taken off the room, so the name plus the number still fits.
            label = metrics.elidedText(name, Qt::ElideMiddle,
                                       width - metrics.horizontalAdvance(number)) +
                    number;
        }
        labels << label;
    }
    return labels;
}

} // namespace ShortNames
