/*
 * Runs a modal editor for a print layout: a LayoutEditModel wraps the caller's ReportLayout, and a
 * canvas in a scroll area with two rulers, an object list, a band panel, a property panel, a tool
 * bar and a status bar all read and edit that model. Edits go through the model's undo stack, and
 * its changed, selectionChanged and cleanChanged signals refresh the status bar and the title.
 * Canvas signals lead to the dialog's slots for zooming, deleting, text editing, band picking and
 * the context menu. Scrolling and zooming end in followScroll, which lines the rulers up with the
 * paper corner. Closing goes through readyToClose, which commits pending typing and offers to
 * save.
 */
#include "LayoutDesigner.h"
#include "NamedAction.h"

#include "BandEditing.h"
#include "BandPanel.h"
#include "DbError.h"
#include "DesignerCanvas.h"
#include "DesignerIcons.h"
#include "DesignerRuler.h"
#include "LayoutXml.h"
#include "ObjectListPanel.h"
#include "ObjectPropertyPanel.h"
#include "PageSettingsDialog.h"
#include "ReportPreview.h"
#include "RichTextDialog.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Zoom factors in rising order: zoomAround's upper_bound and lower_bound depend on that order.
// Each factor is also stored as the data of a zoom box item.
const QList<double> ZoomSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};
// Clipboard type holding the copied objects as layout XML; paste reacts only to this format, so
// plain text copied elsewhere is ignored.
const QString ClipboardFormat = QStringLiteral("application/x-fapiao-layout-objects");
// In tenths of a millimetre, as every length here is (mmText divides by 10). paste multiplies it
// by the number of pastes since the last copy: 20,20 for the first paste, then 40,40, then 60,60.
constexpr int PasteOffset = 20; // 2 mm, so a pasted copy is seen beside its original

ReportObject newObject(ReportObject::Kind kind) {
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ReportObject::Kind::Text:
        o.name = QStringLiteral("Memo");
        o.width = 300;
        o.height = 50;
        o.lines = {QStringLiteral("文本")};
        break;
    case ReportObject::Kind::Line:
        o.name = QStringLiteral("Line");
        o.width = 500;
        // A line spans only its width, so its height is zero.
        o.height = 0;
        break;
    case ReportObject::Kind::Rectangle:
        o.name = QStringLiteral("Shape");
        o.width = 400;
        o.height = 200;
        break;
    case ReportObject::Kind::Picture:
        o.name = QStringLiteral("Picture");
        o.width = 300;
        o.height = 300;
        o.keepAspect = true;
        break;
    }
    return o;
}

// A text of two runs, so the user sees at once what it is for.
ReportObject richTextObject() {
    // Starts from the text default, so it keeps the 5 mm height and the text kind. Only the name
    // and width change, and the single plain line is replaced by two runs.
    ReportObject o = newObject(ReportObject::Kind::Text);
    o.name = QStringLiteral("RichText");
    o.width = 400;
    o.setRuns({TextRun{QStringLiteral("格式"), true}, TextRun{QStringLiteral("文本")}});
    return o;
}

// Where positions count from, said the same way as in the help and on the calibration page.
const QString PositionReference = QStringLiteral("从纸张左边和上边量起");

// Tenths of a millimetre to a millimetre string with one decimal: 125 gives "12.5", 7 gives "0.7",
// -3 gives "-0.3".
QString mmText(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

} // namespace

