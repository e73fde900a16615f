#pragma once

#include "ReportObject.h"

#include <QHash>
#include <QString>

// What a clerk knows an object of a layout by: an invoice field by what it holds (购买方名称 for
// gmc), the background picture as such, a text by what it prints, with each data column in it by
// its Chinese name ("[购货单位]" for [账龄.buyer], "[金额总计]" for [Sum(细表.tje)]). The layout
// and its files keep the internal names, which the printing code goes by.
class ObjectCaption {
public:
    // Chinese names of data columns by "data set.column", letter case ignored.
    using ColumnNames = QHash<QString, QString>;

    // Empty when the object has no words of its own (a line, a rectangle, a picture, an empty
    // text).
    static QString of(const ReportObject& o, const ColumnNames& columns = {});
    static QString columnKey(const QString& dataSet, const QString& column);

private:
    static QString textOf(const ReportObject& o, const ColumnNames& columns);
};
