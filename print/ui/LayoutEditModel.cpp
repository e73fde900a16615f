/*
 * Keeps the layout being designed, the page on view, the selected object indices and an undo
 * stack, and turns each user edit into an undo command. An edit builds the new state of the
 * objects or the page from copies, compares it with the present state, and pushes a change, insert
 * or remove command only when something differs. The raw-change methods are what write into the
 * layout: each first switches to the page concerned, then emits changed and resets or sets the
 * selection. The static rules at the end do the geometry: normalising boxes, snapping, keeping
 * boxes on the paper and judging sizes.
 */
#include "LayoutEditModel.h"

#include "BandEditing.h"
#include "ChangeObjectsCommand.h"
#include "ChangePageCommand.h"
#include "DbError.h"
#include "InsertObjectsCommand.h"
#include "InvoiceFieldMap.h"
#include "RemoveObjectsCommand.h"
#include "TextFit.h"

#include <algorithm>

LayoutEditModel::LayoutEditModel(ReportLayout& layout, QObject* parent)
    : QObject(parent), layout_(layout) {
    // A layout with no pages gets one default page, so page() always has a page to return.
    if (layout_.pages.isEmpty())
        layout_.pages.append(ReportPage());
    // Done directly on the layout rather than through the undo stack, so opening the designer
    // leaves nothing to undo.
    settleBackground();
}

// The background picture is a guide to place fields on, never something to pick: it goes behind
// everything and is locked, so a press on it starts a rubber band. Not an edit of the user's.
void LayoutEditModel::settleBackground() {
    // Only the first picture with the background name on each page is settled; the loop breaks
    // after it.
    for (ReportPage& page : layout_.pages) {
        for (int i = 0; i < page.objects.size(); ++i) {
            ReportObject& o = page.objects[i];
            if (o.kind != ReportObject::Kind::Picture ||
                o.name.compare(QLatin1String(InvoiceFieldMap::PictureField), Qt::CaseInsensitive) !=
                    0)
                continue;
            o.locked = true;
            // Index 0 is drawn first and searched last by objectAt, so the picture sits behind
            // every other object.
            page.objects.move(i, 0);
            break;
        }
    }
}

void LayoutEditModel::setPageIndex(int index) {
    // Out-of-range indices and the page already shown are ignored.
    if (index < 0 || index >= layout_.pages.size() || index == page_)
        return;
    showPage(index);
}

void LayoutEditModel::showPage(int page) {
    // The selection is cleared because its indices belong to the previous page.
    if (page == page_)
        return;
    page_ = page;
    selection_.clear();
    emit changed();
    emit selectionChanged();
}

// Selection

void LayoutEditModel::selectOnly(int index) {
    setSelection({index});
}

void LayoutEditModel::toggleSelected(int index) {
    QList<int> indices = selection_;
    // removeOne returns true when the index was selected, so a selected object drops out and any
    // other is added at the end.
    if (!indices.removeOne(index))
        indices.append(index);
    setSelection(indices);
}

void LayoutEditModel::setSelection(const QList<int>& indices) {
    // Out-of-range indices and repeats are dropped, keeping first-seen order; the first selected
    // object is the reference for aligning and sizing alike.
    QList<int> valid;
    for (int i : indices)
        if (i >= 0 && i < objectCount() && !valid.contains(i))
            valid.append(i);
    // An unchanged selection emits nothing.
    if (valid == selection_)
        return;
    endNudgeRun();
    selection_ = valid;
    emit selectionChanged();
}

void LayoutEditModel::selectTouching(const QRect& area, bool add) {
    QList<int> indices = add ? selection_ : QList<int>();
    // The rubber band may have been dragged up or left, giving negative sizes.
    const QRect band = normalized(area);
    for (int i = 0; i < objectCount(); ++i) {
        if (!takesMouse(object(i)))
            continue;
        const QRect box = boundsOf(object(i));
        // The test includes the edges: a band from x 10 to 20 touches a box whose left edge is at
        // 20.
        const bool touches =
            box.left() <= band.left() + band.width() && band.left() <= box.left() + box.width() &&
            box.top() <= band.top() + band.height() && band.top() <= box.top() + box.height();
        if (touches && !indices.contains(i))
            indices.append(i);
    }
    setSelection(indices);
}

