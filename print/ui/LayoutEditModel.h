#pragma once

#include "ObjectCaption.h"
#include "ReportLayout.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QUndoStack>
#include <functional>

// The editing operations of the layout designer on a ReportLayout, without any widget: the
// selection, and every change as one command on the undo stack. Geometry is in tenths of a
// millimetre from the page's margin corner, as ReportObject keeps it; a rectangle's width or
// height is negative only for lines (which run from the start corner to the end corner).
// Nothing gets lost: a box of no width or height is refused, and moves keep objects on the
// paper. The background picture lies behind everything, locked against the mouse.
class LayoutEditModel : public QObject {
    Q_OBJECT
public:
    enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
    enum class Edge { Left, Right, Top, Bottom, HorizontalCentre, VerticalCentre };
    enum class Dimension { Width, Height };
    enum class Field { Left, Top, Width, Height };

    explicit LayoutEditModel(ReportLayout& layout, QObject* parent = nullptr);

    ReportLayout& layout() { return layout_; }
    int pageIndex() const { return page_; }
    void setPageIndex(int index);
    const ReportPage& page() const { return layout_.pages.at(page_); }
    const ReportObject& object(int index) const { return page().objects.at(index); }
    int objectCount() const { return int(page().objects.size()); }
    QUndoStack* undoStack() { return &undo_; }

    // The selected objects in the order they were picked; the first is the reference for
    // aligning and sizing.
    const QList<int>& selection() const { return selection_; }
    void selectOnly(int index);
    void toggleSelected(int index);
    void setSelection(const QList<int>& indices);
    void clearSelection() { setSelection({}); }
    // Every object the mouse can take whose box touches `area`; added to the selection or
    // replacing it.
    void selectTouching(const QRect& area, bool add);
    // The topmost object the mouse can take whose box (grown by `slack` for thin lines) contains
    // the point, or -1.
    int objectAt(QPoint point, int slack = 0) const;
    // Every object the mouse can take.
    void selectAll();

    // Edits of the selection: each is one undo step; nothing happens with nothing selected or
    // nothing changed.
    // A move that would take objects off the paper stops at its edge (objects already off it
    // may move back).
    void moveSelection(int dx, int dy);
    // An arrow-key move: a run of them is one undo step, until endNudgeRun(), another edit or a
    // change of the selection.
    void nudgeSelection(int dx, int dy);
    void endNudgeRun() { ++nudgeRun_; }
    // False (and nothing changes) for a box of no width or height, or a line of no length.
    bool setGeometry(int index, const QRect& geometry);
    // Typed values: a width or height of 0 or less is refused (false); a typed position that
    // would put an object off the paper is kept to the paper.
    bool setSelectionField(Field field, int value);
    void changeSelection(const QString& description,
                         const std::function<void(ReportObject&)>& change);
    void changeObjects(const QList<int>& indices, const QString& description,
                       const std::function<void(ReportObject&)>& change);
    // Paper, orientation and margins of the current page, as one undo step.
    void changePage(const QString& description, const std::function<void(ReportPage&)>& change);
    // Band edits of the current page (see BandEditing), each one undo step. Adding fails (false)
    // when the page has the kind already or no room for it; a height is kept to what fits.
    bool addBand(ReportBand::Kind kind);
    void removeBand(int band);
    void resizeBand(int band, int height);
    void setBandDataSet(int band, const QString& dataSet);
    void alignSelection(Edge edge);
    // Equal gaps between three or more selected objects, the outermost staying where they are.
    void distributeSelection(Qt::Orientation orientation);
    void bringSelectionToFront();
    void sendSelectionToBack();
    // Objects not wholly on the paper moved just inside it, as one undo step; their count.
    int bringBackOffPaper();
    // Objects not wholly on the paper, and invoice fields whose box is too small to print
    // anything, for the object list to flag.
    bool isOffPaper(int index) const { return !liesOnPaper(object(index), page()); }
    bool isTooSmall(int index) const;
    // A text's content, typed in place, or its styled runs.
    void setText(int index, const QStringList& lines);
    void setRuns(int index, const QList<TextRun>& runs);
    void sizeSelectionAlike(Dimension dimension);
    void deleteSelection(const QString& description = QStringLiteral("删除"));
    // Adds the object on top of the page (named uniquely when its name is taken or empty) and
    // selects it. Returns its index.
    int addObject(ReportObject object);
    // The selected objects in drawing order, as copied to the clipboard.
    QList<ReportObject> copySelection() const;
    // Adds copies on top of the page, moved by `offset` and renamed where their names are taken
    // (a copy never takes the name of an invoice field), and selects them. One undo step.
    void paste(QList<ReportObject> objects, QPoint offset);

