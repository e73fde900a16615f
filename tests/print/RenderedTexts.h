#pragma once

#include "RenderedPage.h"

#include <QList>
#include <QStringList>
#include <variant>

// What a rendered page prints as text, for tests that look for what the user would read.
inline QList<RenderedText> renderedTexts(const RenderedPage& page) {
    QList<RenderedText> out;
    for (const RenderedItem& item : page.items)
        if (const auto* t = std::get_if<RenderedText>(&item))
            out << *t;
    return out;
}

inline QStringList texts(const RenderedPage& page) {
    QStringList out;
    for (const RenderedText& t : renderedTexts(page))
        out << t.text;
    return out;
}

inline const RenderedText* findText(const QList<RenderedText>& texts, const QString& content) {
    for (const RenderedText& t : texts)
        if (t.text == content)
            return &t;
    return nullptr;
}
