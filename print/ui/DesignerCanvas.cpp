/*
 * Draws the model's current page at a zoom and turns mouse, key and wheel input into model edits.
 * Layout points are tenths of a millimetre measured from the margin corner; toLayout and toWidget
 * convert through paperOrigin and pixelsPerMm. While a drag lasts it is only a preview
 * (moveDelta_, resizeGeometry_, bandDrag_) painted over unchanged model objects, and the release
 * commits it with one model call. Each object is rendered once per model change into pictures_,
 * and text can be edited in place in a QPlainTextEdit.
 */
#include "DesignerCanvas.h"

#include "BandEditing.h"
#include "ObjectSnap.h"
#include "PagePainter.h"
#include "ReportRenderer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRubberBand>
#include <QWheelEvent>

namespace {

constexpr double HandleSize = 6;
// How close to an object, in pixels, a click still hits it.
constexpr int ClickSlackPixels = 3;
constexpr double BandEdgePixels = 3; // how near the pointer must be to take a band's lower edge
constexpr double SnapPixels = 4;     // how near another object's edge a dragged edge snaps to it
constexpr double ClickPixels = 4;    // a shorter drag while placing is a click

bool addsToSelection(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

DesignerCanvas::DesignerCanvas(LayoutEditModel* model, QWidget* parent)
    : QWidget(parent), model_(model), band_(new QRubberBand(QRubberBand::Rectangle, this)) {
    setObjectName(QStringLiteral("designerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Any model change re-renders the pictures, resizes the widget and repaints.
    connect(model_, &LayoutEditModel::changed, this, [this] {
        rebuildPictures();
        updateSize();
        update();
    });
    // A selection change only needs a repaint.
    connect(model_, &LayoutEditModel::selectionChanged, this, qOverload<>(&QWidget::update));
    rebuildPictures();
    updateSize();
}

void DesignerCanvas::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.25, 8.0);
    updateSize();
    update();
}

void DesignerCanvas::setGridStep(int tenths) {
    // At least one tenth, so the paint loop and snapping never use a zero step.
    gridStep_ = std::max(1, tenths);
    update();
}

void DesignerCanvas::setSnapToGrid(bool on) {
    snap_ = on;
}

double DesignerCanvas::pixelsPerMm() const {
    // At 96 dpi and zoom 1 this is about 3.78 px per millimetre.
    return logicalDpiX() / 25.4 * zoom_;
}

QPointF DesignerCanvas::marginMm() const {
    const ReportPage& page = model_->page();
    return QPointF(page.marginLeft / 10.0, page.marginTop / 10.0);
}

QPoint DesignerCanvas::toLayout(QPointF widgetPoint) const {
    // Example: a point 56.7 px right of the paper's edge at 3.78 px/mm is 15 mm, and with a 10 mm
    // left margin it gives 50 tenths.
    const QPointF mm = (widgetPoint - paperOrigin()) / pixelsPerMm() - marginMm();
    return QPoint(qRound(mm.x() * 10), qRound(mm.y() * 10));
}

QPointF DesignerCanvas::toWidget(QPoint layoutPoint) const {
    return paperOrigin() + (QPointF(layoutPoint) / 10.0 + marginMm()) * pixelsPerMm();
}

QRectF DesignerCanvas::widgetRect(const QRect& layoutRect) const {
    const QPointF topLeft = toWidget(layoutRect.topLeft());
    return QRectF(topLeft, QSizeF(layoutRect.width(), layoutRect.height()) / 10.0 * pixelsPerMm());
}

QSize DesignerCanvas::sizeHint() const {
    const QSizeF paper = model_->page().paperSizeMm() * pixelsPerMm();
    // The paper plus Border pixels on each side.
    return QSize(qCeil(paper.width()) + 2 * Border, qCeil(paper.height()) + 2 * Border);
}

void DesignerCanvas::updateSize() {
    resize(sizeHint());
    emit viewChanged();
}

// pictures_ holds one rendering per object, in object order, so index i in pictures_ matches
// object i. visible and printable are forced on so hidden objects are still drawn; paintObjects
// dims them.
void DesignerCanvas::rebuildPictures() {
    pictures_.clear();
    ReportPage single = model_->page();
    for (const ReportObject& object : model_->page().objects) {
        ReportObject shown = object;
        shown.visible = true;
        shown.printable = true;
        single.objects = {shown};
        pictures_.append(ReportRenderer::renderPage(single));
    }
}

// Painting

void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    const QSizeF paper = model_->page().paperSizeMm() * pixelsPerMm();
    p.fillRect(QRectF(paperOrigin(), paper), Qt::white);
    // Drawn bottom to top: grid, bands, objects, then selection and guides over them.
    paintGrid(p);
    paintBands(p);
    paintObjects(p);
    paintSelection(p);
    paintGuides(p);
}

// The snap guides of the current drag, as layout coordinates.
void DesignerCanvas::paintGuides(QPainter& p) const {
    const QRectF paper(paperOrigin(), model_->page().paperSizeMm() * pixelsPerMm());
    p.setPen(QPen(QColor(230, 0, 140), 0, Qt::DashLine));
    for (int x : guidesX_) {
        const double at = toWidget(QPoint(x, 0)).x();
        p.drawLine(QPointF(at, paper.top()), QPointF(at, paper.bottom()));
    }
    for (int y : guidesY_) {
        const double at = toWidget(QPoint(0, y)).y();
        p.drawLine(QPointF(paper.left(), at), QPointF(paper.right(), at));
    }
}

void DesignerCanvas::paintGrid(QPainter& p) const {
    // A grid too fine to see at this zoom is drawn at five times its spacing.
    double step = gridStep_ / 10.0 * pixelsPerMm();
    // For example a 1 mm step at 3.78 px/mm is 3.78 px, under 6, so it becomes 18.9 px, a line
    // every 5 mm.
    while (step < 6)
        step *= 5;
    const QRectF paper(paperOrigin(), model_->page().paperSizeMm() * pixelsPerMm());
    const QPointF origin = toWidget(QPoint(0, 0));
    p.save();
    p.setClipRect(paper);
    p.setPen(QPen(QColor(225, 230, 240), 0));
    // The start is stepped back from the margin corner to the paper's left edge, so lines pass
    // through layout 0 and also cover the margin.
    for (double x = origin.x() - std::floor((origin.x() - paper.left()) / step) * step;
         x <= paper.right(); x += step)
        p.drawLine(QPointF(x, paper.top()), QPointF(x, paper.bottom()));
    for (double y = origin.y() - std::floor((origin.y() - paper.top()) / step) * step;
         y <= paper.bottom(); y += step)
        p.drawLine(QPointF(paper.left(), y), QPointF(paper.right(), y));
    const ReportPage& page = model_->page();
    // The printable area in layout coordinates, drawn dashed.
    const QRect margins(0, 0, page.paperWidth - page.marginLeft - page.marginRight,
                        page.paperHeight - page.marginTop - page.marginBottom);
    p.setPen(QPen(QColor(150, 150, 200), 0, Qt::DashLine));
    p.drawRect(widgetRect(margins));
    p.restore();
}

// Each band as a tinted stripe across the printable width, named in the margin, so the user
// sees which objects repeat per row and which print once per page.
void DesignerCanvas::paintBands(QPainter& p) const {
    // During a band-edge drag the preview page is drawn in place of the model's page.
    const ReportPage& page = bandDrag_ ? *bandDrag_ : model_->page();
    const int width = page.paperWidth - page.marginLeft - page.marginRight;
    QFont font = p.font();
    font.setPixelSize(11);
    p.save();
    p.setFont(font);
    for (int i = 0; i < page.bands.size(); ++i) {
        const ReportBand& band = page.bands[i];
        const QRectF stripe = widgetRect(QRect(0, band.top, width, band.height));
        const bool detail = band.kind == ReportBand::Kind::Detail;
        p.fillRect(stripe, detail ? QColor(255, 245, 220) : QColor(232, 240, 252));
        // The edge being dragged is drawn solid.
        if (drag_ == Drag::BandEdge && i == bandEdge_)
            p.setPen(QPen(QColor(0, 90, 220), 0));
        else
            p.setPen(QPen(QColor(120, 140, 180), 0, Qt::DashLine));
        p.drawLine(stripe.bottomLeft(), stripe.bottomRight());
        p.setPen(QColor(90, 110, 150));
        // In the left margin, so it never covers the band's own objects.
        const QRectF label(paperOrigin().x(), stripe.top(), stripe.left() - paperOrigin().x() - 3,
                           stripe.height());
        p.drawText(label, Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap,
                   BandEditing::caption(band.kind));
    }
    p.restore();
}

void DesignerCanvas::paintObjects(QPainter& p) const {
    const QList<int>& selection = model_->selection();
    for (int i = 0; i < pictures_.size(); ++i) {
        const ReportObject& object = model_->object(i);
        QPointF offsetMm;
        // Move and band-edge previews shift each object's picture by an offset in millimetres, not
        // by re-rendering.
        if (drag_ == Drag::Move && selection.contains(i))
            offsetMm = QPointF(moveDelta_) / 10.0;
        if (bandDrag_) // band edits never add or take objects while the edge is dragged
            offsetMm = QPointF(0, (bandDrag_->objects.at(i).top - object.top) / 10.0);
        p.save();
        // Objects that will not print are drawn faint.
        p.setOpacity(object.isPrinted() ? 1.0 : 0.35);
        p.translate(paperOrigin());
        p.scale(zoom_, zoom_);
        PagePainter::paint(p, pictures_.at(i), offsetMm);
        p.restore();
        p.setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
        p.drawRect(
            widgetRect(LayoutEditModel::boundsOf(object)).translated(offsetMm * pixelsPerMm()));
    }
}

void DesignerCanvas::paintSelection(QPainter& p) const {
    p.setPen(QPen(QColor(0, 90, 220), 0));
    for (int i : model_->selection()) {
        QRect box = LayoutEditModel::boundsOf(model_->object(i));
        if (drag_ == Drag::Move)
            box.translate(moveDelta_);
        if (drag_ == Drag::Resize)
            box = LayoutEditModel::normalized(resizeGeometry_);
        if (bandDrag_)
            box.translate(0, bandDrag_->objects.at(i).top - model_->object(i).top);
        p.drawRect(widgetRect(box));
    }
    // Handles appear only when the canvas is idle and exactly one object is chosen.
    if (drag_ != Drag::None || model_->selection().size() != 1)
        return;
    p.setBrush(Qt::white);
    for (const auto& [handle, at] : handlesOf(model_->selection().first()))
        p.drawRect(
            QRectF(at - QPointF(HandleSize / 2, HandleSize / 2), QSizeF(HandleSize, HandleSize)));
    p.setBrush(Qt::NoBrush);
}

QList<std::pair<LayoutEditModel::Handle, QPointF>> DesignerCanvas::handlesOf(int index) const {
    using H = LayoutEditModel::Handle;
    const ReportObject& object = model_->object(index);
    const QRectF r = widgetRect(LayoutEditModel::geometryOf(object));
    // A line is pulled at its two ends.
    if (object.kind == ReportObject::Kind::Line)
        return {{H::TopLeft, r.topLeft()},
                {H::BottomRight, r.topLeft() + QPointF(r.width(), r.height())}};
    const QPointF c = r.center();
    return {{H::TopLeft, r.topLeft()},         {H::Top, QPointF(c.x(), r.top())},
            {H::TopRight, r.topRight()},       {H::Right, QPointF(r.right(), c.y())},
            {H::BottomRight, r.bottomRight()}, {H::Bottom, QPointF(c.x(), r.bottom())},
            {H::BottomLeft, r.bottomLeft()},   {H::Left, QPointF(r.left(), c.y())}};
}

std::optional<LayoutEditModel::Handle> DesignerCanvas::handleAt(QPointF widgetPoint) const {
    if (model_->selection().size() != 1)
        return std::nullopt;
    for (const auto& [handle, at] : handlesOf(model_->selection().first()))
        if (std::abs(widgetPoint.x() - at.x()) <= HandleSize &&
            std::abs(widgetPoint.y() - at.y()) <= HandleSize)
            return handle;
    return std::nullopt;
}

// The band whose lower edge is nearest the point within a few pixels, across the whole paper.
int DesignerCanvas::bandEdgeAt(QPointF widgetPoint) const {
    const ReportPage& page = model_->page();
    const QRectF paper(paperOrigin(), page.paperSizeMm() * pixelsPerMm());
    // The band edges are taken only over the paper's width.
    if (widgetPoint.x() < paper.left() || widgetPoint.x() > paper.right())
        return -1;
    int nearest = -1;
    double distance = BandEdgePixels;
    for (int i = 0; i < page.bands.size(); ++i) {
        const ReportBand& band = page.bands[i];
        const double d =
            std::abs(toWidget(QPoint(0, band.top + band.height)).y() - widgetPoint.y());
        // The comparison is <=, so of two edges at equal distance the later band wins.
        if (d <= distance) {
            nearest = i;
            distance = d;
        }
    }
    return nearest;
}

// Mouse and keys

// The first selected object lands on the grid, the others keep their distance to it; an edge or
// centre near another object's snaps to it instead, and the move stays on the paper.
QPoint DesignerCanvas::snappedMove(QPoint delta) {
    guidesX_.clear();
    guidesY_.clear();
    const QList<int>& selection = model_->selection();
    if (selection.isEmpty())
        return delta;
    const ReportObject& reference = model_->object(selection.first());
    // The delta becomes the one that puts the first selected object's left and top on snapped
    // positions.
    if (snap_)
        delta =
            QPoint(LayoutEditModel::snapped(reference.left + delta.x(), gridStep_) - reference.left,
                   LayoutEditModel::snapped(reference.top + delta.y(), gridStep_) - reference.top);
    // The snap test runs on the union of all selected bounds, so any edge of the group can snap.
    QRect moving = LayoutEditModel::boundsOf(reference);
    for (int i : selection)
        moving = moving.united(LayoutEditModel::boundsOf(model_->object(i)));
    const ObjectSnap snap =
        ObjectSnap::find(moving.translated(delta), unselectedBounds(), snapTolerance());
    // Only along the way the object goes: a drag across keeps its height on the page.
    QPoint correction;
    if (delta.x() != 0) {
        correction.setX(snap.correction.x());
        guidesX_ = snap.verticals;
    }
    if (delta.y() != 0) {
        correction.setY(snap.correction.y());
        guidesY_ = snap.horizontals;
    }
    // keptOnPaper limits the delta so that the whole group stays inside the paper area.
    return LayoutEditModel::keptOnPaper(moving, delta + correction,
                                        LayoutEditModel::paperArea(model_->page()));
}

// The dragged edge lands on the grid, or near another object's edge or centre on that, as in a
// move; an edge the handle does not drag stays where it is.
QRect DesignerCanvas::snappedResize(QPoint delta) {
    guidesX_.clear();
    guidesY_.clear();
    const ReportObject& object = model_->object(model_->selection().first());
    const QRect geometry = LayoutEditModel::geometryOf(object);
    // The delta is snapped rather than the edge, so the edge moves in whole grid steps from where
    // it was.
    if (snap_)
        delta = QPoint(LayoutEditModel::snapped(delta.x(), gridStep_),
                       LayoutEditModel::snapped(delta.y(), gridStep_));
    const LayoutEditModel::DraggedEdges dragged = LayoutEditModel::draggedBy(handle_);
    // The position of the dragged corner or edge. The zero-size rectangle below lets only that
    // point snap; a coordinate the handle does not drag has its correction dropped.
    const QPoint corner(geometry.x() + (dragged.right ? geometry.width() : 0) + delta.x(),
                        geometry.y() + (dragged.bottom ? geometry.height() : 0) + delta.y());
    const ObjectSnap snap =
        ObjectSnap::find(QRect(corner, QSize(0, 0)), unselectedBounds(), snapTolerance());
    QPoint correction;
    if (dragged.left || dragged.right) {
        correction.setX(snap.correction.x());
        guidesX_ = snap.verticals;
    }
    if (dragged.top || dragged.bottom) {
        correction.setY(snap.correction.y());
        guidesY_ = snap.horizontals;
    }
    return LayoutEditModel::resized(geometry, handle_, delta + correction,
                                    object.kind == ReportObject::Kind::Line, 1);
}

// What a dragged object snaps to: the objects not dragged that the mouse can take.
QList<QRect> DesignerCanvas::unselectedBounds() const {
    QList<QRect> others;
    for (int i = 0; i < model_->objectCount(); ++i)
        if (!model_->selection().contains(i) && LayoutEditModel::takesMouse(model_->object(i)))
            others.append(LayoutEditModel::boundsOf(model_->object(i)));
    return others;
}

int DesignerCanvas::snapTolerance() const {
    // At 3.78 px/mm, 4 px is about 1.06 mm, giving 11 tenths.
    return qRound(SnapPixels / pixelsPerMm() * 10);
}

int DesignerCanvas::hitAt(QPointF widgetPoint) const {
    const int slack = qRound(ClickSlackPixels / pixelsPerMm() * 10);
    return model_->objectAt(toLayout(widgetPoint), slack);
}

void DesignerCanvas::startPlacing(const ReportObject& prototype) {
    // An open in-place edit is kept before placing starts.
    finishInPlace(true);
    placing_ = prototype;
    setCursor(Qt::CrossCursor);
    setFocus();
}

void DesignerCanvas::cancelPlacing() {
    if (!placing_)
        return;
    placing_.reset();
    // A rubber band already started for placing is dropped too.
    if (drag_ == Drag::Place) {
        drag_ = Drag::None;
        band_->hide();
    }
    unsetCursor();
    emit placingFinished();
}

// A press is tested in order: placing, a handle of the single selection, a band edge, then an
// object or empty paper. The first that matches decides the drag.
void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    finishInPlace(true);
    setFocus();
    // Ends the arrow-key run, so later nudges start a new undo step.
    model_->endNudgeRun();
    pressWidget_ = event->position();
    pressLayout_ = toLayout(event->position());
    moveDelta_ = {};
    if (placing_) {
        drag_ = Drag::Place;
        band_->setGeometry(QRect(event->position().toPoint(), QSize()));
        band_->show();
        return;
    }
    if (const auto handle = handleAt(event->position())) {
        drag_ = Drag::Resize;
        handle_ = *handle;
        resizeGeometry_ = LayoutEditModel::geometryOf(model_->object(model_->selection().first()));
        return;
    }
    if (const int edge = bandEdgeAt(event->position()); edge >= 0) {
        drag_ = Drag::BandEdge;
        bandEdge_ = edge;
        // A copy of the page that the edge drag reshapes as a preview.
        bandDrag_ = model_->page();
        emit bandPicked(edge);
        return;
    }
    // The band under the press is picked even when the press goes on to select an object.
    if (const int band = BandEditing::bandAt(model_->page(), pressLayout_.y()); band >= 0)
        emit bandPicked(band);
    const int hit = hitAt(event->position());
    if (hit < 0) {
        // A plain press on empty paper clears the selection and starts a rubber band; with Shift
        // or Ctrl the selection is kept and the band adds to it.
        if (!addsToSelection(event->modifiers()))
            model_->clearSelection();
        drag_ = Drag::Band;
        band_->setGeometry(QRect(event->position().toPoint(), QSize()));
        band_->show();
        return;
    }
    if (addsToSelection(event->modifiers())) {
        model_->toggleSelected(hit);
        drag_ = Drag::None;
        return;
    }
    // A press inside the existing selection keeps it, so all of it moves.
    if (!model_->selection().contains(hit))
        model_->selectOnly(hit);
    drag_ = Drag::Move;
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit pointerMoved(toLayout(event->position()));
    // delta is in tenths since the press.
    const QPoint delta = toLayout(event->position()) - pressLayout_;
    switch (drag_) {
    case Drag::None:
        if (bandEdgeAt(event->position()) >= 0)
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    case Drag::Move:
        moveDelta_ = snappedMove(delta);
        break;
    case Drag::Resize:
        resizeGeometry_ = snappedResize(delta);
        break;
    case Drag::Band:
    case Drag::Place:
        band_->setGeometry(QRectF(pressWidget_, event->position()).normalized().toRect());
        break;
    case Drag::BandEdge: {
        // The height is taken from the model, not the preview, so wanted is always measured from
        // the press.
        const int start = model_->page().bands[bandEdge_].height;
        const int wanted =
            start + (snap_ ? LayoutEditModel::snapped(delta.y(), gridStep_) : delta.y());
        bandDrag_ = BandEditing::resized(model_->page(), bandEdge_, wanted);
        // Sends the height BandEditing allowed, which can differ from wanted.
        emit bandDragged(bandEdge_, bandDrag_->bands[bandEdge_].height);
        break;
    }
    }
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Drag finished = drag_;
    // Cleared before the model is changed, so the repaint that follows draws no preview.
    drag_ = Drag::None;
    switch (finished) {
    case Drag::None:
        break;
    case Drag::Move:
        // A press with no movement leaves the model alone and adds no undo step.
        if (!moveDelta_.isNull())
            model_->moveSelection(moveDelta_.x(), moveDelta_.y());
        break;
    case Drag::Resize:
        model_->setGeometry(model_->selection().first(), resizeGeometry_);
        break;
    case Drag::BandEdge:
        model_->resizeBand(bandEdge_, bandDrag_->bands[bandEdge_].height);
        bandDrag_.reset();
        break;
    case Drag::Place: {
        band_->hide();
        const QPoint end = toLayout(event->position());
        const auto grid = [this](QPoint p) {
            return snap_ ? QPoint(LayoutEditModel::snapped(p.x(), gridStep_),
                                  LayoutEditModel::snapped(p.y(), gridStep_))
                         : p;
        };
        // A drag shorter than ClickPixels, converted to tenths, counts as a click for placing.
        const ReportObject placed = LayoutEditModel::placed(
            *placing_, grid(pressLayout_), grid(end), LayoutEditModel::paperArea(model_->page()),
            qRound(ClickPixels / pixelsPerMm() * 10));
        // Placing ends after one object.
        placing_.reset();
        unsetCursor();
        model_->addObject(placed);
        emit placingFinished();
        break;
    }
    case Drag::Band: {
        band_->hide();
        const QPoint end = toLayout(event->position());
        // The rectangle from press to release can have negative size; selectTouching receives it
        // as it is.
        model_->selectTouching(
            QRect(pressLayout_, QSize(end.x() - pressLayout_.x(), end.y() - pressLayout_.y())),
            addsToSelection(event->modifiers()));
        break;
    }
    }
    moveDelta_ = {};
    guidesX_.clear();
    guidesY_.clear();
    update();
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || placing_)
        return;
    const int hit = hitAt(event->position());
    if (hit >= 0 && model_->object(hit).kind == ReportObject::Kind::Text) {
        // The first press of the double click has started a move; it is cancelled here.
        drag_ = Drag::None;
        model_->selectOnly(hit);
        emit textEditRequested(hit);
    }
}