    enum class Rename { Done, Unchanged, Empty, Taken };
    // Renames the object unless the name is empty or another object has it (ASCII case ignored).
    Rename rename(int index, const QString& name);
    // The invoice fields (and the background picture) among the given objects, each as
    // "caption（name）".
    QStringList invoiceFieldsAmong(const QList<int>& indices) const;
    static bool isInvoiceField(const QString& name);
    // The Chinese names of the data columns the texts show (a report template's), for captions.
    void setColumnNames(ObjectCaption::ColumnNames names);
    // What the clerk knows the object by (see ObjectCaption), else its internal name.
    QString caption(int index) const;

    bool isModified() const { return !undo_.isClean(); }
    // Writes the layout back to the file it was loaded from. Throws DbError.
    void save();

    // Rules, kept pure for the designer and its tests.
    static QRect geometryOf(const ReportObject& object);
    // The same box with a negative width or height turned around.
    static QRect normalized(const QRect& box);
    // The box an object covers, with a line's negative extent turned around.
    static QRect boundsOf(const ReportObject& object);
    // The box after dragging `handle` by `delta`: only the edges the handle moves change, by the
    // delta rounded to `grid` (so an edge placed to 0.1 mm keeps its offset from the grid).
    // The edges a handle drags.
    struct DraggedEdges {
        bool left = false, right = false, top = false, bottom = false;
    };
    static DraggedEdges draggedBy(Handle handle);
    static QRect resized(const QRect& geometry, Handle handle, QPoint delta, bool isLine,
                         int grid = 1);
    static int snapped(int value, int grid);
    // Whether a mouse click or band may take the object: hidden and locked ones are left alone.
    static bool takesMouse(const ReportObject& object);
    // Where a box of `size` wanted at `wanted` goes so that it lies inside `area` (at the area's
    // top-left corner when it is larger).
    static QPoint placedInside(QPoint wanted, QSize size, const QRect& area);
    // A new object where the user clicked (at its own size) or over the box dragged out from
    // `from` to `to` (a line from the one to the other), kept on the paper. A drag shorter than
    // `click` both ways is a click.
    static ReportObject placed(ReportObject prototype, QPoint from, QPoint to, const QRect& paper,
                               int click);
    // The whole paper in object coordinates.
    static QRect paperArea(const ReportPage& page);
    static bool liesOnPaper(const ReportObject& object, const ReportPage& page);
    // The part of `delta` that keeps `box` on `paper`; a box already off the paper on one side
    // may still move back towards it.
    static QPoint keptOnPaper(const QRect& box, QPoint delta, const QRect& paper);
    static bool hasSize(const ReportObject& object);
    // A text box smaller than one character at the smallest size it can be printed in.
    static bool tooSmallToPrint(const ReportObject& object);
    QString uniqueName(const QString& prefix) const;

signals:
    // Objects of the current page changed (an edit, undo or redo); the page was switched.
    void changed();
    void selectionChanged();

private:
    friend class ChangeObjectsCommand;
    friend class InsertObjectsCommand;
    friend class RemoveObjectsCommand;
    friend class ChangePageCommand;

    // Raw changes for the undo commands.
    void putObjects(int page, const QList<int>& indices, const QList<ReportObject>& objects);
    void insertObjects(int page, const QList<int>& indices, const QList<ReportObject>& objects);
    void removeObjects(int page, const QList<int>& indices);
    void putPage(int page, const ReportPage& content);
    void showPage(int page);

    // The page replaced as a whole (band edits move and take objects), as one undo step.
    void pushPage(const QString& description, const ReportPage& after);
    void pushChange(const QString& description, const QList<ReportObject>& after);
    void pushChange(const QList<int>& indices, const QString& description,
                    const QList<ReportObject>& after, int run = 0);
    QList<ReportObject> movedSelection(int dx, int dy) const;
    QList<ReportObject> objectsAt(const QList<int>& indices) const;
    QList<ReportObject> selectedObjects() const;
    // The page's objects in a new drawing order, the selection following them.
    void reorder(const QList<int>& order, const QString& description);
    void settleBackground();
    bool nameTaken(const QString& name, int except = -1) const;

    ReportLayout& layout_;
    int page_ = 0;
    QList<int> selection_;
    QUndoStack undo_;
    ObjectCaption::ColumnNames columnNames_;
    int nudgeRun_ = 1;
};
