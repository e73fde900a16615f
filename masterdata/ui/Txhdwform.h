#pragma once

#include "PartyForm.h"

// The sellers (table 销货单位) on the main window's xhqry.
class Txhdwform : public PartyForm {
    Q_OBJECT
public:
    Txhdwform(RowSet* xhqry, Database* db, QProgressBar* pgb, QWidget* parent)
        : PartyForm(PartySide::sellers(), xhqry, db, pgb, parent) {}
};
