#pragma once

#include "ImportRunner.h"

#include <QDialog>

class DataGrid;
class Database;
class QLabel;
class QLineEdit;
class QProgressBar;
class RowSet;

// The goods catalogue on the main window's spqry: search as typed, maintenance (add, edit, save,
// delete, import) and, opened from an invoice line with cz = "xz", the pick of a goods row into
// that line by double-click.
class TSpForm : public QDialog {
    Q_OBJECT
public:
    TSpForm(RowSet* spqry, RowSet* detailqry, RowSet* titleqry, Database* db, QProgressBar* pgb,
            QWidget* parent);

    QLabel* cz() const { return cz_; }
    // Why an opening from an invoice line cannot pick (a paid invoice): shown in the status bar
    // and on a double-click. Empty: the usual hint. Set by the opener before every showing.
    void setPickRefusal(const QString& reason);
    QLineEdit* locedit() const { return locedit_; }
    DataGrid* spgrid() const { return spgrid_; }

    void FormActivate();
    void loceditChange(const QString& text);
    void spgridDblClick();
    void spgridKeyPress(); // Enter: next column, from the last back to the first
    void addClick();       // "&A增加"
    void editClick();      // "&E修改"
    void saveClick();      // "&S保存"
    void deleteClick();    // "&D删除"
    void importClick();    // "&I导入商品"
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEditing(bool editing);

    RowSet* spqry_;
    RowSet* detailqry_;
    RowSet* titleqry_;
    ImportRunner importer_;
    QLineEdit* locedit_;
    DataGrid* spgrid_;
    QLabel* cz_;
    QLabel* status_;
    QString pickRefusal_;
};
