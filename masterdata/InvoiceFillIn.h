#pragma once

class RowSet;
struct PartySide;

// Copies master data into the invoice being edited: a party into the header, a goods row into
// the current line. Values go unchanged (an empty field empties the invoice's field); each
// assignment sets off the line arithmetic attached to the line row set. Nothing is saved.
// Throws DbError when there is no invoice to fill.
class InvoiceFillIn {
public:
    // The current row of `party` into the four header columns of `side`, in order.
    static void party(const RowSet& party, RowSet& titleqry, const PartySide& side);
    // The current goods row into the current line (a first line is begun when the invoice has
    // none): 名称, 规格型号, 单位, then one price: 含税单价 into 其它4 when the invoice
    // prices tax-inclusive, else 单价 into 单价. Returns false, changing nothing, when the goods
    // list has no current row.
    static bool goods(const RowSet& goods, RowSet& detailqry, const RowSet& titleqry);
};