int LayoutEditModel::objectAt(QPoint point, int slack) const {
    // Runs from the last object down, so the topmost one wins; -1 means nothing under the point.
    for (int i = objectCount() - 1; i >= 0; --i) {
        if (!takesMouse(object(i)))
            continue;
        const QRect box = boundsOf(object(i));
        // slack widens the box on every side: with slack 2, a box from x 10 to 20 is hit at x 22.
        if (point.x() >= box.x() - slack && point.x() <= box.x() + box.width() + slack &&
            point.y() >= box.y() - slack && point.y() <= box.y() + box.height() + slack)
            return i;
    }
    return -1;
}

void LayoutEditModel::selectAll() {
    QList<int> indices;
    for (int i = 0; i < objectCount(); ++i)
        if (takesMouse(object(i)))
            indices.append(i);
    setSelection(indices);
}

// Edits

QList<ReportObject> LayoutEditModel::objectsAt(const QList<int>& indices) const {
    QList<ReportObject> objects;
    for (int i : indices)
        objects.append(object(i));
    return objects;
}

QList<ReportObject> LayoutEditModel::selectedObjects() const {
    return objectsAt(selection_);
}

void LayoutEditModel::pushChange(const QString& description, const QList<ReportObject>& after) {
    // after must list the objects in the order of selection_.
    pushChange(selection_, description, after);
}

void LayoutEditModel::pushChange(const QList<int>& indices, const QString& description,
                                 const QList<ReportObject>& after, int run) {
    const QList<ReportObject> before = objectsAt(indices);
    // An edit that changes nothing pushes no command, so it neither dirties nor grows the undo
    // history.
    if (after == before)
        return;
    // A run of 0 means an ordinary edit, which ends any nudge run before its own command goes in.
    if (!run)
        endNudgeRun();
    undo_.push(new ChangeObjectsCommand(this, page_, indices, before, after, description, run));
}

QList<ReportObject> LayoutEditModel::movedSelection(int dx, int dy) const {
    QList<ReportObject> after = selectedObjects();
    if (after.isEmpty())
        return after;
    // The union of all selected boxes is limited as one, so the objects keep their places relative
    // to each other.
    QRect all = boundsOf(after.first());
    for (const ReportObject& o : after)
        all = all.united(boundsOf(o));
    // Example: the union's left edge at 5, paper starting at -30 and dx -50: the move is limited
    // to -35.
    const QPoint kept = keptOnPaper(all, QPoint(dx, dy), paperArea(page()));
    for (ReportObject& o : after) {
        o.left += kept.x();
        o.top += kept.y();
    }
    return after;
}

void LayoutEditModel::moveSelection(int dx, int dy) {
    pushChange(QStringLiteral("移动"), movedSelection(dx, dy));
}

void LayoutEditModel::nudgeSelection(int dx, int dy) {
    // Passes nudgeRun_ so successive arrow-key moves go to the command with that run number.
    pushChange(selection_, QStringLiteral("移动"), movedSelection(dx, dy), nudgeRun_);
}

bool LayoutEditModel::setGeometry(int index, const QRect& geometry) {
    // Selecting the object first makes the pushChange below apply to it; an invalid index leaves
    // the selection empty.
    setSelection({index});
    QList<ReportObject> after = selectedObjects();
    if (after.isEmpty())
        return false;
    // The geometry is taken raw, not normalised, so a line keeps its direction.
    ReportObject& o = after.first();
    o.left = geometry.x();
    o.top = geometry.y();
    o.width = geometry.width();
    o.height = geometry.height();
    // A geometry of no size is refused before anything is pushed, though the selection has already
    // moved to the object.
    if (!hasSize(o))
        return false;
    pushChange(QStringLiteral("改变大小"), after);
    return true;
}