// Build order matters here. bandMenu_ must exist before BandPanel receives it. buildToolBar needs
// the dialog's layout, canvas_ and bandMenu_, and it creates zoomBox_. setQuestion needs panel_.
// setZoom needs zoomBox_. The constructor then fixes the initial zoom, size and focus.
LayoutDesigner::LayoutDesigner(ReportLayout& layout, QWidget* parent)
    : QDialog(parent), model_(layout) {
    setObjectName(QStringLiteral("LayoutDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Returns the button pressed. readyToClose treats Yes as save, No as discard, and anything
    // else (Cancel, or the box being closed) as staying open.
    askSave_ = [](QWidget* owner) {
        return QMessageBox::question(owner, QStringLiteral("信息"),
                                     QStringLiteral("版式已修改，是否保存？"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };

    // The canvas and the panels hold a pointer to model_, which is a member, so the model must
    // outlive them; the destructor makes sure it does.
    canvas_ = new DesignerCanvas(&model_);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(canvas_);
    // The horizontal ruler sits above the scroll area and the vertical one to its left, so the
    // top-left cell of the grid stays empty.
    horizontalRuler_ = new DesignerRuler(Qt::Horizontal);
    verticalRuler_ = new DesignerRuler(Qt::Vertical);
    auto* pageArea = new QWidget;
    auto* grid = new QGridLayout(pageArea);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(horizontalRuler_, 0, 1);
    grid->addWidget(verticalRuler_, 1, 0);
    grid->addWidget(scroll_, 1, 1);

    list_ = new ObjectListPanel(&model_);
    panel_ = new ObjectPropertyPanel(&model_);
    // Built before the band panel, which is handed this menu. The menu's aboutToShow handler reads
    // bands_ only when the menu opens, by which time bands_ exists.
    bandMenu_ = buildBandMenu();
    bands_ = new BandPanel(&model_, bandMenu_);
    auto* panels = new QWidget;
    auto* panelBox = new QVBoxLayout(panels);
    panelBox->setContentsMargins(0, 0, 0, 0);
    panelBox->addWidget(bands_);
    // Stretch 1 gives the property panel whatever height the band panel leaves.
    panelBox->addWidget(panel_, 1);
    auto* panelScroll = new QScrollArea;
    panelScroll->setWidget(panels);
    panelScroll->setWidgetResizable(true);
    panelScroll->setMinimumWidth(260);
    list_->setMinimumWidth(140);
    auto* splitter = new QSplitter;
    splitter->addWidget(list_);
    splitter->addWidget(pageArea);
    splitter->addWidget(panelScroll);
    splitter->setStretchFactor(1, 1);
    // Starting widths of the list, the page and the panels; stretch factor 1 sends any extra width
    // to the page area.
    splitter->setSizes({180, 760, 300});

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->setSpacing(0);
    // Adds the bar to layoutBox before the splitter, so the tool bar sits at the top.
    buildToolBar();
    layoutBox->addWidget(splitter, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    pointerLabel_ = new QLabel(status);
    pointerLabel_->setObjectName(QStringLiteral("pointerLabel"));
    // Wide enough for any position, so the status bar neither clips it nor jumps as it changes.
    pointerLabel_->setMinimumWidth(pointerLabel_->fontMetrics().horizontalAdvance(
        QStringLiteral("位置：-0000.0, -0000.0 mm")));
    selectionLabel_ = new QLabel(status);
    selectionLabel_->setObjectName(QStringLiteral("selectionLabel"));
    status->addWidget(pointerLabel_);
    status->addWidget(selectionLabel_, 1);
    layoutBox->addWidget(status);

    // Must follow panel_'s creation, because setQuestion hands the panel its prompts. The answer
    // counts as true only for Yes.
    setQuestion([](QWidget* owner, const QString& text) {
        return QMessageBox::question(owner, QStringLiteral("信息"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });

    // Each scroll or resize of the canvas view re-aligns the rulers.
    connect(canvas_, &DesignerCanvas::viewChanged, this, &LayoutDesigner::followScroll);
    connect(canvas_, &DesignerCanvas::deleteRequested, this, &LayoutDesigner::deleteSelection);
    // Ctrl+wheel on the canvas arrives here with a step count and the canvas point under the
    // pointer.
    connect(canvas_, &DesignerCanvas::zoomRequested, this, &LayoutDesigner::zoomAround);
    connect(canvas_, &DesignerCanvas::textEditRequested, this, &LayoutDesigner::editText);
    connect(panel_, &ObjectPropertyPanel::richTextEditRequested, this, &LayoutDesigner::editText);
    // The menu is rebuilt for every request, so its items match the selection at that moment.
    connect(canvas_, &DesignerCanvas::contextMenuRequested, this,
            [this](QPoint at) { contextMenu()->popup(at); });
    // Placing a new object replaces the status text with a hint; once placing ends, the hint gives
    // way to the normal selection text.
    connect(canvas_, &DesignerCanvas::placingFinished, this, [this] { updateStatus(); });
    // Lets eventFilter see presses on the grey area around the page; the destructor removes the
    // filter again.
    scroll_->viewport()->installEventFilter(this);
    // Opens a modal preview of the layout as it now stands, with default PrinterOffsets.
    preview_ = [](QWidget* owner, const ReportLayout& shown) {
        ReportPreview preview(shown, PrinterOffsets(), owner);
        preview.exec();
    };
    // Returns nullopt when the dialog is not accepted, so editText leaves the model untouched.
    editRich_ = [](QWidget* owner, const ReportObject& text) -> std::optional<QList<TextRun>> {
        RichTextDialog dialog(text, owner);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.runs();
    };
    connect(canvas_, &DesignerCanvas::bandPicked, bands_, &BandPanel::setCurrentBand);
    // While a band edge is dragged, the status line shows that band's caption and new height in
    // millimetres. The band index is used directly in page().bands.
    connect(canvas_, &DesignerCanvas::bandDragged, this, [this](int band, int height) {
        selectionLabel_->setText(
            QStringLiteral("%1带区高度：%2 mm")
                .arg(BandEditing::caption(model_.page().bands[band].kind), mmText(height)));
    });
    connect(bands_, &BandPanel::removeRequested, this, &LayoutDesigner::removeBand);
    // Only pointer moves pass a position. The other updateStatus calls leave the pointer label as
    // it was.
    connect(canvas_, &DesignerCanvas::pointerMoved, this, [this](QPoint at) { updateStatus(at); });
    connect(&model_, &LayoutEditModel::selectionChanged, this, [this] { updateStatus(); });
    connect(&model_, &LayoutEditModel::changed, this, [this] { updateStatus(); });
    // Both scroll bars feed followScroll, so the rulers move with the page.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &LayoutDesigner::followScroll);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &LayoutDesigner::followScroll);
    // Turning clean or dirty adds or drops the " *" in the title.
    connect(model_.undoStack(), &QUndoStack::cleanChanged, this, &LayoutDesigner::updateTitle);
    updateTitle();
    updateStatus();
    // Also selects the 100% item in the zoom box and runs followScroll.
    setZoom(1.0);
    // Comes after all widgets exist, because fitToScreen uses minimumSizeHint, which depends on
    // them.
    fitToScreen();
    canvas_->setFocus();
}

// The canvas and the panels use the model to their end (a canvas losing the focus as it goes
// ends a run of nudges in it): they go before the model does.
LayoutDesigner::~LayoutDesigner() {
    // Members are destroyed after this body but before QDialog's destructor deletes the children.
    // Deleting the direct child widgets here makes them go while model_ is still alive. The filter
    // is removed first, so the viewport no longer reports to the dialog while it is being deleted.
    scroll_->viewport()->removeEventFilter(this);
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// The whole window within the screen's free area (a 1366 × 768 laptop included).
void LayoutDesigner::fitToScreen() {
    // Worked case: with a free area of 1366 × 728, wanted is bounded by 1350 × 688 and becomes
    // 1280 × 688. The window then sits (1366 - 1280) / 2 = 43 pixels from the left, at the top of
    // the free area.
    QSize wanted(1280, 820);
    if (const QScreen* screen = this->screen()) {
        const QRect free = screen->availableGeometry();
        // Room for the window frame and title bar the window manager adds.
        wanted = wanted.boundedTo(free.size() - QSize(16, 40));
        move(free.topLeft() + QPoint((free.width() - wanted.width()) / 2, 0));
    }
    // The minimum must not exceed the bounded size, or the resize below could not reach it on a
    // small screen.
    setMinimumSize(minimumSizeHint().boundedTo(wanted));
    resize(wanted);
}

// Finds a child action by its object name (set through addNamed or setObjectName); findChild
// returns null when no action has that name.
QAction* LayoutDesigner::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void LayoutDesigner::keyPressEvent(QKeyEvent* event) {
    // Enter in a property box has applied its value; it must not press a button of the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A press on the grey around the page deselects, as one beside the objects on the page does.
bool LayoutDesigner::eventFilter(QObject* watched, QEvent* event) {
    // Presses on the canvas go to the canvas widget itself, so only presses on the area around it
    // arrive here. The event is passed on, not consumed.
    if (watched == scroll_->viewport() && event->type() == QEvent::MouseButtonPress) {
        canvas_->setFocus();
        model_.clearSelection();
    }
    return QDialog::eventFilter(watched, event);
}

// Commits typing first, so text still being edited appears in the preview.
void LayoutDesigner::preview() {
    commitTyping();
    preview_(this, model_.layout());
}

// Ignores objects that are not text. A plain text is edited in place on the canvas. A rich text
// opens the rich text dialog, and its runs are stored only when that dialog is accepted.
void LayoutDesigner::editText(int index) {
    const ReportObject& object = model_.object(index);
    if (object.kind != ReportObject::Kind::Text)
        return;
    if (!object.isRich()) {
        canvas_->editInPlace(index);
        return;
    }
    if (const auto runs = editRich_(this, object))
        model_.setRuns(index, *runs);
}

// bringBackOffPaper returns how many objects it moved; a count of zero tells the user that every
// object is already on the paper.
void LayoutDesigner::bringBack() {
    if (model_.bringBackOffPaper() == 0)
        QMessageBox::information(this, QStringLiteral("信息"),
                                 QStringLiteral("所有对象都在纸张内。"));
}

// Reuses the tool bar's named actions, so their shortcuts and enabled states are shared.
// WA_DeleteOnClose disposes of each menu built here. The edit-text item appears only for a single
// selected text object and keeps that object's index from the moment the menu was built.
QMenu* LayoutDesigner::contextMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("designerContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QList<int>& selection = model_.selection();
    if (selection.size() == 1 && model_.object(selection.first()).kind == ReportObject::Kind::Text)
        connect(menu->addAction(QStringLiteral("编辑文本...")), &QAction::triggered, this,
                [this, index = selection.first()] { editText(index); });
    for (const char* name : {"cutAction", "copyAction", "pasteAction", "deleteAction"})
        menu->addAction(action(name));
    menu->addSeparator();
    menu->addMenu(findChild<QMenu*>(QStringLiteral("arrangeMenu")));
    for (const char* name : {"bringToFrontAction", "sendToBackAction"})
        menu->addAction(action(name));
    menu->addSeparator();
    for (const char* name : {"bringBackAction", "selectAllAction", "previewAction"})
        menu->addAction(action(name));
    return menu;
}

// The panel's question prompt calls through ask_ at the time it is asked, so a question set later
// here reaches the panel too.
void LayoutDesigner::setQuestion(Question question) {
    ask_ = std::move(question);
    panel_->setPrompts([this](const QString& text) { return ask_(this, text); },
                       [this](const QString& text) {
                           QMessageBox::information(this, QStringLiteral("信息"), text);
                       });
}

void LayoutDesigner::buildToolBar() {
    using DesignerIcons::Tool;
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("designerToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(22, 22));
    // layout() is the QVBoxLayout the constructor set on the dialog, so the bar lands above the
    // splitter.
    layout()->addWidget(bar);
    // Creates a named action on the bar with its icon. The tool tip adds the platform's text for
    // the shortcut, e.g. "text (Ctrl+S)"; with no shortcut it is just the text.
    const auto add = [bar](const char* name, const QString& text, const QIcon& icon,
                           const QKeySequence& shortcut = {}) {
        QAction* action = addNamed(bar, QString::fromLatin1(name), text, shortcut);
        action->setIcon(icon);
        const QString keys = shortcut.toString(QKeySequence::NativeText);
        action->setToolTip(keys.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, keys));
        return action;
    };
    const auto themed = &DesignerIcons::themed;
    connect(add("saveAction", QStringLiteral("保存"), themed("document-save"), QKeySequence::Save),
            &QAction::triggered, this, &LayoutDesigner::save);
    // Undo and redo show their icons only, so their changing captions do not move the tool bar;
    // the caption (what would be undone) is in the tool tip.
    QAction* undo = model_.undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("undoAction"));
    undo->setIcon(themed("edit-undo"));
    undo->setShortcut(QKeySequence::Undo);
    bar->addAction(undo);
    QAction* redo = model_.undoStack()->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("redoAction"));
    redo->setIcon(themed("edit-redo"));
    // Redo answers both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    bar->addAction(redo);
    bar->addSeparator();

    connect(add("cutAction", QStringLiteral("剪切"), themed("edit-cut"), QKeySequence::Cut),
            &QAction::triggered, this, &LayoutDesigner::cutSelection);
    connect(add("copyAction", QStringLiteral("复制"), themed("edit-copy"), QKeySequence::Copy),
            &QAction::triggered, this, &LayoutDesigner::copySelection);
    connect(add("pasteAction", QStringLiteral("粘贴"), themed("edit-paste"), QKeySequence::Paste),
            &QAction::triggered, this, &LayoutDesigner::paste);
    connect(add("deleteAction", QStringLiteral("删除"), themed("edit-delete")), &QAction::triggered,
            this, &LayoutDesigner::deleteSelection);
    // Select-all goes straight to the model, with no dialog step in between.
    connect(add("selectAllAction", QStringLiteral("全选"), themed("edit-select-all"),
                QKeySequence::SelectAll),
            &QAction::triggered, &model_, &LayoutEditModel::selectAll);
    bar->addSeparator();

    // The add actions do not insert at once: addPlaced puts the canvas into placing mode with the
    // new object.
    connect(add("addTextAction", QStringLiteral("添加文本"), themed("insert-text")),
            &QAction::triggered, this, [this] { addObjectOfKind(ReportObject::Kind::Text); });
    connect(add("addLineAction", QStringLiteral("添加直线"), DesignerIcons::tool(Tool::Line)),
            &QAction::triggered, this, [this] { addObjectOfKind(ReportObject::Kind::Line); });
    connect(
        add("addRectangleAction", QStringLiteral("添加矩形"), DesignerIcons::tool(Tool::Rectangle)),
        &QAction::triggered, this, [this] { addObjectOfKind(ReportObject::Kind::Rectangle); });
    connect(add("addPictureAction", QStringLiteral("添加图片..."), themed("insert-image")),
            &QAction::triggered, this, &LayoutDesigner::addPicture);
    connect(add("addRichTextAction", QStringLiteral("添加格式文本"), themed("format-text-bold")),
            &QAction::triggered, this, [this] { addPlaced(richTextObject()); });
    bar->addSeparator();

    using Edge = LayoutEditModel::Edge;
    // One row per alignment action. The loop captures edge by copy (edge = edge), because a
    // structured binding cannot be captured by name before C++20.
    const std::tuple<const char*, QString, Edge, Tool> aligns[] = {
        {"alignLeftAction", QStringLiteral("左对齐"), Edge::Left, Tool::AlignLeft},
        {"alignRightAction", QStringLiteral("右对齐"), Edge::Right, Tool::AlignRight},
        {"alignTopAction", QStringLiteral("顶对齐"), Edge::Top, Tool::AlignTop},
        {"alignBottomAction", QStringLiteral("底对齐"), Edge::Bottom, Tool::AlignBottom}};
    for (const auto& [name, caption, edge, tool] : aligns)
        connect(add(name, caption, DesignerIcons::tool(tool)), &QAction::triggered, this,
                [this, edge = edge] { model_.alignSelection(edge); });
    connect(add("sameWidthAction", QStringLiteral("同宽"), DesignerIcons::tool(Tool::SameWidth)),
            &QAction::triggered, this,
            [this] { model_.sizeSelectionAlike(LayoutEditModel::Dimension::Width); });
    connect(add("sameHeightAction", QStringLiteral("同高"), DesignerIcons::tool(Tool::SameHeight)),
            &QAction::triggered, this,
            [this] { model_.sizeSelectionAlike(LayoutEditModel::Dimension::Height); });
    // Must come after the align and same-size actions exist, since the arrange menu looks them up
    // by name through action().
    buildArrangeMenu(bar);
    bar->addSeparator();
    connect(add("previewAction", QStringLiteral("预览"), themed("document-print-preview"),
                QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, &LayoutDesigner::preview);
    connect(add("pageSettingsAction", QStringLiteral("页面设置..."), themed("document-page-setup")),
            &QAction::triggered, this, &LayoutDesigner::editPageSettings);
    // The band button opens bandMenu_, which the constructor built earlier.
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("bandButton"));
    bandButton->setText(QStringLiteral("带区"));
    bandButton->setToolTip(QStringLiteral("添加或删除带区"));
    bandButton->setMenu(bandMenu_);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);

    // A page chooser appears only for layouts with more than one page. It follows the model's page
    // index after every change.
    if (model_.layout().pages.size() > 1) {
        auto* pageBox = new QComboBox(bar);
        pageBox->setObjectName(QStringLiteral("pageBox"));
        for (const ReportPage& page : model_.layout().pages)
            pageBox->addItem(page.name);
        bar->addWidget(pageBox);
        connect(pageBox, &QComboBox::activated, &model_, &LayoutEditModel::setPageIndex);
        connect(&model_, &LayoutEditModel::changed, pageBox,
                [this, pageBox] { pageBox->setCurrentIndex(model_.pageIndex()); });
    }
    // A null point makes zoomAround keep the middle of the visible page in place.
    connect(add("zoomOutAction", QStringLiteral("缩小"), themed("zoom-out"), QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] { zoomAround(-1, QPointF()); });
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->setToolTip(QStringLiteral("缩放（Ctrl+滚轮）"));
    for (double step : ZoomSteps)
        zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    bar->addWidget(zoomBox_);
    connect(zoomBox_, &QComboBox::activated, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toDouble()); });
    connect(add("zoomInAction", QStringLiteral("放大"), themed("zoom-in"), QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] { zoomAround(1, QPointF()); });
    buildGridButton(bar);
    bar->addSeparator();
    // Closing runs through reject, so unsaved changes are offered for saving first.
    connect(add("closeAction", QStringLiteral("关闭"), themed("window-close")), &QAction::triggered,
            this, &LayoutDesigner::reject);
}

// Snapping on and off by a click, the grid's spacing from the button's menu: one button, so the
// tool bar fits a 1024-pixel screen.
void LayoutDesigner::buildGridButton(QToolBar* bar) {
    // The action is taken off the bar again, so it shows only once, as the grid button's default
    // action.
    QAction* snap = addNamed(bar, QStringLiteral("snapAction"), QStringLiteral("对齐网格"));
    bar->removeAction(snap);
    snap->setIcon(DesignerIcons::tool(DesignerIcons::Tool::Grid));
    snap->setToolTip(QStringLiteral("对齐网格（网格间距在右边的菜单中）"));
    snap->setCheckable(true);
    snap->setChecked(canvas_->snapsToGrid());
    connect(snap, &QAction::toggled, canvas_, &DesignerCanvas::setSnapToGrid);
    auto* steps = new QMenu(this);
    steps->setObjectName(QStringLiteral("gridMenu"));
    auto* group = new QActionGroup(steps);
    // Grid steps in tenths of a millimetre, 0.1 mm up to 5 mm. The step that matches the canvas's
    // current one starts checked, and the QActionGroup keeps only one checked at a time.
    for (int tenths : {1, 5, 10, 20, 50}) {
        QAction* step = steps->addAction(QStringLiteral("网格 %1 mm").arg(tenths / 10.0));
        step->setCheckable(true);
        step->setChecked(tenths == canvas_->gridStep());
        group->addAction(step);
        connect(step, &QAction::triggered, canvas_,
                [this, tenths] { canvas_->setGridStep(tenths); });
    }
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("gridButton"));
    button->setDefaultAction(snap);
    button->setMenu(steps);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(button);
}

// The edits of a selection's places and order that have no button of their own, in one menu of
// the tool bar (the context menu shows it too).
void LayoutDesigner::buildArrangeMenu(QToolBar* bar) {
    auto* menu = new QMenu(QStringLiteral("排列"), this);
    menu->setObjectName(QStringLiteral("arrangeMenu"));
    using Edge = LayoutEditModel::Edge;
    // The four align actions from the tool bar are reused here, not duplicated.
    for (const char* name :
         {"alignLeftAction", "alignRightAction", "alignTopAction", "alignBottomAction"})
        menu->addAction(action(name));
    // Creates a menu action with a name, an optional shortcut and a slot; slot is any callable,
    // usually a lambda.
    const auto item = [this, menu](const char* name, const QString& text, auto slot,
                                   const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        addAction(a); // the shortcut works while the menu is closed
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    item("alignHorizontalCentreAction", QStringLiteral("水平居中对齐"),
         [this] { model_.alignSelection(Edge::HorizontalCentre); });
    item("alignVerticalCentreAction", QStringLiteral("垂直居中对齐"),
         [this] { model_.alignSelection(Edge::VerticalCentre); });
    menu->addSeparator();
    menu->addAction(action("sameWidthAction"));
    menu->addAction(action("sameHeightAction"));
    item("distributeAcrossAction", QStringLiteral("水平均匀分布"),
         [this] { model_.distributeSelection(Qt::Horizontal); });
    item("distributeDownAction", QStringLiteral("垂直均匀分布"),
         [this] { model_.distributeSelection(Qt::Vertical); });
    menu->addSeparator();
    // Ctrl+] brings the selection to the front and Ctrl+[ sends it to the back.
    item(
        "bringToFrontAction", QStringLiteral("移到最前"),
        [this] { model_.bringSelectionToFront(); }, QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    item(
        "sendToBackAction", QStringLiteral("移到最后"), [this] { model_.sendSelectionToBack(); },
        QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    menu->addSeparator();
    item("bringBackAction", QStringLiteral("把纸外的对象移回纸内"), [this] { bringBack(); });
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("arrangeButton"));
    button->setText(QStringLiteral("排列"));
    button->setToolTip(QStringLiteral("对齐、分布、前后次序"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(button);
}

// Adding offers the kinds the page lacks; removing takes the band chosen in the band box.
QMenu* LayoutDesigner::buildBandMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("bandMenu"));
    // Indexed by int(kind), so the order of these names must follow ReportBand::Kind's values.
    // This gives object names such as "addDetailBandAction".
    const QStringList names = {QStringLiteral("PageHeader"), QStringLiteral("ColumnHeader"),
                               QStringLiteral("Detail"),     QStringLiteral("Summary"),
                               QStringLiteral("PageFooter"), QStringLiteral("ColumnFooter")};
    QList<QAction*> adds;
    for (ReportBand::Kind kind : BandEditing::kinds()) {
        QAction* action =
            menu->addAction(QStringLiteral("添加%1带区").arg(BandEditing::caption(kind)));
        action->setObjectName(QStringLiteral("add%1BandAction").arg(names.at(int(kind))));
        connect(action, &QAction::triggered, this, [this, kind] { addBand(kind); });
        adds.append(action);
    }
    menu->addSeparator();
    QAction* remove = menu->addAction(QStringLiteral("删除带区..."));
    remove->setObjectName(QStringLiteral("removeBandAction"));
    connect(remove, &QAction::triggered, this, [this] { removeBand(bands_->currentBand()); });
    // Rechecked each time the menu opens. adds[i] belongs to kinds().at(i) because both come from
    // the same sequence. An add action is disabled when the page already has that kind, and
    // removal is disabled while no band is current (-1).
    connect(menu, &QMenu::aboutToShow, this, [this, adds, remove] {
        for (int i = 0; i < adds.size(); ++i)
            adds[i]->setEnabled(!BandEditing::has(model_.page(), BandEditing::kinds().at(i)));
        const int band = bands_->currentBand();
        remove->setEnabled(band >= 0);
        remove->setText(band >= 0 ? QStringLiteral("删除%1带区...")
                                        .arg(BandEditing::caption(model_.page().bands[band].kind))
                                  : QStringLiteral("删除带区..."));
    });
    return menu;
}

// Does nothing when the page already has that kind. When the model finds no room below, a message
// explains why and nothing changes. On success, the new band becomes the current band in the
// panel, found by its kind.
void LayoutDesigner::addBand(ReportBand::Kind kind) {
    if (BandEditing::has(model_.page(), kind))
        return;
    if (!model_.addBand(kind)) {
        QMessageBox::information(
            this, QStringLiteral("信息"),
            QStringLiteral("页面下部已没有空间添加%1带区（它下面的带区和对象要一同下移）。"
                           "请先减小其他带区的高度或把对象上移。")
                .arg(BandEditing::caption(kind)));
        return;
    }
    for (int i = 0; i < model_.page().bands.size(); ++i)
        if (model_.page().bands[i].kind == kind)
            bands_->setCurrentBand(i);
}

// Out-of-range indices, including -1, are ignored. A band holding objects needs confirmation
// first, and the question names up to six of them: with 8 objects it lists the first six followed
// by "等".
void LayoutDesigner::removeBand(int band) {
    if (band < 0 || band >= model_.page().bands.size())
        return;
    const QString caption = BandEditing::caption(model_.page().bands[band].kind);
    const QList<int> held = BandEditing::objectsOf(model_.page(), band);
    if (!held.isEmpty()) {
        QStringList names;
        for (int i : held)
            names << model_.caption(i);
        const QString shown = names.size() > 6
                                  ? QStringLiteral("%1 等").arg(names.mid(0, 6).join(u'、'))
                                  : names.join(u'、');
        if (!ask_(this, QStringLiteral("%1带区中有 %2 个对象（%3），删除带区会一并删除这些对象。"
                                       "确定删除吗？（可以撤销）")
                            .arg(caption)
                            .arg(held.size())
                            .arg(shown)))
            return;
    }
    model_.removeBand(band);
}

// Shows the item whose data equals the canvas's zoom. If none matches exactly, findData gives -1
// and the box shows its first item.
void LayoutDesigner::setZoom(double zoom) {
    canvas_->setZoom(zoom);
    zoomBox_->setCurrentIndex(std::max(0, zoomBox_->findData(canvas_->zoom())));
    followScroll();
}

// Only the sign of steps counts. The 1e-6 margins make a factor already on a step move by one:
// from 1.0, in gives 1.25 and out gives 0.75; from 1.1, in gives 1.25 and out gives 1.0. The ends
// stay at 8.0 and 0.25. The scroll bars are then set so the layout point that was under
// viewportPoint is under it again.
void LayoutDesigner::zoomAround(int steps, QPointF canvasPoint) {
    // Without a pointer (tool bar, keys) the middle of the visible page stays in place.
    const QPoint viewportPoint = canvasPoint.isNull()
                                     ? scroll_->viewport()->rect().center()
                                     : canvas_->mapTo(scroll_->viewport(), canvasPoint.toPoint());
    const QPoint fixed = canvas_->toLayout(canvas_->mapFrom(scroll_->viewport(), viewportPoint));
    double zoom = canvas_->zoom();
    if (steps > 0) {
        const auto it = std::upper_bound(ZoomSteps.begin(), ZoomSteps.end(), zoom + 1e-6);
        zoom = it == ZoomSteps.end() ? ZoomSteps.last() : *it;
    } else {
        const auto it = std::lower_bound(ZoomSteps.begin(), ZoomSteps.end(), zoom - 1e-6);
        zoom = it == ZoomSteps.begin() ? ZoomSteps.first() : *(it - 1);
    }
    setZoom(zoom);
    const QPointF now = canvas_->toWidget(fixed);
    scroll_->horizontalScrollBar()->setValue(qRound(now.x() - viewportPoint.x()));
    scroll_->verticalScrollBar()->setValue(qRound(now.y() - viewportPoint.y()));
    // Called again because setting a scroll bar to its current value emits no valueChanged signal.
    followScroll();
}

// The paper corner in viewport pixels is the frame width, plus the canvas position (negative once
// scrolled), plus the paper's place on the canvas. The paper's span is its size in millimetres
// times pixels per millimetre: 210 mm at 4 px/mm spans 840 pixels.
void LayoutDesigner::followScroll() {
    // The canvas moves inside the viewport as it scrolls; the rulers start at the viewport.
    const int inset = scroll_->frameWidth();
    const double ppm = canvas_->pixelsPerMm();
    const QPointF at = QPointF(inset + canvas_->x(), inset + canvas_->y());
    // Rulers count from the paper's corner, as every position the designer shows does.
    const QPointF paper = at + canvas_->paperOrigin();
    const QSizeF paperSize = model_.page().paperSizeMm() * ppm;
    horizontalRuler_->setScale(ppm);
    verticalRuler_->setScale(ppm);
    horizontalRuler_->setOrigin(paper.x());
    verticalRuler_->setOrigin(paper.y());
    horizontalRuler_->setPaperSpan(paper.x(), paper.x() + paperSize.width());
    verticalRuler_->setPaperSpan(paper.y(), paper.y() + paperSize.height());
}

// Object and pointer positions are stored relative to the page margins and shown from the paper
// edge. With a left margin of 100, an object at left 250 shows "35.0". Width and height need no
// shift.
void LayoutDesigner::updateStatus(std::optional<QPoint> pointer) {
    const QPoint margin(model_.page().marginLeft, model_.page().marginTop);
    if (pointer)
        pointerLabel_->setText(
            QStringLiteral("位置：%1, %2 mm")
                .arg(mmText(pointer->x() + margin.x()), mmText(pointer->y() + margin.y())));
    const QList<int>& selection = model_.selection();
    // A single selection shows its geometry and any warnings (off the paper, too small); otherwise
    // the line shows how many objects are selected.
    if (selection.size() == 1) {
        const int index = selection.first();
        const ReportObject& o = model_.object(index);
        QString notes;
        if (model_.isOffPaper(index))
            notes += QStringLiteral("  ⚠ 在纸张外");
        if (model_.isTooSmall(index))
            notes += QStringLiteral("  ⚠ 太小，打印不出内容");
        selectionLabel_->setText(QStringLiteral("%1：左 %2  上 %3  宽 %4  高 %5 mm（%6）%7")
                                     .arg(model_.caption(index), mmText(o.left + margin.x()),
                                          mmText(o.top + margin.y()), mmText(o.width),
                                          mmText(o.height), PositionReference, notes));
    } else {
        selectionLabel_->setText(selection.isEmpty()
                                     ? QStringLiteral("未选择对象")
                                     : QStringLiteral("已选 %1 个对象").arg(selection.size()));
    }
}

void LayoutDesigner::addObjectOfKind(ReportObject::Kind kind) {
    addPlaced(newObject(kind));
}

// The object goes where the user clicks next on the page, or over the box dragged out there.
void LayoutDesigner::addPlaced(ReportObject object) {
    canvas_->startPlacing(object);
    selectionLabel_->setText(
        QStringLiteral("在页面上单击放置%1，或拖出它的大小（Esc 取消）").arg(object.name));
}

// The file filter lists every format QImageReader can read, e.g. "*.png *.jpg". A cancelled dialog
// returns an empty path and adds nothing. A file that cannot be opened throws a DbError naming the
// file, which this method does not catch. The bytes are stored as read.
void LayoutDesigner::addPicture() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                     QStringLiteral("图片 (%1)").arg(patterns.join(u' ')));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法打开图片文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    ReportObject picture = newObject(ReportObject::Kind::Picture);
    picture.imageData = file.readAll();
    addPlaced(picture);
}

// The dialog edits its own copy of the page. Only on acceptance does changePage apply
// takeSettingsOf to the model's page, as one change under the given caption.
void LayoutDesigner::editPageSettings() {
    PageSettingsDialog dialog(model_.page(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ReportPage edited = dialog.page();
    model_.changePage(QStringLiteral("页面设置"),
                      [&](ReportPage& page) { page.takeSettingsOf(edited); });
}

// Returns true without asking when no invoice field is among the selection. Otherwise it asks,
// naming up to six fields: with 9 it shows six names, then "等 9 个". The action word is put into
// the question twice.
bool LayoutDesigner::mayRemoveSelection(const QString& action) {
    const QStringList fields = model_.invoiceFieldsAmong(model_.selection());
    if (fields.isEmpty())
        return true;
    const QString shown =
        fields.size() > 6
            ? QStringLiteral("%1 等 %2 个").arg(fields.mid(0, 6).join(u'、')).arg(fields.size())
            : fields.join(u'、');
    return ask_(this, QStringLiteral("所选对象中有发票字段 %1，%2后发票的这些内容将不再打印。"
                                     "确定%2吗？")
                          .arg(shown, action));
}

// An empty selection does nothing, and no question is asked.
void LayoutDesigner::deleteSelection() {
    if (!model_.selection().isEmpty() && mayRemoveSelection(QStringLiteral("删除")))
        model_.deleteSelection();
}

// Wraps the objects in a one-page layout, so LayoutXml writes the clipboard and reads it back in
// paste. The object names also go on the clipboard as plain text. Resetting pasteCount_ makes the
// first paste after a copy land 2 mm from the originals.
void LayoutDesigner::copySelection() {
    const QList<ReportObject> objects = model_.copySelection();
    if (objects.isEmpty())
        return;
    ReportLayout copied;
    copied.pages = {ReportPage()};
    copied.pages.first().objects = objects;
    auto* data = new QMimeData;
    data->setData(ClipboardFormat, LayoutXml::write(copied));
    QStringList names;
    for (const ReportObject& o : objects)
        names << o.name;
    data->setText(names.join(u'\n'));
    QApplication::clipboard()->setMimeData(data);
    pasteCount_ = 0;
}

// Asks before copying, so refusing leaves the clipboard as it was. The deletion is recorded under
// the cut caption.
void LayoutDesigner::cutSelection() {
    if (model_.selection().isEmpty() || !mayRemoveSelection(QStringLiteral("剪切")))
        return;
    copySelection();
    model_.deleteSelection(QStringLiteral("剪切"));
}

// A clipboard without the layout format, or a layout with no pages, pastes nothing and leaves the
// count as it is. Each successful paste moves 2 mm further from the originals. A read error shows
// as a warning rather than leaving the slot.
void LayoutDesigner::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(ClipboardFormat))
        return;
    try {
        const ReportLayout copied =
            LayoutXml::read(data->data(ClipboardFormat), QStringLiteral("剪贴板"));
        if (copied.pages.isEmpty())
            return;
        ++pasteCount_;
        model_.paste(copied.pages.first().objects, QPoint(PasteOffset, PasteOffset) * pasteCount_);
    } catch (const DbError& error) {
        QMessageBox::warning(this, QStringLiteral("信息"), error.message());
    }
}

void LayoutDesigner::updateTitle() {
    // Only the file's name is shown, without its folder; " *" marks unsaved changes.
    const QString file = QFileInfo(model_.layout().fileName).fileName();
    setWindowTitle(QStringLiteral("版式设计 - %1%2")
                       .arg(file, model_.isModified() ? QStringLiteral(" *") : QString()));
}

// Typing not yet left (in place on the page or in the text box) belongs to what is saved.
void LayoutDesigner::commitTyping() {
    canvas_->commitInPlace();
    panel_->commitText();
}

// Commits typing first, so it is saved. Returns false after a warning when the model's save throws
// DbError, so readyToClose keeps the window open.
bool LayoutDesigner::save() {
    commitTyping();
    try {
        model_.save();
        return true;
    } catch (const DbError& error) {
        QMessageBox::warning(this, QStringLiteral("信息"), error.message());
        return false;
    }
}

// An unmodified layout closes without a question. Yes closes only if saving succeeds, No closes
// without saving, and any other answer keeps the dialog open.
bool LayoutDesigner::readyToClose() {
    commitTyping();
    if (!model_.isModified())
        return true;
    switch (askSave_(this)) {
    case QMessageBox::Yes:
        return save();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// Escape (through QDialog's key handling) and the close action both come here, so neither can drop
// unsaved changes without the question.
void LayoutDesigner::reject() {
    if (readyToClose())
        QDialog::reject();
}
