#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// A stretch of a rich text printed in one style. A run leaves the object's font family, and
// where it has no size or colour of its own (0, invalid) the object's size and colour apply.
// Its text may hold line breaks.
struct TextRun {
    TextRun(QString text = {}, bool bold = false, bool italic = false, bool underline = false,
            double sizePt = 0, QColor color = {})
        : text(std::move(text)), bold(bold), italic(italic), underline(underline), sizePt(sizePt),
          color(std::move(color)) {}

    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double sizePt = 0;
    QColor color;

    // The plain text the runs spell, as lines.
    static QStringList linesOf(const QList<TextRun>& runs) {
        QString plain;
        for (const TextRun& run : runs)
            plain += run.text;
        return plain.split(u'\n');
    }

    bool operator==(const TextRun&) const = default;
};
