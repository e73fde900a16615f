#pragma once

#include "StoreChange.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The status bar's word on what another desk or program committed: an invoice by its number,
// else the kind of data that changed.
class ChangeMessage {
public:
    // Of a batch: its last change of an invoice, else its last change.
    static QString of(const QSqlDatabase& db, const QList<StoreChange>& changes);
    // `number`: the invoice number of a change of table title; empty when the invoice is gone.
    static QString text(const StoreChange& change, const QString& number);
};