bool LayoutEditModel::setSelectionField(Field field, int value) {
    const QRect paper = paperArea(page());
    QList<ReportObject> after = selectedObjects();
    for (ReportObject& o : after) {
        const QRect box = boundsOf(o);
        switch (field) {
        case Field::Left:
            // For Left and Top, value is the new left or top field; the shift is applied to the
            // normalised box, which is then held on the paper. Example: a line at left 50 with
            // width -20 has its box at 30; value 60 asks the box to 40, so left becomes 60.
            o.left +=
                placedInside(QPoint(box.x() + value - o.left, box.y()), box.size(), paper).x() -
                box.x();
            break;
        case Field::Top:
            o.top += placedInside(QPoint(box.x(), box.y() + value - o.top), box.size(), paper).y() -
                     box.y();
            break;
        case Field::Width:
            // Widths and heights are set as given, without any paper limit.
            o.width = value;
            break;
        case Field::Height:
            o.height = value;
            break;
        }
        // One object left without size cancels the whole change.
        if (!hasSize(o))
            return false;
    }
    pushChange(QStringLiteral("位置和大小"), after);
    return true;
}

void LayoutEditModel::changeSelection(const QString& description,
                                      const std::function<void(ReportObject&)>& change) {
    changeObjects(selection_, description, change);
}

void LayoutEditModel::changeObjects(const QList<int>& indices, const QString& description,
                                    const std::function<void(ReportObject&)>& change) {
    // Out-of-range indices are dropped; the change function works on copies, never on the layout.
    QList<int> valid;
    for (int i : indices)
        if (i >= 0 && i < objectCount())
            valid.append(i);
    QList<ReportObject> after = objectsAt(valid);
    for (ReportObject& o : after)
        change(o);
    pushChange(valid, description, after);
}

void LayoutEditModel::changePage(const QString& description,
                                 const std::function<void(ReportPage&)>& change) {
    ReportPage after = page();
    change(after);
    // Restoring the objects keeps the change function from altering objects through a
    // page-settings edit.
    after.objects = page().objects; // objects are not the page settings' business
    pushPage(description, after);
}

void LayoutEditModel::pushPage(const QString& description, const ReportPage& after) {
    if (after == page())
        return;
    // The command keeps whole before and after copies of the page.
    undo_.push(new ChangePageCommand(this, page_, page(), after, description));
}

bool LayoutEditModel::addBand(ReportBand::Kind kind) {
    const std::optional<ReportPage> after = BandEditing::added(page(), kind);
    // No page comes back when the band kind cannot be added; nothing is pushed then.
    if (!after)
        return false;
    pushPage(QStringLiteral("添加%1带区").arg(BandEditing::caption(kind)), *after);
    return true;
}

void LayoutEditModel::removeBand(int band) {
    // band must be a valid index into the page's bands.
    const QString caption = BandEditing::caption(page().bands.at(band).kind);
    pushPage(QStringLiteral("删除%1带区").arg(caption), BandEditing::removed(page(), band));
}

void LayoutEditModel::resizeBand(int band, int height) {
    const QString caption = BandEditing::caption(page().bands.at(band).kind);
    pushPage(QStringLiteral("%1带区高度").arg(caption), BandEditing::resized(page(), band, height));
}

void LayoutEditModel::setBandDataSet(int band, const QString& dataSet) {
    changePage(QStringLiteral("带区数据集"),
               [&](ReportPage& p) { p.bands[band].dataSet = dataSet.trimmed(); });
}

