#pragma once

#include "PartyForm.h"

// The buyers (table 购货单位) on the main window's ghqry.
class Tghdwform : public PartyForm {
    Q_OBJECT
public:
    Tghdwform(RowSet* ghqry, Database* db, QProgressBar* pgb, QWidget* parent)
        : PartyForm(PartySide::buyers(), ghqry, db, pgb, parent) {}
};
