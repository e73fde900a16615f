#pragma once

#include "StoreChange.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The status bar's word on what another desk or program committed: an invoice by its number,
// else the kind of data that changed.
class ChangeMessage {
public:
    // Who made the change: a desk on the same server, or another program on the local file.
    enum class From { OtherDesk, OtherProgram };

    // Of a batch: its last change of an invoice, else its last change.
    static QString of(const QSqlDatabase& db, const QList<StoreChange>& changes,
                      From from = From::OtherDesk);
    // `number`: the invoice number of a change of table title; empty when the invoice is gone.
    static QString text(const StoreChange& change, const QString& number,
                        From from = From::OtherDesk);
};