void LayoutEditModel::alignSelection(Edge edge) {
    // Fewer than two objects leave nothing to align to.
    if (selection_.size() < 2)
        return;
    // The first selected object is the reference; its own shift works out to zero.
    const QRect reference = boundsOf(object(selection_.first()));
    QList<ReportObject> after = selectedObjects();
    for (ReportObject& o : after) {
        const QRect box = boundsOf(o);
        switch (edge) {
        case Edge::Left:
            o.left += reference.x() - box.x();
            break;
        case Edge::Right:
            o.left += (reference.x() + reference.width()) - (box.x() + box.width());
            break;
        case Edge::Top:
            o.top += reference.y() - box.y();
            break;
        case Edge::Bottom:
            o.top += (reference.y() + reference.height()) - (box.y() + box.height());
            break;
        case Edge::HorizontalCentre:
            // Halves the difference of the doubled centres, truncating toward zero. Example:
            // reference x 0 width 10 and box x 0 width 4 give (10 - 4) / 2 = 3, so the box spans 3
            // to 7 around centre 5.
            o.left += (2 * reference.x() + reference.width() - 2 * box.x() - box.width()) / 2;
            break;
        case Edge::VerticalCentre:
            o.top += (2 * reference.y() + reference.height() - 2 * box.y() - box.height()) / 2;
            break;
        }
    }
    pushChange(QStringLiteral("对齐"), after);
}

void LayoutEditModel::distributeSelection(Qt::Orientation orientation) {
    // The first and last objects stay where they are, so at least one object must lie between
    // them.
    if (selection_.size() < 3)
        return;
    const bool across = orientation == Qt::Horizontal;
    const auto start = [across](const QRect& r) { return across ? r.x() : r.y(); };
    const auto extent = [across](const QRect& r) { return across ? r.width() : r.height(); };
    QList<int> order = selection_;
    // stable_sort keeps selection order among objects that start at the same place.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return start(boundsOf(object(a))) < start(boundsOf(object(b)));
    });
    const QRect first = boundsOf(object(order.first()));
    const QRect last = boundsOf(object(order.last()));
    // room is the free space along the span from the first start to the last end, less every
    // object's extent; it is negative when objects overlap.
    int room = start(last) + extent(last) - start(first);
    for (int i : order)
        room -= extent(boundsOf(object(i)));
    const int gaps = int(order.size()) - 1;
    // Each gap is room / gaps rounded down; what is left over goes a tenth each to the first.
    const int gap = room >= 0 ? room / gaps : -((-room + gaps - 1) / gaps);
    const int left = room - gap * gaps;
    QList<ReportObject> after = selectedObjects();
    int at = start(first);
    for (int n = 0; n < order.size(); ++n) {
        // Maps a position in the sorted order back to that object's place in the selection-order
        // list.
        ReportObject& o = after[selection_.indexOf(order.at(n))];
        const QRect box = boundsOf(o);
        (across ? o.left : o.top) += at - start(box);
        // Example: widths 10, 10, 10 with room 21 over 2 gaps: gap 10, left 1; starts 0, 21, 41,
        // and the last still ends at 51.
        at += extent(box) + gap + (n < left ? 1 : 0);
    }
    pushChange(QStringLiteral("均匀分布"), after);
}

// order must list every current index once; the new page holds the objects in that order.
void LayoutEditModel::reorder(const QList<int>& order, const QString& description) {
    ReportPage after = page();
    after.objects.clear();
    for (int i : order)
        after.objects.append(object(i));
    if (after == page())
        return;
    QList<int> selected;
    // Each selected object's new index is its position in order, so the selection follows the
    // objects.
    for (int i : selection_)
        selected.append(int(order.indexOf(i)));
    pushPage(description, after);
    // Set after the push, since the indices refer to the reordered page.
    setSelection(selected);
}

void LayoutEditModel::bringSelectionToFront() {
    // Later objects are drawn on top and hit first, so the selected ones go to the end, each group
    // keeping its order.
    QList<int> order;
    for (int i = 0; i < objectCount(); ++i)
        if (!selection_.contains(i))
            order.append(i);
    for (int i = 0; i < objectCount(); ++i)
        if (selection_.contains(i))
            order.append(i);
    reorder(order, QStringLiteral("移到最前"));
}

void LayoutEditModel::sendSelectionToBack() {
    // Selected objects move to the start, drawn first and hit last, each group keeping its order.
    QList<int> order;
    for (int i = 0; i < objectCount(); ++i)
        if (selection_.contains(i))
            order.append(i);
    for (int i = 0; i < objectCount(); ++i)
        if (!selection_.contains(i))
            order.append(i);
    reorder(order, QStringLiteral("移到最后"));
}

