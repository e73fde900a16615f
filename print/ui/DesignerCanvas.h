#pragma once

#include "LayoutEditModel.h"
#include "RenderedPage.h"

#include <QWidget>
#include <optional>

class QPlainTextEdit;
class QRubberBand;

// The designer's page: every object drawn as it prints (hidden and non-printing ones faded),
// a millimetre grid, the margin, the bands of a banded report, and the selection with its
// handles. Mouse and keys turn into edits of the model: click, Shift/Ctrl-click and rubber band
// select (hidden and locked objects are passed over); dragging moves, snapped to the grid and to
// the edges and centres of other objects (with guide lines showing which), or (by a handle)
// resizes; dragging a band's lower edge sets its height (what is below follows); arrow keys move
// by 0.1 mm (1 mm with Shift), a run of them one undo step. A new object is placed where the
// user clicks or over the box dragged out. Double-clicking a text edits it in place (Ctrl+Enter
// or leaving the box keeps it, Esc drops it). Delete, the context menu and Ctrl+wheel are handed
// to the designer, which asks before deleting invoice fields and zooms around the pointer.
class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int Border = 16; // pixels around the paper

    explicit DesignerCanvas(LayoutEditModel* model, QWidget* parent = nullptr);

    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // Grid spacing in tenths of a millimetre; snapping moves and resizes to it when on.
    int gridStep() const { return gridStep_; }
    void setGridStep(int tenths);
    bool snapsToGrid() const { return snap_; }
    void setSnapToGrid(bool on);
    // The next press on the paper places a copy of `prototype` (Esc cancels).
    void startPlacing(const ReportObject& prototype);
    void cancelPlacing();
    bool isPlacing() const { return placing_.has_value(); }
    // A text edited in place over its box; the typed text is one edit.
    void editInPlace(int index);
    // Keeps what is being typed in place, as leaving the editor would.
    void commitInPlace() { finishInPlace(true); }
    QPlainTextEdit* inPlaceEditor() const { return inPlace_; }

    double pixelsPerMm() const;
    // Widget pixels of the paper's top-left corner.
    QPointF paperOrigin() const { return QPointF(Border, Border); }
    // Object coordinates (tenths from the margin corner) of a widget point, and back.
    QPoint toLayout(QPointF widgetPoint) const;
    QPointF toWidget(QPoint layoutPoint) const;

    QSize sizeHint() const override;

signals:
    void viewChanged(); // zoom or size changed: rulers follow
    void deleteRequested();
    // Ctrl+wheel: steps > 0 zoom in, around the given canvas point.
    void zoomRequested(int steps, QPointF at);
    // Where the pointer is, in object coordinates (millimetre tenths from the margin corner).
    void pointerMoved(QPoint layoutPoint);
    // A press on a band's stripe or its lower edge: the band the user is working on.
    void bandPicked(int band);
    // While a band's lower edge is dragged: the height it would get (tenths of a mm).
    void bandDragged(int band, int height);
    void placingFinished();
    void contextMenuRequested(QPoint globalPos);
    // A double click on a text.
    void textEditRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Band, BandEdge, Place };

    void rebuildPictures();
    void updateSize();
    void paintGrid(QPainter& p) const;
    void paintBands(QPainter& p) const;
    void paintObjects(QPainter& p) const;
    void paintSelection(QPainter& p) const;
    QRectF widgetRect(const QRect& layoutRect) const;
    QList<std::pair<LayoutEditModel::Handle, QPointF>> handlesOf(int index) const;
    std::optional<LayoutEditModel::Handle> handleAt(QPointF widgetPoint) const;
    int bandEdgeAt(QPointF widgetPoint) const;
    QPoint snappedMove(QPoint delta);
    QRect snappedResize(QPoint delta);
    QList<QRect> unselectedBounds() const;
    int snapTolerance() const;
    void paintGuides(QPainter& p) const;
    int hitAt(QPointF widgetPoint) const;
    void finishInPlace(bool keep);
    QPointF marginMm() const;

    LayoutEditModel* model_;
    QList<RenderedPage> pictures_; // one per object, drawn at full visibility
    double zoom_ = 1.0;
    int gridStep_ = 10;
    bool snap_ = true;

    Drag drag_ = Drag::None;
    QPoint pressLayout_;
    QPointF pressWidget_;
    QPoint moveDelta_;
    LayoutEditModel::Handle handle_ = LayoutEditModel::Handle::BottomRight;
    QRect resizeGeometry_;
    int bandEdge_ = -1;                  // the band whose lower edge is dragged
    std::optional<ReportPage> bandDrag_; // the page as the drag would leave it
    QRubberBand* band_ = nullptr;
    std::optional<ReportObject> placing_;
    QList<int> guidesX_; // object coordinates of the guide lines of the running drag
    QList<int> guidesY_;
    QPlainTextEdit* inPlace_ = nullptr;
    int inPlaceIndex_ = -1;
};
