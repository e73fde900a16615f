#include "InvoiceFillIn.h"

#include "DbError.h"
#include "PartySide.h"
#include "RowSet.h"

namespace {

// A header row must be there: an assignment to an empty list would begin a header without cid.
void requireInvoice(const RowSet& titleqry) {
    if (!titleqry.isOpen() || titleqry.currentRow() < 0)
        throw DbError(QStringLiteral("没有打开的发票，无法填入。"));
}

} // namespace

void InvoiceFillIn::party(const RowSet& party, RowSet& titleqry, const PartySide& side) {
    requireInvoice(titleqry);
    if (!party.isOpen() || party.currentRow() < 0)
        return;
    const QStringList from = PartySide::partyColumns();
    for (int i = 0; i < from.size(); ++i)
        titleqry.setValue(side.invoiceColumns[i], party.value(from[i]));
}

bool InvoiceFillIn::goods(const RowSet& goods, RowSet& detailqry, const RowSet& titleqry) {
    if (!goods.isOpen() || goods.currentRow() < 0)
        return false;
    requireInvoice(titleqry);
    detailqry.edit(); // begins the first line of an invoice without lines
    detailqry.setValue(QStringLiteral("货物应税名称"), goods.value(QStringLiteral("名称")));
    detailqry.setValue(QStringLiteral("规格型号"), goods.value(QStringLiteral("规格型号")));
    detailqry.setValue(QStringLiteral("单位"), goods.value(QStringLiteral("单位")));
    if (titleqry.value(QStringLiteral("含税单价")).toBool())
        detailqry.setValue(QStringLiteral("其它4"), goods.value(QStringLiteral("含税单价")));
    else
        detailqry.setValue(QStringLiteral("单价"), goods.value(QStringLiteral("单价")));
    return true;
}
