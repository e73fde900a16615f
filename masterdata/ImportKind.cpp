/*
 * Defines the three import kinds: buyers and sellers share one party layout over different tables,
 * and goods has its own columns.
 */
#include "ImportKind.h"

namespace {

// Both party tables are keyed by 单位名称 and need all four headers. Every key, an empty one too, is
// looked up for duplicates.
ImportKind party(const QString& table) {
    return {table,
            QStringLiteral("单位名称"),
            {QStringLiteral("单位名称"), QStringLiteral("纳税人识别号"), QStringLiteral("地址电话"),
             QStringLiteral("开户行及帐号")},
            {},
            false};
}

} // namespace

ImportKind ImportKind::buyers() {
    return party(QStringLiteral("购货单位"));
}

ImportKind ImportKind::sellers() {
    return party(QStringLiteral("销货单位"));
}

ImportKind ImportKind::goods() {
    // A goods sheet may lack the two price headers. A goods row with an empty 商品编号 is always
    // added.
    return {QStringLiteral("sp"),
            QStringLiteral("商品编号"),
            {QStringLiteral("商品编号"), QStringLiteral("名称"), QStringLiteral("产地"),
             QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("单价"),
             QStringLiteral("含税单价")},
            {QStringLiteral("单价"), QStringLiteral("含税单价")},
            true};
}

ImportKind ImportKind::byName(const QString& name) {
    if (name == u"buyers")
        return buyers();
    if (name == u"sellers")
        return sellers();
    if (name == u"goods")
        return goods();
    return {};
}
