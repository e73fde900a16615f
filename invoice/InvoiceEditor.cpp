/*
 * Keeps the arithmetic and totals of the invoice being edited. A column assigned on detailqry is
 * dispatched by name to a handler, which assigns the dependent column; that assignment fires
 * columnChanged again, so the chain runs depth first. Data, state, removal and reset signals
 * re-sum the saved lines and emit the footer sums and totals. Each write of lines sets its
 * header's totals through HeaderTotals inside the write, collects them in stored_, and later hands
 * them to titleqry through noteStored. Before the header posts, a pending line edit is posted
 * first.
 */
#include "InvoiceEditor.h"

#include "ChineseDate.h"
#include "HeaderTotals.h"
#include "LineArithmetic.h"
#include "RowSet.h"

namespace {
const QString Quantity = QStringLiteral("数量");
const QString UnitPrice = QStringLiteral("单价");
const QString Amount = QStringLiteral("金额");
const QString Rate = QStringLiteral("税率");
const QString Tax = QStringLiteral("税额");
// Read as the tax-inclusive unit price, from which 单价 is derived.
const QString TaxInclusivePrice = QStringLiteral("其它4");
// A header column: when true, a change of 税率 re-prices the line from 其它4.
const QString TaxInclusiveInvoice = QStringLiteral("含税单价");
const QString Capitals = QStringLiteral("大写金额");
const QString Figures = QStringLiteral("小写金额");
const QString Cid = QStringLiteral("cid");
} // namespace

InvoiceEditor::InvoiceEditor(RowSet* titleqry, RowSet* detailqry, QObject* parent)
    : QObject(parent), titleqry_(titleqry), detailqry_(detailqry) {
    connect(detailqry_, &RowSet::columnChanged, this, &InvoiceEditor::onColumnChanged);
    connect(detailqry_, &RowSet::dataChanged, this, &InvoiceEditor::detaildstDataChange);
    // Posting, cancelling and deleting change the saved lines without necessarily moving.
    connect(detailqry_, &RowSet::stateChanged, this, &InvoiceEditor::detaildstDataChange);
    connect(detailqry_, &RowSet::rowRemoved, this, &InvoiceEditor::detaildstDataChange);
    connect(detailqry_, &RowSet::rowsReset, this, &InvoiceEditor::detaildstDataChange);
    // Every write of a line sets the totals of its header in the same transaction, from the
    // lines stored (another workstation's included): a crash leaves both or neither.
    detailqry_->setWrittenWith(Cid, [this](const QSqlDatabase& db, const QVariant& cid) {
        if (cid.isNull())
            return;
        if (const auto totals = HeaderTotals(db).setFromLines(cid.toLongLong()))
            stored_.append({cid.toLongLong(), *totals});
    });
    // Held through a QPointer so the destructor clears the hook only while the row set still
    // exists.
    writtenWithOwner_ = detailqry_;
    // Qt calls these after detaildstDataChange on the same signals, because connections run in the
    // order they were made. The sums are therefore recomputed before the stored totals reach the
    // header list.
    connect(detailqry_, &RowSet::stateChanged, this, &InvoiceEditor::showStoredTotals);
    connect(detailqry_, &RowSet::rowRemoved, this, &InvoiceEditor::showStoredTotals);
    if (titleqry_)
        connect(titleqry_, &RowSet::aboutToPost, this, &InvoiceEditor::beforeHeaderPost);
}

// Removes the write hook, whose lambda captures this, so later writes do not call into a destroyed
// editor.
InvoiceEditor::~InvoiceEditor() {
    if (writtenWithOwner_)
        writtenWithOwner_->setWrittenWith({}, {});
}

// The header list shows the totals the line writes stored, as stored: a later save of the header
// compares against them instead of taking them for another desk's change.
void InvoiceEditor::showStoredTotals() {
    // Empties the list before the null check, so totals are never delivered twice and do not pile
    // up without a header list.
    const QList<StoredTotals> done = std::exchange(stored_, {});
    if (!titleqry_)
        return;
    for (const StoredTotals& s : done)
        titleqry_->noteStored(s.cid, {{Capitals, s.totals.capitals}, {Figures, s.totals.figures}});
}

// The header is about to be written: a line still being edited goes first, with its totals.
void InvoiceEditor::beforeHeaderPost() {
    // A new row that was never touched is not posted. Nor is a line whose set follows another
    // header's cid.
    if (detailqry_->isOpen() && detailqry_->isEditing() && !detailqry_->isUntouchedInsert() &&
        linesBelongToHeader())
        detailqry_->post();
}

