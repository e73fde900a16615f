/*
 * Builds one popup menu shared by two buttons, plus a banner on each tab, and keeps both of them
 * and the editor's locks in step with the current invoice through `showState`. `showState` runs at
 * construction and on each `dataChanged` of `titleqry_` for the whole row or the 作废 column. The
 * commands pass their work to `states_`; the dialogs here only collect a date, a reason, a
 * confirmation or a new number. The widgets to lock are gathered once at construction, and the
 * QPointer lists let widgets deleted since then simply be skipped.
 */
#include "InvoiceStateActions.h"

#include "DataGrid.h"
#include "DbEdit.h"
#include "DbRichEdit.h"
#include "InvoiceRegister.h"
#include "InvoiceVoid.h"
#include "RowSet.h"
#include "TzfForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Title of the question boxes.
const QString Info = QStringLiteral("信息");
} // namespace

InvoiceStateActions::InvoiceStateActions(const Parts& parts, QSqlDatabase db,
                                         InvoiceRegister* invoiceRegister, RowSet* titleqry,
                                         std::function<QString(const QString&)> askNumber)
    : QObject(parts.window), parts_(parts), titleqry_(titleqry),
      states_(db, invoiceRegister, titleqry), askNumber_(std::move(askNumber)),
      menu_(new QMenu(parts.window)) {
    menu_->setObjectName(QStringLiteral("PopupMenu4"));
    // Each entry is an object name, a caption and a handler; `showState` finds the actions again
    // by these names.
    const QList<std::tuple<const char*, QString, void (InvoiceStateActions::*)()>> items = {
        {"zfItem", QStringLiteral("作废(&Z)..."), &InvoiceStateActions::voidClick},
        {"qxzfItem", QStringLiteral("取消作废(&Q)"), &InvoiceStateActions::unvoidClick},
        {"hzItem", QStringLiteral("开红字发票(&H)..."), &InvoiceStateActions::creditClick},
        {"dyItem", QStringLiteral("转到对应发票(&D)"), &InvoiceStateActions::jumpClick}};
    for (const auto& [name, caption, handler] : items) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        // Changing commands are off on a store that cannot be written.
        a->setEnabled(!parts.readOnlyStore || handler == &InvoiceStateActions::jumpClick);
    }
    // The same QMenu object serves this button and the register's twin, so enabling an action
    // affects both.
    parts_.button->setMenu(menu_);
    // The editor's banner is made first, so `stamps_.first()` in `showState` is the editor's.
    banner(parts.editorTab, QStringLiteral("1"));
    // The register has the same button: the editor's, on a hidden tab, takes no Alt+V.
    auto* registerButton = new QPushButton(parts.button->text(), parts.registerTab);
    registerButton->setObjectName(parts.button->objectName() + u'2');
    registerButton->setToolTip(parts.button->toolTip());
    registerButton->setMenu(menu_);
    // Added after the banner's stretch, so the button sits at the row's right end.
    banner(parts.registerTab, QStringLiteral("2"))->layout()->addWidget(registerButton);
    // Runs after the banners exist, so their jump buttons can be excluded by name, and before the
    // first `showState`, which uses the collected lists.
    collectLockable();
    // A row whose 作废 value is true is shown muted in the register's list.
    parts_.list->setMutedRows(
        [this](int row) { return titleqry_->value(row, QStringLiteral("作废")).toBool(); });
    // After the window's own handlers, which set the line grid for a paid invoice.
    connect(titleqry_, &RowSet::dataChanged, this, [this](const QString& column) {
        // An empty column name stands for a change to the whole row.
        if (column.isEmpty() || column == u"作废")
            showState();
    });
    showState();
}

// A row over the tab's content: the red stamp of a voided invoice, the red-letter link and the
// command that follows it. The editor's is hidden while there is nothing to show.
QWidget* InvoiceStateActions::banner(QWidget* tab, const QString& suffix) {
    // Parented to the tab; if the tab's layout is not a QBoxLayout, the row is created but not
    // placed in the layout.
    auto* row = new QWidget(tab);
    row->setObjectName(QStringLiteral("ztbar") + suffix);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stamp = new QLabel(row);
    stamp->setObjectName(QStringLiteral("zfbz") + suffix);
    stamp->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto* link = new QLabel(row);
    link->setObjectName(QStringLiteral("hzlj") + suffix);
    link->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto* jump = new QPushButton(QStringLiteral("转到对应发票"), row);
    jump->setObjectName(QStringLiteral("hzbtn") + suffix);
    connect(jump, &QPushButton::clicked, this, &InvoiceStateActions::jumpClick);
    layout->addWidget(stamp);
    layout->addWidget(link);
    layout->addWidget(jump);
    layout->addStretch();
    // Index 0 places the banner above the tab's existing content.
    if (auto* box = qobject_cast<QBoxLayout*>(tab->layout()))
        box->insertWidget(0, row);
    stamps_ << stamp;
    links_ << link;
    jumps_ << jump;
    return row;
}

