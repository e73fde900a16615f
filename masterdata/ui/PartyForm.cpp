/*
 * Builds the buyer or seller dialog from a PartySide: grid columns from its field list and widths,
 * a button row wired through addCommandButtons, and a status bar for import failures. Saving,
 * closing and importing go through PendingChange first. The importer works on the same list and
 * progress bar.
 */
#include "PartyForm.h"

#include "CommandButtons.h"
#include "DataGrid.h"
#include "DbError.h"
#include "ErrorBoundary.h"
#include "MessageBoxes.h"
#include "PendingChange.h"
#include "RowSet.h"

#include <QHBoxLayout>
#include <QStatusBar>
#include <QVBoxLayout>

PartyForm::PartyForm(const PartySide& side, RowSet* list, Database* db, QProgressBar* progress,
                     QWidget* parent)
    : QDialog(parent), side_(side), list_(list), importer_(db, list, progress) {
    setObjectName(side_.windowName);
    setWindowTitle(side_.caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    QVector<GridColumn> columns;
    const QStringList fields = PartySide::partyColumns();
    int width = 0;
    for (int i = 0; i < fields.size(); ++i) {
        GridColumn c;
        c.field = fields[i];
        // A field without a width in the side's list gets 160.
        c.width = side_.columnWidths.value(i, 160);
        c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        c.fill = i == 0; // the name
        columns << c;
        width += c.width;
    }
    grid_->setRowSet(list_, columns);
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    addCommandButtons<PartyForm>(
        this, buttons,
        {{"SpeedButton1", QStringLiteral("&A增加"), &PartyForm::SpeedButton1Click},
         {"SpeedButton2", QStringLiteral("&S保存"), &PartyForm::SpeedButton2Click},
         {"SpeedButton3", QStringLiteral("&D删除"), &PartyForm::SpeedButton3Click},
         {"BitBtn6", side_.importCaption, &PartyForm::BitBtn6Click},
         {"SpeedButton4", QStringLiteral("&X关闭"), &PartyForm::reject}});
    layout->addLayout(buttons);
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(false);
    layout->addWidget(status_);
    // The window starts as wide as all its columns plus 80: three 160-wide columns give 560.
    resize(width + 80, 480);
}

void PartyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    grid_->widenWindowToShowAll();
    // A message left by an earlier import is cleared each time the dialog is shown.
    status_->clearMessage();
}

// The new row starts in its first column, the name, whatever column was selected before.
void PartyForm::SpeedButton1Click() {
    // An error from append is shown by ErrorBoundary instead of escaping the click handler.
    ErrorBoundary::run(this, [this] {
        list_->append();
        grid_->setSelectedColumn(0);
        grid_->setFocus();
    });
}

void PartyForm::SpeedButton2Click() {
    PendingChange::save(this, *list_);
}

void PartyForm::SpeedButton3Click() {
    const auto answer = MessageBoxes::show(
        this, {QStringLiteral("提示信息"), QStringLiteral("您是否真的要删除这笔记录吗?"),
               MessageBoxes::Icon::Question, QMessageBox::Yes | QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    try {
        // Checked first because an inserted row is not yet in the database, so cancelling it is
        // enough.
        if (list_->state() == RowSet::State::Insert)
            list_->cancel(); // a row not yet saved is merely dropped
        else if (list_->isOpen() && list_->currentRow() >= 0)
            list_->deleteCurrent();
        else
            throw DbError(QStringLiteral("没有可以删除的记录。"));
    } catch (const DbError& e) {
        ErrorBoundary::show(this, e);
    }
}

void PartyForm::BitBtn6Click() {
    const QString failure = importer_.run(this, side_.importKind, side_.fileDialogName,
                                          [this] { return PendingChange::settle(this, *list_); });
    // An empty result, from a success, a cancel or a failed save, leaves the status bar as it was.
    if (!failure.isEmpty())
        status_->showMessage(failure);
}

void PartyForm::reject() {
    // A failed save after Yes keeps the dialog open.
    if (PendingChange::settle(this, *list_))
        QDialog::reject();
}
