#pragma once

#include "PrintLayout.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QRadioButton;

// What a batch print covers and where it goes: one of the four layouts or the sales list, the
// invoices of the register's current list or of a date range, the printer or one PDF file.
class BatchPrintDialog : public QDialog {
    Q_OBJECT
public:
    BatchPrintDialog(int listCount, QWidget* parent = nullptr);

    // The chosen layout's short name: p108, pa4108, p84, pa484, or xsqd for the sales list.
    QString layoutName() const;
    bool byDate() const;
    QDate from() const;
    QDate to() const;
    bool toPdf() const;

private:
    QComboBox* layout_ = nullptr;
    QRadioButton* list_ = nullptr;
    QRadioButton* dates_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QRadioButton* printer_ = nullptr;
    QRadioButton* pdf_ = nullptr;
};
