#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class RowSet;

// Voiding (作废) an invoice: it stays in the register with the date and the reason, is left out
// of the collection report and of every total, and the database refuses any change of it or of
// its lines until it is unvoided. Failures throw DbError with a message for the user.
class InvoiceVoid {
public:
    explicit InvoiceVoid(QSqlDatabase db) : db_(db) {}

    // Refused without a reason, for an invoice that is gone or already voided.
    void voidInvoice(qint64 cid, const QDate& date, const QString& reason);
    // Clears the mark, the date and the reason; refused for an invoice that is not voided.
    void unvoid(qint64 cid);
    bool isVoided(qint64 cid) const;

    // A voided invoice is not printed: throws, saying why, when the current row of `title` (a
    // row set over title) is voided.
    static void refusePrinting(const RowSet& title);
    // Asked before an invoice is unvoided.
    static QString unvoidQuestion(const QString& number);
    // The reason as stored: trimmed; throws when nothing is left of it.
    static QString checkedReason(const QString& reason);
    // The register's marker column text of an invoice whose 作废 is `voided`.
    static QString marker(const QVariant& voided);
    // A condition in the SQL texts of the windows (translated for the engine) that keeps the
    // invoices of `table` that are not voided; a row from before voiding existed counts as not
    // voided.
    static QString notVoided(const QString& table = QStringLiteral("title"));

private:
    // 作废 of the invoice, read inside the caller's transaction; throws when it is gone.
    bool voidedNow(qint64 cid) const;

    QSqlDatabase db_;
};