void DesignerCanvas::contextMenuEvent(QContextMenuEvent* event) {
    const int hit = hitAt(event->pos());
    // A right click on an unselected object selects only it; on a selected one the selection
    // stays.
    if (hit >= 0 && !model_->selection().contains(hit))
        model_->selectOnly(hit);
    emit contextMenuRequested(event->globalPos());
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
    // One tenth of a millimetre per press, or one millimetre with Shift.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        model_->nudgeSelection(-step, 0);
        break;
    case Qt::Key_Right:
        model_->nudgeSelection(step, 0);
        break;
    case Qt::Key_Up:
        model_->nudgeSelection(0, -step);
        break;
    case Qt::Key_Down:
        model_->nudgeSelection(0, step);
        break;
    case Qt::Key_Delete:
        emit deleteRequested();
        break;
    case Qt::Key_Escape:
        if (placing_)
            cancelPlacing();
        else
            model_->clearSelection();
        break;
    default:
        // Other keys go to QWidget.
        QWidget::keyPressEvent(event);
    }
}

void DesignerCanvas::focusOutEvent(QFocusEvent* event) {
    model_->endNudgeRun();
    QWidget::focusOutEvent(event);
}

void DesignerCanvas::editInPlace(int index) {
    finishInPlace(true);
    const ReportObject& object = model_->object(index);
    inPlaceIndex_ = index;
    inPlace_ = new QPlainTextEdit(this);
    inPlace_->setObjectName(QStringLiteral("inPlaceEditor"));
    QFont font(object.fontFamily);
    // The font follows the zoom, at no less than 6 points.
    font.setPointSizeF(std::max(6.0, object.fontSizePt * zoom_));
    inPlace_->setFont(font);
    inPlace_->setPlainText(object.text());
    // Everything is selected so that typing replaces the text.
    inPlace_->selectAll();
    // Never smaller than a line of text, so a low field is still editable.
    const QRectF box = widgetRect(LayoutEditModel::boundsOf(object));
    const QSize least(80, inPlace_->fontMetrics().height() + 8);
    inPlace_->setGeometry(QRect(box.topLeft().toPoint(), box.size().toSize().expandedTo(least)));
    // The canvas watches the editor's keys and focus in eventFilter.
    inPlace_->installEventFilter(this);
    inPlace_->show();
    inPlace_->setFocus();
}

