/*
 * Gives the buyer and seller variants of the shared party window: names, captions, column widths,
 * the invoice header columns each fills, and the matching import kind.
 */
#include "PartySide.h"

PartySide PartySide::buyers() {
    return {QStringLiteral("ghdwform"),
            QStringLiteral("购货单位----导入Excel资料格式及资料页名称要求，请看帮助"),
            QStringLiteral("&I导入购货单位"),
            QStringLiteral("ghopd"),
            {200, 160, 160, 160},
            {QStringLiteral("购货单位名称"), QStringLiteral("购货纳税人识别号"),
             QStringLiteral("购货单位地址"), QStringLiteral("购货单位银行")},
            ImportKind::buyers()};
}

PartySide PartySide::sellers() {
    return {QStringLiteral("xhdwform"),
            QStringLiteral("销货单位----导入Excel资料格式及资料页名称要求，请看帮助"),
            QStringLiteral("&I导入销货单位"),
            QStringLiteral("xhopd"),
            {200, 165, 165, 165},
            {QStringLiteral("销货单位名称"), QStringLiteral("销货纳税人识别号"),
             QStringLiteral("销货单位地址"), QStringLiteral("销货单位银行")},
            ImportKind::sellers()};
}

// Both party kinds list the same four columns, so the buyers' list serves for either side.
QStringList PartySide::partyColumns() {
    return ImportKind::buyers().columns;
}
