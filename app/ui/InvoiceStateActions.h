#pragma once

#include "CurrentInvoiceStates.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <functional>

class DataGrid;
class InvoiceRegister;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class RowSet;

// The main window's 作废/红字 commands on the current invoice (the menu of the button
// "作废/红字" on the editor, and of its twin over the register), the banner over the editor and the
// register that shows a voided invoice's stamp and a red-letter link with its jump, the locked
// editor of a voided invoice and its grey row in the register.
class InvoiceStateActions : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget* window;
        QPushButton* button;
        QWidget* editorTab;   // its vertical layout takes the banner first
        QWidget* registerTab; // likewise
        DataGrid* list;       // the register's invoice list
        DataGrid* lines;      // the editor's line grid
        QMenu* lineMenu;
        bool readOnlyStore;
    };
    // `askNumber` asks for a new invoice number as "增加" does (empty when cancelled).
    InvoiceStateActions(const Parts& parts, QSqlDatabase db, InvoiceRegister* invoiceRegister,
                        RowSet* titleqry, std::function<QString(const QString&)> askNumber);

    QMenu* menu() const { return menu_; }

    void voidClick();
    void unvoidClick();
    void creditClick();
    void jumpClick();

private:
    QWidget* banner(QWidget* tab, const QString& suffix);
    void collectLockable();
    void showState();
    void lockEditor(bool voided);

    Parts parts_;
    RowSet* titleqry_;
    CurrentInvoiceStates states_;
    std::function<QString(const QString&)> askNumber_;
    QMenu* menu_;
    QList<QPointer<QWidget>> editable_;
    QList<QPointer<QWidget>> enabled_;
    QList<QLabel*> stamps_;
    QList<QLabel*> links_;
    QList<QPushButton*> jumps_;
};