int LayoutEditModel::bringBackOffPaper() {
    const QRect paper = paperArea(page());
    QList<int> indices;
    for (int i = 0; i < objectCount(); ++i)
        if (isOffPaper(i))
            indices.append(i);
    // Each object is held on the paper on its own, not as a group; one larger than the paper ends
    // with its top-left corner on the paper's.
    changeObjects(indices, QStringLiteral("移回纸内"), [&](ReportObject& o) {
        const QRect box = boundsOf(o);
        const QPoint at = placedInside(box.topLeft(), box.size(), paper);
        o.left += at.x() - box.x();
        o.top += at.y() - box.y();
    });
    // The count is of objects found off the paper, whether or not their positions changed.
    return int(indices.size());
}

bool LayoutEditModel::isTooSmall(int index) const {
    const ReportObject& o = object(index);
    // Only printed invoice fields are judged, and only text ones can be too small.
    return o.isPrinted() && isInvoiceField(o.name) && tooSmallToPrint(o);
}

void LayoutEditModel::setText(int index, const QStringList& lines) {
    changeObjects({index}, QStringLiteral("文本"), [&](ReportObject& o) {
        o.lines = lines;
        // Clearing the runs makes the plain lines replace any rich text.
        o.runs.clear();
    });
}

void LayoutEditModel::setRuns(int index, const QList<TextRun>& runs) {
    changeObjects({index}, QStringLiteral("格式文本"), [&](ReportObject& o) { o.setRuns(runs); });
}

void LayoutEditModel::sizeSelectionAlike(Dimension dimension) {
    if (selection_.size() < 2)
        return;
    // The first selected object gives the size; the value is copied with its sign, so lines keep
    // their direction.
    const ReportObject& reference = object(selection_.first());
    QList<ReportObject> after = selectedObjects();
    for (ReportObject& o : after) {
        if (dimension == Dimension::Width)
            o.width = reference.width;
        else
            o.height = reference.height;
    }
    pushChange(dimension == Dimension::Width ? QStringLiteral("同宽") : QStringLiteral("同高"),
               after);
}

void LayoutEditModel::deleteSelection(const QString& description) {
    if (selection_.isEmpty())
        return;
    QList<int> indices = selection_;
    // Sorted ascending because removal runs from the highest index down, so earlier removals don't
    // shift later ones.
    std::sort(indices.begin(), indices.end());
    QList<ReportObject> objects;
    for (int i : indices)
        objects.append(object(i));
    undo_.push(new RemoveObjectsCommand(this, page_, indices, objects, description));
}

int LayoutEditModel::addObject(ReportObject object) {
    // A missing name or one used anywhere in the layout gets a numbered name: an empty name gives
    // Object1, a taken Memo gives Memo1 or the next free.
    if (object.name.isEmpty() || layout_.FindObject(object.name))
        object.name = uniqueName(object.name.isEmpty() ? QStringLiteral("Object") : object.name);
    // The new object goes to the end of the list, on top of all others.
    const int index = objectCount();
    undo_.push(
        new InsertObjectsCommand(this, page_, {index}, {object}, QStringLiteral("添加对象")));
    return index;
}

QList<ReportObject> LayoutEditModel::copySelection() const {
    QList<int> indices = selection_;
    // Sorted so pasted copies keep the stacking order they had among themselves.
    std::sort(indices.begin(), indices.end());
    return objectsAt(indices);
}