void DesignerCanvas::finishInPlace(bool keep) {
    if (!inPlace_)
        return;
    QPlainTextEdit* editor = inPlace_;
    // Cleared first: hiding the editor and moving the focus can send events that would call this
    // again, and they now return early.
    inPlace_ = nullptr;
    const int index = inPlaceIndex_;
    inPlaceIndex_ = -1;
    editor->removeEventFilter(this);
    // The index is checked against the current count, and the text is written back as lines only
    // if it changed.
    if (keep && index < model_->objectCount() &&
        editor->toPlainText() != model_->object(index).text())
        model_->setText(index, editor->toPlainText().split(u'\n'));
    editor->hide();
    // deleteLater because this can run inside the editor's own event handling.
    editor->deleteLater();
    setFocus();
}

bool DesignerCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inPlace_) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Escape discards, Ctrl+Enter keeps, and a plain Enter reaches the editor as a line
            // break.
            if (key->key() == Qt::Key_Escape || (enter && key->modifiers() & Qt::ControlModifier)) {
                finishInPlace(key->key() != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Another window or the editor's own menu taking the focus is no end of the typing.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                finishInPlace(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesignerCanvas::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        // Without Ctrl the event is left for the parent.
        event->ignore(); // the scroll area scrolls
        return;
    }
    // Sends only the direction, one step in or out, with the pointer's position.
    emit zoomRequested(event->angleDelta().y() > 0 ? 1 : -1, event->position());
    event->accept();
}
