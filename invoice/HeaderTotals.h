#pragma once

#include "InvoiceTotals.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

// The totals a header keeps (大写金额, 小写金额) against the lines stored with it: written with
// every write of lines, in the same transaction, and found out where they differ (headers of
// files written before that, or by other programs).
class HeaderTotals {
public:
    explicit HeaderTotals(QSqlDatabase db) : db_(std::move(db)) {}

    // A header whose stored totals are not those of its lines.
    struct Mismatch {
        qint64 cid = 0;
        QString number;         // 发票号码
        QString storedFigures;  // 小写金额 as stored, empty when null
        QString storedCapitals; // 大写金额 as stored
        InvoiceTotals lines;    // what the lines add up to
    };

    // Sets the totals of header `cid` from its stored lines; call it inside the write
    // transaction of the lines. The header row is locked first, so lines another workstation
    // commits meanwhile are counted too. Nothing when the header is gone.
    std::optional<InvoiceTotals> setFromLines(qint64 cid) const;
    // Every header whose totals differ from its lines, in cid order. A header never given
    // totals (both null) whose lines add up to nothing is sound; a voided one is kept as it was
    // voided and left out.
    QVector<Mismatch> mismatches() const;
    // What the stored lines of `cid` add up to.
    InvoiceTotals ofLines(qint64 cid) const;

private:
    QSqlDatabase db_;
};