void LayoutEditModel::paste(QList<ReportObject> objects, QPoint offset) {
    if (objects.isEmpty())
        return;
    QStringList taken;
    QList<int> indices;
    for (ReportObject& o : objects) {
        o.left += offset.x();
        o.top += offset.y();
        // Trailing digits count up from the copied name: Memo3 gives Memo4 or the next free.
        QString base = o.name;
        // Trailing digits are stripped and the count starts at 1: with Memo1 to Memo3 taken, a
        // pasted Memo3 becomes Memo4.
        while (!base.isEmpty() && base.back().isDigit())
            base.chop(1);
        if (base.isEmpty())
            base = QStringLiteral("Object");
        for (int n = 1;; ++n) {
            const QString name = base + QString::number(n);
            // Invoice field names are skipped so a copy never takes on a field's role, and names
            // given earlier in the same paste are skipped too.
            if (!nameTaken(name) && !isInvoiceField(name) &&
                !taken.contains(name, Qt::CaseInsensitive)) {
                o.name = name;
                break;
            }
        }
        taken.append(o.name);
        // Copies are appended in a row after the existing objects.
        indices.append(objectCount() + int(indices.size()));
    }
    undo_.push(new InsertObjectsCommand(this, page_, indices, objects, QStringLiteral("粘贴")));
}

LayoutEditModel::Rename LayoutEditModel::rename(int index, const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Rename::Empty;
    if (trimmed == object(index).name)
        return Rename::Unchanged;
    // The object's own current name doesn't count against it.
    if (nameTaken(trimmed, index))
        return Rename::Taken;
    changeObjects({index}, QStringLiteral("改名"), [&](ReportObject& o) { o.name = trimmed; });
    return Rename::Done;
}

bool LayoutEditModel::nameTaken(const QString& name, int except) const {
    // FindObject searches every page of the layout.
    const ReportObject* found = layout_.FindObject(name);
    if (!found)
        return false;
    // The same name may stand once more, on the object being renamed itself.
    const ReportObject* self = except >= 0 ? &page().objects.at(except) : nullptr;
    if (found != self)
        return true;
    // On a copy with the object removed, a second use of the name elsewhere still counts as taken.
    ReportLayout rest = layout_;
    rest.pages[page_].objects.removeAt(except);
    return rest.FindObject(name) != nullptr;
}

void LayoutEditModel::setColumnNames(ObjectCaption::ColumnNames names) {
    columnNames_ = std::move(names);
    // Captions read the column names, so a change is announced like an edit.
    emit changed();
}

QString LayoutEditModel::caption(int index) const {
    const QString words = ObjectCaption::of(object(index), columnNames_);
    // An object with no caption words is shown by its name.
    return words.isEmpty() ? object(index).name : words;
}

