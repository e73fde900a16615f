#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class InvoiceRegister;
class RowSet;

// The 作废 and 红字 commands on the register's current invoice, as the main window offers them:
// each writes what is pending first, works through InvoiceVoid or RedLetterInvoice and shows the
// invoice it leaves current. Failures throw DbError with a message for the user.
class CurrentInvoiceStates {
public:
    CurrentInvoiceStates(QSqlDatabase db, InvoiceRegister* invoiceRegister, RowSet* titleqry)
        : db_(db), register_(invoiceRegister), titleqry_(titleqry) {}

    void voidCurrent(const QDate& date, const QString& reason);
    void unvoidCurrent();
    bool currentIsVoided() const;
    // The question to ask before a red-letter invoice of the current invoice; empty when none.
    QString creditConcern();
    // Makes the red-letter invoice of the current invoice, dated `date`; it becomes current.
    qint64 creditCurrent(const QString& number, const QDate& date = QDate::currentDate());
    // The link the register shows for the current invoice (see RedLetterInvoice::linkText).
    QString currentLink() const;
    // Makes the linked invoice current: a red-letter invoice's original, or an original's
    // latest red-letter invoice. False when the current invoice has no link.
    bool jumpToLinked();

private:
    qint64 currentCid() const;

    QSqlDatabase db_;
    InvoiceRegister* register_;
    RowSet* titleqry_;
};
