/*
 * The goods list dialog: a search box, a button row and a grid over spqry that is read-only except
 * between add or edit and save. When the hidden cz label holds "xz", double-clicking the read-only
 * grid fills the invoice through InvoiceFillIn and closes the dialog. Enter in the read-only grid
 * moves across columns instead of reaching the grid, and closing or importing first settles a
 * pending edit through PendingChange.
 */
#include "TSpForm.h"

#include "CommandButtons.h"
#include "DataGrid.h"
#include "DbError.h"
#include "ErrorBoundary.h"
#include "GoodsSearch.h"
#include "ImportKind.h"
#include "InvoiceFillIn.h"
#include "MessageBoxes.h"
#include "PendingChange.h"
#include "RowSet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* const hint = "从购货明细打开，才可以双击鼠标选择商品！";

QVector<GridColumn> goodsColumns() {
    // Field, title and width of each column. Every title but the one for 名称 is empty, and only 名称
    // fills the spare width.
    const QList<std::tuple<const char*, const char*, int>> shown = {
        {"商品编号", "", 100}, {"名称", "商品名称", 200}, {"产地", "", 100},
        {"规格型号", "", 130}, {"单位", "", 50},          {"单价", "", 110},
        {"含税单价", "", 100}};
    QVector<GridColumn> columns;
    for (const auto& [field, title, width] : shown) {
        GridColumn c;
        c.field = QString::fromUtf8(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.fill = c.field == QStringLiteral("名称");
        columns << c;
    }
    return columns;
}

} // namespace

TSpForm::TSpForm(RowSet* spqry, RowSet* detailqry, RowSet* titleqry, Database* db,
                 QProgressBar* pgb, QWidget* parent)
    : QDialog(parent), spqry_(spqry), detailqry_(detailqry), titleqry_(titleqry),
      importer_(db, spqry, pgb) {
    setObjectName(QStringLiteral("SpForm"));
    setWindowTitle(QStringLiteral("商品资料----导入Excel资料格式及资料页名称要求，请看帮助"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查找："), this));
    locedit_ = new QLineEdit(this);
    locedit_->setObjectName(QStringLiteral("locedit"));
    locedit_->setMinimumWidth(200);
    bar->addWidget(locedit_);
    addCommandButtons<TSpForm>(this, bar,
                               {{"addbtn", QStringLiteral("&A增加"), &TSpForm::addClick},
                                {"editbtn", QStringLiteral("&E修改"), &TSpForm::editClick},
                                {"savebtn", QStringLiteral("&S保存"), &TSpForm::saveClick},
                                {"delbtn", QStringLiteral("&D删除"), &TSpForm::deleteClick},
                                {"impbtn", QStringLiteral("&I导入商品"), &TSpForm::importClick},
                                {"closebtn", QStringLiteral("&X关闭"), &TSpForm::reject}});
    layout->addLayout(bar);

    spgrid_ = new DataGrid(this);
    spgrid_->setObjectName(QStringLiteral("spgrid"));
    spgrid_->setRowSet(spqry_, goodsColumns());
    spgrid_->setToolTip(QString::fromUtf8(hint));
    // The filter sits on the view, so it sees Enter before the table handles it.
    spgrid_->view()->installEventFilter(this);
    layout->addWidget(spgrid_, 1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("提示："), this));
    status_ = new QLabel(QString::fromUtf8(hint), this);
    status->addWidget(status_, 1);
    layout->addWidget(status);

    // Never shown; only its text, "xz" or not, decides whether a double-click picks a goods row.
    cz_ = new QLabel(this);
    cz_->setObjectName(QStringLiteral("cz"));
    cz_->hide();

    setEditing(false);
    connect(locedit_, &QLineEdit::textChanged, this, &TSpForm::loceditChange);
    connect(spgrid_, &DataGrid::doubleClicked, this, &TSpForm::spgridDblClick);
    resize(880, 520);
}

void TSpForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, so the list is open before the window is widened to fit the grid.
    FormActivate();
    spgrid_->widenWindowToShowAll();
}