bool LayoutEditModel::isInvoiceField(const QString& name) {
    // The background picture name counts as a field; every comparison ignores case.
    if (name.compare(QLatin1String(InvoiceFieldMap::PictureField), Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& field : InvoiceFieldMap::fieldNames())
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList LayoutEditModel::invoiceFieldsAmong(const QList<int>& indices) const {
    QStringList names;
    for (int i : indices)
        if (isInvoiceField(object(i).name))
            names.append(QStringLiteral("%1（%2）").arg(caption(i), object(i).name));
    return names;
}

QString LayoutEditModel::uniqueName(const QString& prefix) const {
    // Counting starts at 1, so the first free name is prefix1, then prefix2 and so on.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!nameTaken(name))
            return name;
    }
}

void LayoutEditModel::save() {
    layout_.SaveToFile(layout_.fileName);
    // Marked clean only after the write, so a write that throws leaves the stack marked unsaved.
    undo_.setClean();
}

// Raw changes

void LayoutEditModel::putObjects(int page, const QList<int>& indices,
                                 const QList<ReportObject>& objects) {
    showPage(page);
    QList<ReportObject>& list = layout_.pages[page].objects;
    // indices and objects pair up by position; every index must already exist on the page.
    for (int i = 0; i < indices.size(); ++i)
        list[indices.at(i)] = objects.at(i);
    emit changed();
    // The replaced objects become the selection.
    setSelection(indices);
}

void LayoutEditModel::insertObjects(int page, const QList<int>& indices,
                                    const QList<ReportObject>& objects) {
    showPage(page);
    QList<ReportObject>& list = layout_.pages[page].objects;
    // Indices must be ascending so each object lands at its final index.
    for (int i = 0; i < indices.size(); ++i)
        list.insert(indices.at(i), objects.at(i));
    // Clearing first makes the setSelection below always differ and emit; it runs after changed,
    // once objectCount includes the new objects.
    selection_.clear();
    emit changed();
    setSelection(indices);
}

void LayoutEditModel::putPage(int page, const ReportPage& content) {
    showPage(page);
    ReportPage& target = layout_.pages[page];
    // Objects taken away or put back leave the selected indices meaningless.
    const bool objectsCounted = target.objects.size() != content.objects.size();
    target = content;
    // Settings-only changes keep the selection, as do reorders.
    if (objectsCounted)
        selection_.clear();
    emit changed();
    if (objectsCounted)
        emit selectionChanged();
}

void LayoutEditModel::removeObjects(int page, const QList<int>& indices) {
    showPage(page);
    QList<ReportObject>& list = layout_.pages[page].objects;
    // Removing from the end keeps the remaining indices pointing at the right objects; indices
    // must be ascending.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        list.removeAt(*it);
    selection_.clear();
    emit changed();
    emit selectionChanged();
}

// Rules

QRect LayoutEditModel::geometryOf(const ReportObject& object) {
    return QRect(object.left, object.top, object.width, object.height);
}

QRect LayoutEditModel::normalized(const QRect& box) {
    int left = box.x();
    int top = box.y();
    int width = box.width();
    int height = box.height();
    // Example: (10, 10, -4, 6) becomes (6, 10, 4, 6).
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    return QRect(left, top, width, height);
}

QRect LayoutEditModel::boundsOf(const ReportObject& object) {
    return normalized(geometryOf(object));
}

LayoutEditModel::DraggedEdges LayoutEditModel::draggedBy(Handle handle) {
    DraggedEdges e;
    // A corner handle moves two edges, a side handle one.
    e.left = handle == Handle::TopLeft || handle == Handle::Left || handle == Handle::BottomLeft;
    e.right =
        handle == Handle::TopRight || handle == Handle::Right || handle == Handle::BottomRight;
    e.top = handle == Handle::TopLeft || handle == Handle::Top || handle == Handle::TopRight;
    e.bottom =
        handle == Handle::BottomLeft || handle == Handle::Bottom || handle == Handle::BottomRight;
    return e;
}

QRect LayoutEditModel::resized(const QRect& geometry, Handle handle, QPoint delta, bool isLine,
                               int grid) {
    // The drag is snapped, not the edges, so sizes change in whole grid steps from wherever the
    // box was.
    delta = QPoint(snapped(delta.x(), grid), snapped(delta.y(), grid));
    int left = geometry.x();
    int top = geometry.y();
    int right = left + geometry.width();
    int bottom = top + geometry.height();
    const DraggedEdges dragged = draggedBy(handle);
    if (dragged.left)
        left += delta.x();
    if (dragged.right)
        right += delta.x();
    if (dragged.top)
        top += delta.y();
    if (dragged.bottom)
        bottom += delta.y();
    // A line keeps its direction; a box dragged past its opposite edge turns around.
    if (!isLine) {
        // Example: box 0,0,10,10 dragged by its right handle by -15 gives right -5, swapped to a
        // box from -5 to 0 with width 5.
        if (right < left)
            std::swap(left, right);
        if (bottom < top)
            std::swap(top, bottom);
    }
    return QRect(left, top, right - left, bottom - top);
}

int LayoutEditModel::snapped(int value, int grid) {
    // A grid of 1 or less leaves values as they are.
    if (grid <= 1)
        return value;
    const int half = grid / 2;
    // Rounds to the nearest multiple, halves away from zero alike on both sides: with grid 10, 14
    // gives 10, 15 gives 20 and -15 gives -20.
    return value >= 0 ? (value + half) / grid * grid : -((-value + half) / grid * grid);
}

bool LayoutEditModel::takesMouse(const ReportObject& object) {
    return object.visible && !object.locked;
}

ReportObject LayoutEditModel::placed(ReportObject o, QPoint from, QPoint to, const QRect& paper,
                                     int click) {
    const QPoint drag = to - from;
    o.left = from.x();
    o.top = from.y();
    // A drag shorter than click on both axes counts as a click: the object keeps its own size and
    // its corner goes where the press was.
    if (std::abs(drag.x()) >= click || std::abs(drag.y()) >= click) {
        if (o.kind == ReportObject::Kind::Line) {
            // A line takes the drag as it is, so it points the way it was drawn.
            o.width = drag.x();
            o.height = drag.y();
        } else {
            const QRect box = normalized(QRect(from, QSize(drag.x(), drag.y())));
            o.left = box.x();
            o.top = box.y();
            // A box gets at least 1 in each direction.
            o.width = std::max(1, box.width());
            o.height = std::max(1, box.height());
        }
    }
    const QRect box = boundsOf(o);
    // The whole box is then moved inside the paper.
    const QPoint at = placedInside(box.topLeft(), box.size(), paper);
    o.left += at.x() - box.x();
    o.top += at.y() - box.y();
    return o;
}

QRect LayoutEditModel::paperArea(const ReportPage& page) {
    // Object positions count from the margin corner, so the paper starts at minus the margins.
    return QRect(-page.marginLeft, -page.marginTop, page.paperWidth, page.paperHeight);
}

bool LayoutEditModel::liesOnPaper(const ReportObject& object, const ReportPage& page) {
    const QRect box = boundsOf(object);
    const QRect paper = paperArea(page);
    // Boxes touching the paper's edges still lie on it.
    return box.x() >= paper.x() && box.y() >= paper.y() &&
           box.x() + box.width() <= paper.x() + paper.width() &&
           box.y() + box.height() <= paper.y() + paper.height();
}

QPoint LayoutEditModel::keptOnPaper(const QRect& box, QPoint delta, const QRect& paper) {
    const auto kept = [](int d, int low, int high) {
        // low/high: how far the box may go back or forth; never past where it already is.
        return std::clamp(d, std::min(0, low), std::max(0, high));
    };
    // Example: paper from x 0 to 100 and a box at 10 with width 20: low -10, high 70, so dx -15 is
    // limited to -10; a box already off to the left gets low 0 and is never forced back.
    return QPoint(
        kept(delta.x(), paper.x() - box.x(), paper.x() + paper.width() - box.x() - box.width()),
        kept(delta.y(), paper.y() - box.y(), paper.y() + paper.height() - box.y() - box.height()));
}

bool LayoutEditModel::hasSize(const ReportObject& object) {
    if (object.kind == ReportObject::Kind::Line)
        return object.width != 0 || object.height != 0;
    return object.width > 0 && object.height > 0;
}

bool LayoutEditModel::tooSmallToPrint(const ReportObject& object) {
    if (object.kind != ReportObject::Kind::Text)
        return false;
    QFont font(object.fontFamily);
    font.setBold(object.bold);
    // A text that shrinks to fit is judged at the smallest size it may shrink to, when that is
    // smaller than its own size.
    const double size = object.shrinkToFit ? std::min(object.fontSizePt, TextFitter::MinimumSizePt)
                                           : object.fontSizePt;
    // One character must fit across, and at least half its line in height.
    const QSizeF box(object.width / 10.0, 2 * object.height / 10.0);
    return !TextFitter::fitsAt(QStringLiteral("国"), font, size, box, Qt::TextWrapAnywhere);
}

QPoint LayoutEditModel::placedInside(QPoint wanted, QSize size, const QRect& area) {
    // When the size exceeds the area, the max wins and the box starts at the area's edge. Example:
    // area from -20 with width 200, size 50, wanted 180 gives 130.
    const int x = std::max(area.x(), std::min(wanted.x(), area.x() + area.width() - size.width()));
    const int y =
        std::max(area.y(), std::min(wanted.y(), area.y() + area.height() - size.height()));
    return QPoint(x, y);
}