bool InvoiceEditor::linesBelongToHeader() const {
    if (!titleqry_ || !titleqry_->isOpen() || titleqry_->currentRow() < 0 ||
        !detailqry_->isOpen() || titleqry_->value(Cid).isNull())
        return false;
    // Without a master, any open line set counts. With one, the line set's cid parameter must
    // equal the current header's cid.
    return !detailqry_->master() ||
           detailqry_->param(Cid).toLongLong() == titleqry_->value(Cid).toLongLong();
}

InvoiceEditor::FooterSums InvoiceEditor::footerSums() const {
    return saved_;
}

InvoiceTotals InvoiceEditor::totals() const {
    return InvoiceTotals::fromSums(saved_.amount, saved_.tax);
}

void InvoiceEditor::onColumnChanged(const QString& column) {
    if (column == Quantity)
        detailqryDSDesigner4Change();
    else if (column == UnitPrice)
        detailqryDSDesigner5Change();
    else if (column == Amount)
        detailqryDSDesigner6Change();
    else if (column == Rate)
        detailqryDSDesigner7Change();
    else if (column == TaxInclusivePrice)
        detailqryDSDesigner42Change();
}

void InvoiceEditor::detailqryDSDesigner4Change() {
    setAmountFromQuantityAndPrice();
}

void InvoiceEditor::detailqryDSDesigner5Change() {
    setAmountFromQuantityAndPrice();
}

void InvoiceEditor::detailqryDSDesigner6Change() {
    setTaxFromQuantityRateAndPrice();
}

// Trace on a tax-inclusive invoice: 税率 sets 单价, which sets 金额, which sets 税额. This runs depth
// first through onColumnChanged.
void InvoiceEditor::detailqryDSDesigner7Change() {
    // On a tax-inclusive invoice the rate also decides the price without tax; the amount and
    // the tax then follow from the new price.
    if (invoiceIsTaxInclusive() && !detailqry_->value(TaxInclusivePrice).isNull())
        setUnitPriceFromTaxInclusive();
    else
        setTaxFromQuantityRateAndPrice();
}

void InvoiceEditor::detailqryDSDesigner42Change() {
    setUnitPriceFromTaxInclusive();
}

void InvoiceEditor::detaildstDataChange() {
    // While a line is being edited, saved_ stays as it was, so the footer keeps the stored values
    // until the post.
    if (!detailqry_->isEditing())
        saved_ = sumSavedLines();
    const InvoiceTotals t = totals();
    emit footerSumsChanged(saved_.quantity, saved_.amount, saved_.tax);
    emit totalsChanged(t.capitals, t.figures);
}

void InvoiceEditor::kpEnter() {
    titleqry_->edit();
}

void InvoiceEditor::kpChange(const QDate& date) {
    titleqry_->setValue(QStringLiteral("中文日期"), ChineseDate(date));
    titleqry_->setValue(QStringLiteral("开票日期"), date);
}

void InvoiceEditor::setAmountFromQuantityAndPrice() {
    const Currency amount = LineArithmetic::amount(number(Quantity), number(UnitPrice));
    detailqry_->setValue(Amount, QVariant::fromValue(amount));
}

void InvoiceEditor::setTaxFromQuantityRateAndPrice() {
    const Currency tax = LineArithmetic::tax(number(Quantity), number(Rate), number(UnitPrice));
    detailqry_->setValue(Tax, QVariant::fromValue(tax));
}

void InvoiceEditor::setUnitPriceFromTaxInclusive() {
    // A null rate is passed on as nullopt rather than as 0.
    const QVariant rate = detailqry_->value(Rate);
    const std::optional<double> ratePercent =
        rate.isNull() ? std::nullopt : std::optional<double>(rate.toDouble());
    const double price =
        LineArithmetic::unitPriceFromTaxInclusive(number(TaxInclusivePrice), ratePercent);
    detailqry_->setValue(UnitPrice, price);
}

bool InvoiceEditor::invoiceIsTaxInclusive() const {
    return titleqry_ && titleqry_->currentRow() >= 0 &&
           titleqry_->value(TaxInclusiveInvoice).toBool();
}

double InvoiceEditor::number(const QString& column) const {
    const QVariant v = detailqry_->value(column);
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    return v.toDouble(); // null reads as 0
}

InvoiceEditor::FooterSums InvoiceEditor::sumSavedLines() const {
    FooterSums sums;
    // A closed line set gives zero sums. Otherwise every row the set holds is added.
    if (!detailqry_->isOpen())
        return sums;
    for (int row = 0; row < detailqry_->rowCount(); ++row) {
        sums.quantity += detailqry_->value(row, Quantity).toDouble();
        sums.amount += detailqry_->value(row, Amount).value<Currency>();
        sums.tax += detailqry_->value(row, Tax).value<Currency>();
    }
    return sums;
}