void TSpForm::FormActivate() {
    try {
        spqry_->open(); // an open list keeps its search and rows
    } catch (const DbError& e) {
        ErrorBoundary::show(this, e);
    }
}

void TSpForm::loceditChange(const QString& text) {
    try {
        // Runs on every change of the text, so the list is searched again with each keystroke.
        GoodsSearch::run(*spqry_, text);
    } catch (const DbError& e) {
        ErrorBoundary::show(this, e);
    }
}

void TSpForm::setPickRefusal(const QString& reason) {
    pickRefusal_ = reason;
    // An empty reason brings back the standing hint.
    status_->setText(reason.isEmpty() ? QString::fromUtf8(hint) : reason);
}

void TSpForm::spgridDblClick() {
    // When picking is off, a refusal that has been set explains why the double-click does nothing.
    if (cz_->text() != u"xz" && !pickRefusal_.isEmpty())
        MessageBoxes::inform(this, pickRefusal_);
    // Picking needs "xz" and a read-only grid, so a double-click while editing does nothing.
    if (cz_->text() != u"xz" || !spgrid_->isReadOnly())
        return;
    try {
        if (InvoiceFillIn::goods(*spqry_, *detailqry_, *titleqry_))
            accept();
    } catch (const DbError& e) {
        ErrorBoundary::show(this, e);
    }
}

void TSpForm::spgridKeyPress() {
    const int count = spgrid_->visibleColumnCount();
    // Wraps round: with 7 columns, column 6 goes back to 0.
    if (count > 0)
        spgrid_->setSelectedColumn((spgrid_->selectedColumn() + 1) % count);
}

bool TSpForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == spgrid_->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is taken only while the grid is read-only; while editing it reaches the grid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && spgrid_->isReadOnly()) {
            spgridKeyPress();
            // Returning true keeps the key from the table.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The grid takes typing only between "&A增加"/"&E修改" and "&S保存".
void TSpForm::setEditing(bool editing) {
    spgrid_->setReadOnly(!editing);
    spgrid_->setRowsEditable(editing);
}

void TSpForm::addClick() {
    try {
        spqry_->open();
        spqry_->append();
        // Editing is switched on only after the new row exists, so a failed append leaves the grid
        // read-only.
        setEditing(true);
        spgrid_->setSelectedColumn(0);
        spgrid_->setFocus();
    } catch (const DbError& e) {
        ErrorBoundary::show(this, e);
    }
}

void TSpForm::editClick() {
    setEditing(true);
    spgrid_->setFocus();
}

void TSpForm::saveClick() {
    // The grid becomes read-only first, so nothing can be typed while the save runs.
    setEditing(false);
    if (PendingChange::save(this, *spqry_))
        MessageBoxes::inform(this, QStringLiteral("资料已保存!"));
    else if (spqry_->isEditing())
        setEditing(true); // the typing was kept: the grid stays open for it
}

void TSpForm::deleteClick() {
    if (!MessageBoxes::confirm(this, QStringLiteral("您是否真的要删除这笔商品记录吗?")))
        return;
    try {
        if (spqry_->isOpen() && spqry_->state() == RowSet::State::Insert)
            spqry_->cancel();
        else if (spqry_->isOpen() && spqry_->currentRow() >= 0)
            spqry_->deleteCurrent();
        else
            throw DbError(QStringLiteral("没有可以删除的商品。"));
    } catch (const DbError& e) {
        ErrorBoundary::show(this, e);
    }
}

void TSpForm::importClick() {
    setEditing(false);
    const QString failure = importer_.run(this, ImportKind::goods(), QStringLiteral("spopd"),
                                          [this] { return PendingChange::settle(this, *spqry_); });
    // The hint comes back after a success or a cancel.
    status_->setText(failure.isEmpty() ? QString::fromUtf8(hint) : failure);
}

void TSpForm::reject() {
    // A failed save after Yes keeps the dialog open, with its editing state unchanged.
    if (!PendingChange::settle(this, *spqry_))
        return;
    setEditing(false);
    QDialog::reject();
}
