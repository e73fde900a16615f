#pragma once

#include "Currency.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// The figures of the year picture: invoiced and collected amounts per month, and the buyers
// who owe the most. Invoiced counts every invoice that is not voided by its 开票日期 (a
// red-letter invoice, being negative, takes its amount off its month); collected counts the
// collected invoices by their collection date, so invoices ticked as collected without a date
// appear in no month.
class YearFigures {
public:
    struct Month {
        QDate first; // the first day of the month
        Currency invoiced;
        Currency collected;
    };
    struct Debtor {
        QString buyer;
        Currency unpaid;
    };

    // The first months of the twelve that end with the month of `today`.
    static QDate lastTwelveMonths(QDate today);
    // The place of `date`'s month among `count` months from `firstMonth`; -1 outside.
    static int monthIndex(QDate firstMonth, QDate date, int count);
    static QVector<Month> months(const QSqlDatabase& db, QDate firstMonth, int count = 12);
    // The `count` buyers with the largest unpaid amounts on `at` (as the ageing report counts
    // them), largest first; only those who owe something.
    static QVector<Debtor> topDebtors(const QSqlDatabase& db, QDate at, int count = 10);
};
