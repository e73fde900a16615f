/*
 * Acts on the invoice that is current in the header row set: voiding, unvoiding, issuing a
 * red-letter credit, and moving between an invoice and its credits. Each writing action gets the
 * cid from the register under the action's name. Most actions save pending edits before writing,
 * and each shows the affected invoice afterwards. currentCid gives 0 for a closed row set or one
 * with no current row, and the read-only methods treat 0 as no invoice.
 */
#include "CurrentInvoiceStates.h"

#include "InvoiceRegister.h"
#include "InvoiceVoid.h"
#include "RedLetterInvoice.h"
#include "RowSet.h"

void CurrentInvoiceStates::voidCurrent(const QDate& date, const QString& reason) {
    const qint64 cid = register_->requireCurrentInvoice(QStringLiteral("作废"));
    // The reason is checked before anything is saved or voided.
    InvoiceVoid::checkedReason(reason);
    // What was typed into the invoice is kept with it, as it stood when it was voided.
    register_->saveInvoice();
    InvoiceVoid(db_).voidInvoice(cid, date, reason);
    register_->showInvoice(cid);
}

void CurrentInvoiceStates::unvoidCurrent() {
    const qint64 cid = register_->requireCurrentInvoice(QStringLiteral("取消作废"));
    InvoiceVoid(db_).unvoid(cid);
    register_->showInvoice(cid);
}

bool CurrentInvoiceStates::currentIsVoided() const {
    return currentCid() != 0 && titleqry_->value(QStringLiteral("作废")).toBool();
}

QString CurrentInvoiceStates::creditConcern() {
    return RedLetterInvoice(db_).concern(
        register_->requireCurrentInvoice(QStringLiteral("开红字发票")));
}

qint64 CurrentInvoiceStates::creditCurrent(const QString& number, const QDate& date) {
    const qint64 original = register_->requireCurrentInvoice(QStringLiteral("开红字发票"));
    InvoiceRegister::checkInvoiceNumber(number);
    register_->saveInvoice();
    const qint64 cid = RedLetterInvoice(db_).create(original, number, date);
    register_->showInvoice(cid);
    return cid;
}

QString CurrentInvoiceStates::currentLink() const {
    const qint64 cid = currentCid();
    return cid == 0 ? QString() : RedLetterInvoice(db_).linkText(cid);
}

bool CurrentInvoiceStates::jumpToLinked() {
    const qint64 cid = currentCid();
    if (cid == 0)
        return false;
    const RedLetterInvoice credits(db_);
    qint64 target = credits.originalOf(cid);
    // An invoice that has an original jumps to it. Otherwise it jumps to the last entry in its
    // list of credits.
    if (target == 0 && !credits.creditsOf(cid).isEmpty())
        target = credits.creditsOf(cid).last();
    if (target == 0)
        return false;
    // Pending edits on the current invoice are saved before another invoice is shown.
    register_->saveInvoice();
    register_->showInvoice(target);
    return true;
}

qint64 CurrentInvoiceStates::currentCid() const {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0)
        return 0;
    return titleqry_->value(QStringLiteral("cid")).toLongLong();
}