// What the editor lets the user change now; a voided invoice locks exactly these, and
// unvoiding gives them back (a store that cannot be written has none).
void InvoiceStateActions::collectLockable() {
    // With the lists left empty, `lockEditor` changes no widget.
    if (parts_.readOnlyStore)
        return;
    // The background picture and the calculator belong to no invoice; the state commands
    // unvoid.
    const QStringList unlocked = {QStringLiteral("fpdz"), QStringLiteral("prnsetbtn"),
                                  QStringLiteral("SpeedButton4"), QStringLiteral("zfbtn")};
    // Edits that are already read-only are left out, so unvoiding does not make them writable.
    for (DbEdit* e : parts_.editorTab->findChildren<DbEdit*>())
        if (!e->isReadOnly() && !unlocked.contains(e->objectName()))
            editable_ << e;
    for (DbRichEdit* e : parts_.editorTab->findChildren<DbRichEdit*>())
        if (!e->isReadOnly())
            editable_ << e;
    // Only widgets enabled at this point are collected, so one that starts disabled stays disabled
    // after unvoiding; the banners' jump buttons are left to `showState`.
    for (QWidget* w : parts_.editorTab->findChildren<QWidget*>())
        if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
             qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w) ||
             qobject_cast<QPushButton*>(w)) &&
            w->isEnabled() && !w->objectName().startsWith(u"hzbtn") &&
            !unlocked.contains(w->objectName()))
            enabled_ << w;
    // These two are looked up in the whole window, not only on the editor tab.
    for (const char* name : {"delbtn", "fpnobtn"})
        if (auto* b = parts_.window->findChild<QPushButton*>(QString::fromLatin1(name)))
            enabled_ << b;
}

void InvoiceStateActions::lockEditor(bool voided) {
    // A deleted widget's QPointer is null, and both casts then fail, so it is skipped.
    for (const QPointer<QWidget>& w : std::as_const(editable_)) {
        if (auto* e = qobject_cast<DbEdit*>(w.data()))
            e->setReadOnly(voided);
        else if (auto* r = qobject_cast<DbRichEdit*>(w.data()))
            r->setReadOnly(voided);
    }
    for (const QPointer<QWidget>& w : std::as_const(enabled_))
        if (w)
            w->setEnabled(!voided);
    if (parts_.readOnlyStore)
        return;
    // Voiding forces the line grid read-only, but unvoiding leaves that setting to the window's
    // own handlers, which run before this.
    if (voided)
        parts_.lines->setReadOnly(true);
    parts_.lines->setRowsEditable(!voided);
    for (QAction* a : parts_.lineMenu->actions())
        a->setEnabled(!voided);
}

void InvoiceStateActions::showState() {
    const bool voided = states_.currentIsVoided();
    lockEditor(voided);
    QString stamp;
    // Shows the void date as yyyy-MM-dd together with the reason, both read from the current row.
    if (voided)
        stamp =
            QStringLiteral("【作废】 %1  原因：%2")
                .arg(titleqry_->value(QStringLiteral("作废日期")).toDate().toString(u"yyyy-MM-dd"),
                     titleqry_->value(QStringLiteral("作废原因")).toString());
    const QString link = states_.currentLink();
    for (QLabel* l : std::as_const(stamps_)) {
        l->setText(stamp);
        l->setVisible(voided);
    }
    for (QLabel* l : std::as_const(links_)) {
        l->setText(link);
        l->setVisible(!link.isEmpty());
    }
    for (QPushButton* b : std::as_const(jumps_))
        b->setVisible(!link.isEmpty());
    // The register's row holds its 作废/红字 button and stays.
    stamps_.first()->parentWidget()->setVisible(voided || !link.isEmpty());
    // True only when the query is open and has a current row.
    const bool any = titleqry_->isOpen() && titleqry_->currentRow() >= 0;
    if (!parts_.readOnlyStore) {
        menu_->findChild<QAction*>(QStringLiteral("zfItem"))->setEnabled(any && !voided);
        menu_->findChild<QAction*>(QStringLiteral("qxzfItem"))->setEnabled(voided);
        menu_->findChild<QAction*>(QStringLiteral("hzItem"))->setEnabled(any && !voided);
    }
    menu_->findChild<QAction*>(QStringLiteral("dyItem"))->setEnabled(!link.isEmpty());
}

void InvoiceStateActions::voidClick() {
    // The form is given the current invoice number.
    TzfForm form(titleqry_->value(QStringLiteral("发票号码")).toString(), parts_.window);
    if (form.exec() == QDialog::Accepted)
        states_.voidCurrent(form.date(), form.reason());
}

void InvoiceStateActions::unvoidClick() {
    // Checked again, because the state may have changed since the menu was last updated.
    if (!states_.currentIsVoided())
        return;
    const QString number = titleqry_->value(QStringLiteral("发票号码")).toString();
    if (QMessageBox::question(parts_.window, Info, InvoiceVoid::unvoidQuestion(number),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes)
        states_.unvoidCurrent();
}

void InvoiceStateActions::creditClick() {
    // A non-empty concern must be answered Yes before continuing; an empty one goes straight on.
    const QString concern = states_.creditConcern();
    if (!concern.isEmpty() &&
        QMessageBox::question(parts_.window, Info, concern, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString number = askNumber_(QStringLiteral("开红字发票"));
    // An empty number means the user cancelled.
    if (!number.isEmpty())
        states_.creditCurrent(number);
}

void InvoiceStateActions::jumpClick() {
    states_.jumpToLinked();
}
