/*
 * A dialog for adding users and changing passwords, working on a user row set it is given. The
 * grid only lists names; the name is edited in a bound edit, but the password box is not bound.
 * Its text is written into the row only when the row is about to post, through
 * UserAccounts::setPassword, and typing in it puts the row into editing. When the whole row
 * changes, the typed text is dropped, and the box's placeholder shows whether the current user has
 * a stored password. Every data action runs inside ErrorBoundary::run, and the follow-up step
 * happens only when that returns true.
 */
#include "TepassForm.h"

#include "DataGrid.h"
#include "DbEdit.h"
#include "ErrorBoundary.h"
#include "MessageBoxes.h"
#include "RowSet.h"
#include "UserAccounts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TepassForm::TepassForm(RowSet* userqry, QWidget* parent) : QDialog(parent), userqry_(userqry) {
    setObjectName(QStringLiteral("epassForm"));
    setWindowTitle(QStringLiteral("增加用户、修改密码"));

    DBGridEh1_ = new DataGrid(this);
    DBGridEh1_->setObjectName(QStringLiteral("DBGridEh1"));
    GridColumn name;
    name.field = UserAccounts::nameColumn();
    name.width = 150;
    // The grid has one column, the name at 150 pixels wide, so passwords never appear in the list.
    DBGridEh1_->setRowSet(userqry_, {name});
    // With the grid read-only, every change has to go through the name edit or the password box
    // below.
    DBGridEh1_->setReadOnly(true);
    DBGridEh1_->setRowsEditable(false);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    // Three empty labels with stretch 1 each share the bar's width equally.
    for (int i = 0; i < 3; ++i)
        statusBar->addWidget(new QLabel(statusBar), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildButtonPanel());
    layout->addWidget(buildFields());
    layout->addWidget(DBGridEh1_, 1);
    layout->addWidget(statusBar);

    // A password typed but not yet taken goes into the row whenever the row is written, also by
    // a save elsewhere (the notes window) or by moving to another user.
    connect(userqry_, &RowSet::aboutToPost, this, &TepassForm::takeTypedPassword);
    // An empty column name is treated as a change of the whole row, such as moving to another user
    // or reloading. Text typed for the previous row is then cleared. The placeholder is refreshed
    // both then and when only the password column changed.
    connect(userqry_, &RowSet::dataChanged, this, [this](const QString& column) {
        if (column.isEmpty())
            DBEdit2_->clear();
        if (column.isEmpty() || column == UserAccounts::passwordColumn())
            showPasswordState();
    });
    // Sets the placeholder for the row that is current at construction, before any dataChanged
    // arrives.
    showPasswordState();
}

QWidget* TepassForm::buildButtonPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(panel);
    addButton(panel, QStringLiteral("BitBtn1"), QStringLiteral("&A增加"),
              &TepassForm::BitBtn1Click);
    addButton(panel, QStringLiteral("BitBtn2"), QStringLiteral("&E修改"),
              &TepassForm::BitBtn2Click);
    addButton(panel, QStringLiteral("BitBtn3"), QStringLiteral("&S保存"),
              &TepassForm::BitBtn3Click);
    addButton(panel, QStringLiteral("BitBtn4"), QStringLiteral("&D删除"),
              &TepassForm::BitBtn4Click);
    addButton(panel, QStringLiteral("BitBtn5"), QStringLiteral("&X关闭"),
              &TepassForm::BitBtn5Click);
    row->addStretch();
    return panel;
}

QPushButton* TepassForm::addButton(QWidget* panel, const QString& name, const QString& caption,
                                   void (TepassForm::*handler)()) {
    auto* button = new QPushButton(caption, panel);
    button->setObjectName(name);
    // Not auto-default, so pressing Enter in an edit does not click a panel button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    // Relies on the panel already having the QHBoxLayout from buildButtonPanel. Buttons appear in
    // call order, and the final stretch keeps them at the left.
    panel->layout()->addWidget(button);
    return button;
}

QWidget* TepassForm::buildFields() {
    auto* box = new QWidget(this);
    uedit_ = new DbEdit(box);
    uedit_->setObjectName(QStringLiteral("uedit"));
    uedit_->bind(userqry_, UserAccounts::nameColumn());

    DBEdit2_ = new QLineEdit(box);
    DBEdit2_->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2_->setEchoMode(QLineEdit::Password);
    DBEdit2_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // textEdited fires only for user typing, so the clear() calls in this class do not start an
    // edit.
    connect(DBEdit2_, &QLineEdit::textEdited, this, &TepassForm::DBEdit2Edited);

    auto* clear = new QPushButton(QStringLiteral("清除密码"), box);
    clear->setObjectName(QStringLiteral("clearpassbtn"));
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &TepassForm::clearpassbtnClick);

    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("用户："), box), 0, 0);
    grid->addWidget(uedit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码"), box), 1, 0);
    grid->addWidget(DBEdit2_, 1, 1);
    grid->addWidget(clear, 1, 2);
    return box;
}

void TepassForm::BitBtn1Click() {
    // The name edit gets focus only when the append succeeded.
    if (ErrorBoundary::run(this, [this] { userqry_->append(); }))
        uedit_->setFocus();
}

void TepassForm::BitBtn2Click() {
    if (ErrorBoundary::run(this, [this] { userqry_->edit(); }))
        uedit_->setFocus();
}

void TepassForm::BitBtn3Click() {
    // saveAll posts the row, and aboutToPost first moves any typed password into it.
    if (ErrorBoundary::run(this, [this] { userqry_->saveAll(); }))
        MessageBoxes::inform(this, QStringLiteral("资料已保存!"));
}

void TepassForm::BitBtn4Click() {
    // Deleting happens only after the user confirms.
    if (MessageBoxes::confirm(this, QStringLiteral("您是否真的要删除这笔用户记录吗?")))
        ErrorBoundary::run(this, [this] { userqry_->deleteCurrent(); });
}

void TepassForm::BitBtn5Click() {
    close();
}

void TepassForm::clearpassbtnClick() {
    // The box is cleared before the stored password, so a later post cannot write the typed text
    // back.
    DBEdit2_->clear();
    ErrorBoundary::run(this, [this] { UserAccounts::clearPassword(*userqry_); });
}

// Typing a password starts editing the user's row, as typing into a bound edit does.
void TepassForm::DBEdit2Edited() {
    // Calls edit() only on an open row set that is not already editing.
    if (userqry_->isOpen() && !userqry_->isEditing())
        ErrorBoundary::run(this, [this] { userqry_->edit(); });
}

void TepassForm::takeTypedPassword() {
    // An empty box means "keep the stored password", as the placeholder says. Without an edit in
    // progress, there is no row to write into.
    if (DBEdit2_->text().isEmpty() || !userqry_->isEditing())
        return;
    const QString typed = DBEdit2_->text();
    // The box is emptied before the row is changed, so a second post in the same edit does not set
    // the same text again.
    DBEdit2_->clear();
    UserAccounts::setPassword(*userqry_, typed);
}

void TepassForm::showPasswordState() {
    // The state is "no password" when the row set is closed, when there is no current row (index
    // -1), or when the password column is null.
    const bool none = !userqry_->isOpen() || userqry_->currentRow() < 0 ||
                      userqry_->value(UserAccounts::passwordColumn()).isNull();
    DBEdit2_->setPlaceholderText(none ? QStringLiteral("无密码")
                                      : QStringLiteral("已设密码，留空则不变"));
}
