#pragma once

#include "ImportRunner.h"
#include "PartySide.h"

#include <QDialog>

class DataGrid;
class Database;
class QProgressBar;
class QStatusBar;
class RowSet;

// The buyer or seller list: a grid over the main window's shared list query (so the drop-down
// of the invoice and this grid share one current row), add, save, delete, import and close.
// Closing with a change pending asks whether to save it.
class PartyForm : public QDialog {
    Q_OBJECT
public:
    PartyForm(const PartySide& side, RowSet* list, Database* db, QProgressBar* progress,
              QWidget* parent);

    DataGrid* DBGridEh1() const { return grid_; }
    QStatusBar* statusBar() const { return status_; }

    void SpeedButton1Click(); // "&A增加"
    void SpeedButton2Click(); // "&S保存"
    void SpeedButton3Click(); // "&D删除"
    void BitBtn6Click();      // import
    void reject() override;   // every close runs the close check

protected:
    void showEvent(QShowEvent* event) override;

private:
    PartySide side_;
    RowSet* list_;
    ImportRunner importer_;
    DataGrid* grid_;
    QStatusBar* status_;
};
