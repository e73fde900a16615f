#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>

// One column of a DataGrid: which field it shows and how.
struct GridColumn {
    enum class Footer { None, Sum, Text };

    QString field;
    QString title; // the field name when empty
    int width = 100;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool visible = true;
    bool ellipsis = false;     // a "…" button in the cell
    bool recentValues = false; // typing in the cell offers the values typed there lately
    bool fill = false;         // takes the width the other columns leave over
    // The head of a fill column's title it keeps in view, the rest elided, where the grid is too
    // narrow for the whole title beside the other columns; empty: the whole title stays.
    QString shortTitle;
    Footer footer = Footer::None;
    QString footerText;
    QString widestValue; // a value the column must show uncut, e.g. "108位"
    QColor footerColor = Qt::black;
    Qt::Alignment footerAlignment = Qt::AlignCenter;
    // Shown instead of the value when set (a marker such as 作废 for a yes/no column).
    std::function<QString(const QVariant& value)> text;

    QString shownTitle() const { return title.isEmpty() ? field : title; }
};
