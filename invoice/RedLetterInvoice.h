#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Red-letter (红字) invoices: a new invoice that corrects an earlier one by its negative. Its
// lines are the original's with quantity, amount and tax negated (prices unchanged), the
// parties are copied, and its remark names the original as the tax rules ask. Failures throw
// DbError with a message for the user.
class RedLetterInvoice {
public:
    explicit RedLetterInvoice(QSqlDatabase db) : db_(db) {}

    // What the user is to confirm before a red-letter invoice of `original` is made: earlier
    // red-letter invoices of it, and whether with the new one their negative total would
    // exceed the original's total. Empty when there is nothing to ask.
    QString concern(qint64 original) const;
    // The red-letter invoice of `original` under `number`, dated `date`; returns its cid.
    // Refused for a voided original and for one that is itself a red-letter invoice.
    qint64 create(qint64 original, const QString& number, const QDate& date);

    // The invoice a red-letter invoice corrects (0 when `cid` is none), and the red-letter
    // invoices of an original (not voided ones only), oldest first.
    qint64 originalOf(qint64 cid) const;
    QList<qint64> creditsOf(qint64 original) const;
    // What the register shows of the link: "红字→号码" on a red-letter invoice, "已开红字←号码"
    // on an original (numbers joined by "、"), empty otherwise.
    QString linkText(qint64 cid) const;

    // The remark's beginning: "对应正数发票代码:CODE 号码:NUMBER".
    static QString reference(const QString& code, const QString& number);

private:
    struct Header {
        QString number;
        QString code;
        bool voided = false;
        qint64 original = 0;
    };
    Header header(qint64 cid) const;
    void negateCopy(qint64 cid, qint64 original, const Header& from);

    QSqlDatabase db_;
};
