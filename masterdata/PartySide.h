#pragma once

#include "ImportKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What tells the buyer list from the seller list: one window class serves both.
struct PartySide {
    QString windowName;    // object name of the window
    QString caption;       // window caption
    QString importCaption; // caption of the import button
    QString fileDialogName;
    QVector<int> columnWidths; // of the four party columns
    // The invoice header columns the four party columns fill, in the same order.
    QStringList invoiceColumns;
    ImportKind importKind;

    static PartySide buyers();
    static PartySide sellers();
    // 单位名称, 纳税人识别号, 地址电话, 开户行及帐号: the list's columns, in fill-in order.
    static QStringList partyColumns();
};
