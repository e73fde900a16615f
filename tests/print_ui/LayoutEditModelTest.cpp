/*
 * Qt Test cases for the report layout editor model, which edits a caller's ReportLayout in place
 * and records each change on its undo stack. Every case builds the model over a layout and then
 * drives it through selection, edit, undo/redo and save calls. It checks the geometry, names,
 * drawing order and selection that result. The static helpers for resizing, snapping, placing new
 * objects, snapping to other objects and spotting invoice fields are tested on their own with
 * table-driven data. Coordinates are in units of 0.1 mm, as the row names such as "arrow right 0.1
 * mm" and "1 mm grid" show.
 */
#include "LayoutEditModel.h"
#include "DbError.h"
#include "LayoutXml.h"
#include "ObjectSnap.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a bare ReportObject with the given kind, name and geometry and leaves every other field
// at its default, so a test controls only the values it checks.
ReportObject box(const QString& name, int left, int top, int width, int height,
                 ReportObject::Kind kind = ReportObject::Kind::Text) {
    ReportObject o;
    o.kind = kind;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    return o;
}

// Three texts of different places and sizes and one line drawn right to left.
ReportLayout fixture() {
    // One page holding a, b, c and a line. Row data below refer to them by index 0 to 3 in this
    // order. The line's width of -200 means it runs from x 600 back to 400, so it covers the box
    // 400..600 at y 300.
    ReportLayout layout;
    ReportPage page;
    page.objects = {box("a", 100, 100, 300, 50), box("b", 250, 400, 200, 80),
                    box("c", 50, 700, 100, 40),
                    box("line", 600, 300, -200, 0, ReportObject::Kind::Line)};
    layout.pages = {page};
    return layout;
}

QRect geometry(const LayoutEditModel& model, int index) {
    // Reads an object's geometry the same way the model does, so a line's signed width and zero
    // height come back unchanged.
    return LayoutEditModel::geometryOf(model.object(index));
}

using Edit = std::function<void(LayoutEditModel&)>;

} // namespace

// Lets QTest columns and QFETCH carry the std::function edit lambdas, which they cannot do without
// a registered metatype.
Q_DECLARE_METATYPE(Edit)

class LayoutEditModelTest : public QObject {
    Q_OBJECT
private slots:
    // Each edit changes exactly the expected geometries, is one undo step, and undo/redo return
    // to the state before and after it.
    void editsAreSingleUndoSteps_data() {
        // Selection in picking order; for align and size-alike edits the first index is the
        // reference object.
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QList<QRect>>("expected"); // all four objects afterwards

        // The fixture's rectangles, repeated here so each row can state all four expected
        // geometries.
        const QRect a(100, 100, 300, 50), b(250, 400, 200, 80), c(50, 700, 100, 40),
            line(600, 300, -200, 0);
        auto move = [](int dx, int dy) {
            // The lambda captures dx and dy by value because the returned Edit runs later, after
            // this helper has returned.
            return Edit([=](LayoutEditModel& m) { m.moveSelection(dx, dy); });
        };
        QTest::newRow("arrow right 0.1 mm")
            << QList<int>{0} << move(1, 0) << QList<QRect>{a.translated(1, 0), b, c, line};
        QTest::newRow("shift arrow up 1 mm, two objects")
            << QList<int>{0, 1} << move(0, -10)
            << QList<QRect>{a.translated(0, -10), b.translated(0, -10), c, line};
        QTest::newRow("drag a line")
            << QList<int>{3} << move(25, -5) << QList<QRect>{a, b, c, line.translated(25, -5)};
        // BottomRight with delta (40, -30) on b (250, 400, 200, 80) adds 40 to the width and takes
        // 30 off the height, giving 240 × 50 at the same top left.
        QTest::newRow("resize by handle") << QList<int>{1} << Edit([](LayoutEditModel& m) {
            m.setGeometry(1, LayoutEditModel::resized(LayoutEditModel::geometryOf(m.object(1)),
                                                      LayoutEditModel::Handle::BottomRight,
                                                      QPoint(40, -30), false));
        }) << QList<QRect>{a, QRect(250, 400, 240, 50), c, line};
        QTest::newRow("typed left for two objects")
            << QList<int>{0, 2} << Edit([](LayoutEditModel& m) {
                   // A typed value is applied to every selected object, so both a and c take left
                   // 123 and keep their other values.
                   m.setSelectionField(LayoutEditModel::Field::Left, 123);
               })
            << QList<QRect>{QRect(123, 100, 300, 50), b, QRect(123, 700, 100, 40), line};
        auto align = [](LayoutEditModel::Edge edge) {
            return Edit([=](LayoutEditModel& m) { m.alignSelection(edge); });
        };
        // The first picked object is the reference.
        QTest::newRow("align left to b")
            << QList<int>{1, 0, 2} << align(LayoutEditModel::Edge::Left)
            << QList<QRect>{QRect(250, 100, 300, 50), b, QRect(250, 700, 100, 40), line};
        // a's right edge is 100 + 300 = 400, so b (width 200) moves to left 200 and c (width 100)
        // to left 300.
        QTest::newRow("align right to a")
            << QList<int>{0, 1, 2} << align(LayoutEditModel::Edge::Right)
            << QList<QRect>{a, QRect(200, 400, 200, 80), QRect(300, 700, 100, 40), line};
        // c's top is 700, so a takes top 700, and b is not selected.
        QTest::newRow("align top to c") << QList<int>{2, 0} << align(LayoutEditModel::Edge::Top)
                                        << QList<QRect>{QRect(100, 700, 300, 50), b, c, line};
        // b's bottom is 400 + 80 = 480, so c (height 40) moves to top 440.
        QTest::newRow("align bottom to b")
            << QList<int>{1, 2} << align(LayoutEditModel::Edge::Bottom)
            << QList<QRect>{a, b, QRect(50, 440, 100, 40), line};
        // A line running right to left is aligned by the box it covers.
        QTest::newRow("align left with a reversed line")
            << QList<int>{0, 3} << align(LayoutEditModel::Edge::Left)
            << QList<QRect>{a, b, c, QRect(300, 300, -200, 0)};
        // a's centre is 100 + 300 / 2 = 250, so b (width 200) goes to left 150 and c (width 100)
        // to 200.
        QTest::newRow("centre across on a")
            << QList<int>{0, 1, 2} << align(LayoutEditModel::Edge::HorizontalCentre)
            << QList<QRect>{a, QRect(150, 400, 200, 80), QRect(200, 700, 100, 40), line};
        // b's middle is 400 + 80 / 2 = 440, so c (height 40) goes to top 420.
        QTest::newRow("middle down on b")
            << QList<int>{1, 2} << align(LayoutEditModel::Edge::VerticalCentre)
            << QList<QRect>{a, b, QRect(50, 420, 100, 40), line};
        // Sorted by left c (50..150), a (100..400), b (250..450): the span from c's left to b's
        // right (400) less their widths (600) leaves two gaps of -100.
        QTest::newRow("distribute across") << QList<int>{0, 1, 2} << Edit([](LayoutEditModel& m) {
            // c stays at 50..150, a starts at 150 - 100 = 50, and b at 350 - 100 = 250, which is
            // where it already was.
            m.distributeSelection(Qt::Horizontal);
        }) << QList<QRect>{QRect(50, 100, 300, 50), b, c, line};
        // Picking order 2, 0, 1 does not matter here; the objects are ordered by position, and the
        // first and last stay put.
        QTest::newRow("distribute down")
            << QList<int>{2, 0, 1}
            << Edit([](LayoutEditModel& m) { m.distributeSelection(Qt::Vertical); })
            // a 100..150, b 400..480, c 700..740: room 640 - 170 = 470, gaps 235 each.
            << QList<QRect>{a, QRect(250, 385, 200, 80), c, line};
        // c (width 100) is picked first, so a and b take width 100 and keep their left, top and
        // height.
        QTest::newRow("same width as c") << QList<int>{2, 0, 1} << Edit([](LayoutEditModel& m) {
            m.sizeSelectionAlike(LayoutEditModel::Dimension::Width);
        }) << QList<QRect>{QRect(100, 100, 100, 50), QRect(250, 400, 100, 80), c, line};
        // b is picked first, so a takes height 80 and keeps its width.
        QTest::newRow("same height as b") << QList<int>{1, 0} << Edit([](LayoutEditModel& m) {
            m.sizeSelectionAlike(LayoutEditModel::Dimension::Height);
        }) << QList<QRect>{QRect(100, 100, 300, 80), b, c, line};
    }
    // Runs one edit row on a fresh fixture and checks that it produced exactly one undo step and
    // that undo restores the caller's layout exactly. It then redoes the step and checks the
    // geometry again.
    void editsAreSingleUndoSteps() {
        QFETCH(QList<int>, selection);
        QFETCH(Edit, edit);
        QFETCH(QList<QRect>, expected);
        ReportLayout layout = fixture();
        const ReportLayout original = layout;
        LayoutEditModel model(layout);
        model.setSelection(selection);
        edit(model);

        // Multi-object edits such as the two-object move must still add a single step.
        QCOMPARE(model.undoStack()->count(), 1);
        QVERIFY(model.isModified());
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(geometry(model, i), expected.at(i));
        model.undoStack()->undo();
        // The model edits the layout it was given in place, so after undo the caller's own object
        // compares equal to the saved copy.
        QVERIFY(layout == original);
        // Undoing back to the state at construction clears the modified flag.
        QVERIFY(!model.isModified());
        model.undoStack()->redo();
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(geometry(model, i), expected.at(i));
    }

    // Edits that change nothing must leave the undo stack empty, so no undo step is ever a no-op.
    void editsWithoutEffectLeaveNoUndoStep() {
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        // With no selection there is nothing to move.
        model.moveSelection(5, 5); // nothing selected
        model.selectOnly(0);
        model.alignSelection(LayoutEditModel::Edge::Left); // one object: nothing to align to
        // A zero move leaves every object where it is.
        model.moveSelection(0, 0);
        // Setting bold to false on an object that already has it false changes no value. The test
        // relies on the fixture's objects not being bold.
        model.changeSelection("bold twice", [](ReportObject& o) { o.bold = false; });
        QCOMPARE(model.undoStack()->count(), 0);
    }

    // Three property changes on objects 0 and 1 give three undo steps, and each undo takes back
    // only its own change.
    void propertyChangesUndoOneAtATime() {
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        model.setSelection({0, 1});
        model.changeSelection("font", [](ReportObject& o) { o.fontFamily = "Courier New"; });
        model.changeSelection("size", [](ReportObject& o) { o.fontSizePt = 12; });
        model.changeSelection("frame",
                              [](ReportObject& o) { o.frameSides = ReportObject::FrameAll; });
        QCOMPARE(model.undoStack()->count(), 3);
        model.undoStack()->undo();
        // frameSides is held as an int, so the enum value is cast for QCOMPARE. The font size set
        // by the step before survives this undo.
        QCOMPARE(model.object(1).frameSides, int(ReportObject::NoFrame));
        QCOMPARE(model.object(1).fontSizePt, 12.0);
        model.undoStack()->undo();
        // Undoing the size change restores the default 9.75 pt and leaves the font family change,
        // which is an earlier step, in place.
        QCOMPARE(model.object(0).fontSizePt, 9.75);
        QCOMPARE(model.object(0).fontFamily, QString("Courier New"));
        // Object 2 was never selected, so it keeps the fixture's default family.
        QCOMPARE(model.object(2).fontFamily, QString("宋体"));
    }

    // Deleting a and c leaves b and the line at indices 0 and 1. Undo puts both back in their old
    // places and reselects them, in index order rather than picking order.
    void deleteAndAddUndo() {
        ReportLayout layout = fixture();
        const ReportLayout original = layout;
        LayoutEditModel model(layout);
        model.setSelection({2, 0});
        // Deleting clears the selection because the old indices no longer point at the same
        // objects.
        model.deleteSelection();
        QCOMPARE(model.objectCount(), 2);
        QCOMPARE(model.object(0).name, QString("b"));
        QVERIFY(model.selection().isEmpty());
        model.undoStack()->undo();
        QVERIFY(layout == original);
        QCOMPARE(model.selection(), (QList<int>{0, 2}));

        // "a" is already used, so the new object is renamed to the first free numbered form, "a1".
        // It is appended at index 4 and becomes the only selected object.
        const int added = model.addObject(box("a", 0, 0, 10, 10)); // name taken
        QCOMPARE(added, 4);
        QCOMPARE(model.object(added).name, QString("a1"));
        QCOMPARE(model.selection(), QList<int>{added});
        // Undo removes the added object, and redo brings it back under the same name and index.
        model.undoStack()->undo();
        QCOMPARE(model.objectCount(), 4);
        model.undoStack()->redo();
        QCOMPARE(model.object(4).name, QString("a1"));
    }

    // Selection keeps picking order. Toggling adds to the end or removes, and band selection
    // either replaces the selection or, when its flag is true, adds to it.
    void selection() {
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        model.selectOnly(1);
        model.toggleSelected(0);
        QCOMPARE(model.selection(), (QList<int>{1, 0}));
        model.toggleSelected(1);
        QCOMPARE(model.selection(), QList<int>{0});
        // A band drawn from bottom right to top left touching a and the line only.
        model.selectTouching(QRect(450, 320, -100, -250), false);
        QCOMPARE(model.selection(), (QList<int>{0, 3}));
        // The additive band inside c appends index 2 after the current selection.
        model.selectTouching(QRect(60, 710, 5, 5), true);
        QCOMPARE(model.selection(), (QList<int>{0, 3, 2}));
        QCOMPARE(model.objectAt(QPoint(300, 450)), 1);
        // Without slack, a point 2 units below the zero-height line at y 300 hits nothing.
        QCOMPARE(model.objectAt(QPoint(500, 302)), -1);
        QCOMPARE(model.objectAt(QPoint(500, 302), 3), 3); // a thin line is hit with some slack
    }

    // Each row resizes a rectangle by dragging one handle by a delta on a grid, where a grid of 1
    // means no grid. Only the edges the handle owns may move.
    void resizeRules_data() {
        QTest::addColumn<QRect>("before");
        QTest::addColumn<int>("handle");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<bool>("isLine");
        QTest::addColumn<int>("grid");
        QTest::addColumn<QRect>("after");
        using H = LayoutEditModel::Handle;
        const QRect r(100, 100, 200, 50);
        // The Right handle ignores the vertical part of the delta (99), so only the width grows,
        // by 30.
        QTest::newRow("right") << r << int(H::Right) << QPoint(30, 99) << false << 1
                               << QRect(100, 100, 230, 50);
        // The TopLeft handle moves the left edge by 10 and the top edge by -20. Right and bottom
        // stay fixed, so the width becomes 190 and the height 70.
        QTest::newRow("top left") << r << int(H::TopLeft) << QPoint(10, -20) << false << 1
                                  << QRect(110, 80, 190, 70);
        QTest::newRow("bottom") << r << int(H::Bottom) << QPoint(5, 15) << false << 1
                                << QRect(100, 100, 200, 65);
        // Left moves to 100 + 250 = 350, past the right edge at 300. A box is normalised to
        // 300..350 rather than given a negative width.
        QTest::newRow("left past the right edge turns around")
            << r << int(H::Left) << QPoint(250, 0) << false << 1 << QRect(300, 100, 50, 50);
        // For a line the BottomRight end moves to 100 + 200 - 250 = -50 relative to its start, and
        // the negative width is kept so the line still starts at its original point.
        QTest::newRow("line end past its start keeps direction")
            << QRect(100, 100, 200, 0) << int(H::BottomRight) << QPoint(-250, 10) << true << 1
            << QRect(100, 100, -50, 10);
        // Edges placed to 0.1 mm off the grid: the moved edge goes by whole grid steps, the
        // others stay exactly where they were.
        const QRect fine(1003, 507, 311, 42);
        // The delta 37 rounds to 40 on a grid of 10, so the right edge moves from 1314 to 1354 and
        // the width becomes 351. Left 1003 stays off the grid.
        QTest::newRow("right on 1 mm grid keeps left, top, bottom")
            << fine << int(H::Right) << QPoint(37, 99) << false << 10 << QRect(1003, 507, 351, 42);
        // The delta (-14, 6) rounds to (-10, 10). Left becomes 993 and top 517, while right 1314
        // and bottom 549 stay, so the size becomes 321 × 32.
        QTest::newRow("top left on 1 mm grid keeps right and bottom")
            << fine << int(H::TopLeft) << QPoint(-14, 6) << false << 10 << QRect(993, 517, 321, 32);
        // On a grid of 50 the delta 26 rounds to 50, so the height grows from 42 to 92.
        QTest::newRow("bottom on 5 mm grid")
            << fine << int(H::Bottom) << QPoint(0, 26) << false << 50 << QRect(1003, 507, 311, 92);
        // A delta of 4 rounds to 0 on a grid of 10, so the rectangle comes back unchanged.
        QTest::newRow("small drag on a grid changes nothing")
            << fine << int(H::Left) << QPoint(4, 0) << false << 10 << fine;
    }
    void resizeRules() {
        QFETCH(QRect, before);
        QFETCH(int, handle);
        QFETCH(QPoint, delta);
        QFETCH(bool, isLine);
        QFETCH(int, grid);
        QFETCH(QRect, after);
        const QRect got =
            LayoutEditModel::resized(before, LayoutEditModel::Handle(handle), delta, isLine, grid);
        // Compares the four numbers one by one, so a line's signed width and height are checked as
        // given.
        QCOMPARE(QList<int>({got.x(), got.y(), got.width(), got.height()}),
                 QList<int>({after.x(), after.y(), after.width(), after.height()}));
    }

    void snapRule_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("snapped");
        // Rounds to the nearest multiple of the grid. 124 / 10 = 12.4 gives 120, and an exact
        // half, 125, rounds up to 130.
        QTest::newRow("down") << 124 << 10 << 120;
        QTest::newRow("half up") << 125 << 10 << 130;
        // Negative values round by size as well: -124 gives -120, not -130.
        QTest::newRow("negative") << -124 << 10 << -120;
        // 274 / 50 = 5.48 rounds to 5 steps, which is 250.
        QTest::newRow("5 mm grid") << 274 << 50 << 250;
        QTest::newRow("no grid") << 127 << 1 << 127;
    }
    void snapRule() {
        QFETCH(int, value);
        QFETCH(int, grid);
        QFETCH(int, snapped);
        QCOMPARE(LayoutEditModel::snapped(value, grid), snapped);
    }

    // A click on empty paper must not take the hidden page-sized picture, nor a locked object.
    void mousePassesOverHiddenAndLockedObjects() {
        // Adds a locked page-sized rectangle at the back and a hidden page-sized picture named
        // "ptc" on top of everything.
        ReportLayout layout = fixture();
        ReportObject background = box("ptc", 0, 0, 2000, 1000, ReportObject::Kind::Picture);
        background.visible = false;
        ReportObject frame = box("frame", 0, 0, 2000, 1000, ReportObject::Kind::Rectangle);
        frame.locked = true;
        layout.pages.first().objects.prepend(frame);
        layout.pages.first().objects.append(background); // on top of everything
        // The background goes behind everything, locked: ptc=0, frame=1, a=2 .. line=5.
        LayoutEditModel model(layout);
        // Building the model moves "ptc" to index 0 and locks it, without recording an undo step.
        QCOMPARE(model.object(0).name, QString("ptc"));
        QVERIFY(model.object(0).locked);
        QCOMPARE(model.undoStack()->count(), 0);
        // Even once it is shown, the locked picture is not hit by a click on empty paper at (900,
        // 900), and neither is the locked frame.
        model.changeObjects({0}, "show", [](ReportObject& o) { o.visible = true; });
        QCOMPARE(model.objectAt(QPoint(900, 900)), -1);
        // A click inside b hits b, which is now at index 3 because the two page-sized objects come
        // first.
        QCOMPARE(model.objectAt(QPoint(300, 450)), 3);
        // A band over the whole page and select-all both skip locked objects 0 and 1 and pick the
        // four fixture objects.
        model.selectTouching(QRect(0, 0, 2000, 1000), false);
        QCOMPARE(model.selection(), (QList<int>{2, 3, 4, 5}));
        model.clearSelection();
        model.selectAll();
        QCOMPARE(model.selection(), (QList<int>{2, 3, 4, 5}));
        // Picked from the object list, a locked object can still be edited.
        model.selectOnly(0);
        // Moving still works on a locked object that was selected directly, so its left goes from
        // 0 to -10.
        model.moveSelection(-10, 0);
        QCOMPARE(model.object(0).left, -10);
    }

    void pasteAddsRenamedCopiesInOneStep() {
        ReportLayout layout = fixture();
        // Adds Memo3 at index 4 and SL1 at index 5, so the renaming of numbered names and invoice
        // fields can be checked.
        layout.pages.first().objects.append(box("Memo3", 0, 0, 10, 10));
        layout.pages.first().objects.append(box("SL1", 20, 20, 10, 10));
        LayoutEditModel model(layout);
        model.setSelection({5, 0, 4});
        // The copy follows drawing order a, Memo3, SL1, whatever order the objects were picked in.
        const QList<ReportObject> copied = model.copySelection();
        QCOMPARE(copied.size(), 3);
        QCOMPARE(copied.first().name, QString("a")); // drawing order, not picking order
        // Each paste adds all copies at the given offset as one undo step and selects them. Two
        // pastes of three copies take the count from 6 to 12.
        model.paste(copied, QPoint(20, 20));
        model.paste(copied, QPoint(40, 40));
        QCOMPARE(model.objectCount(), 12);
        QStringList names;
        for (int i = 6; i < 12; ++i)
            names << model.object(i).name;
        // An invoice field's copy never takes another field's name (SL1 .. SL8 are fields).
        QCOMPARE(names, (QStringList{"a1", "Memo1", "SL9", "a2", "Memo2", "SL10"}));
        // Index 6 is the first copy of a, moved by (20, 20) from (100, 100). Index 11 is the
        // second copy of SL1, moved by (40, 40) from (20, 20).
        QCOMPARE(geometry(model, 6), QRect(120, 120, 300, 50));
        QCOMPARE(geometry(model, 11), QRect(60, 60, 10, 10));
        QCOMPARE(model.selection(), (QList<int>{9, 10, 11}));
        QCOMPARE(model.undoStack()->count(), 2);
        // Undoing the second paste removes its three copies, leaving 9 objects.
        model.undoStack()->undo();
        QCOMPARE(model.objectCount(), 9);
    }

    // Names must stay unique without regard to case. A blank name is refused, and only an actual
    // change counts as Done.
    void renameKeepsNamesUnique_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("after");
        using R = LayoutEditModel::Rename;
        QTest::newRow("free name") << "total" << int(R::Done) << "total";
        QTest::newRow("another object's name") << "b" << int(R::Taken) << "a";
        // "B" clashes with b because the comparison ignores case.
        QTest::newRow("another's name in other case") << "B" << int(R::Taken) << "a";
        // Recasing an object's own name is allowed and counts as a change.
        QTest::newRow("own name in other case") << "A" << int(R::Done) << "A";
        // A name of only spaces is reported as Empty, so the name is checked after trimming
        // whitespace.
        QTest::newRow("blank") << "  " << int(R::Empty) << "a";
        QTest::newRow("same") << "a" << int(R::Unchanged) << "a";
    }
    void renameKeepsNamesUnique() {
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QString, after);
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        QCOMPARE(int(model.rename(0, name)), result);
        QCOMPARE(model.object(0).name, after);
        // Exactly one undo step for Done and none for every other result; the bool comparison
        // converts to 1 or 0.
        QCOMPARE(model.undoStack()->count(), result == int(LayoutEditModel::Rename::Done));
    }

    void invoiceFieldsAreRecognised() {
        // Field names are matched without regard to case ("PTC"). The numbered family ends at SE8,
        // so SE9 is not a field.
        QVERIFY(LayoutEditModel::isInvoiceField("dxje"));
        QVERIFY(LayoutEditModel::isInvoiceField("PTC"));
        QVERIFY(LayoutEditModel::isInvoiceField("SE8"));
        QVERIFY(!LayoutEditModel::isInvoiceField("SE9"));
        QVERIFY(!LayoutEditModel::isInvoiceField("Memo1"));
    }

    // Paper, orientation and margins are one undo step and are saved in the file.
    void pageSettingsAreSavedWithTheLayout() {
        // The layout is first saved to a temporary file so that model.save() has a path to write
        // back to.
        QTemporaryDir dir;
        const QString path = dir.filePath("p108.fr3");
        ReportLayout layout = fixture();
        layout.SaveToFile(path);
        LayoutEditModel model(layout);
        // Paper size, orientation and margins change together as one undo step.
        model.changePage("page", [](ReportPage& p) {
            p.paperWidth = 2400;
            p.paperHeight = 1400;
            p.orientation = ReportPage::Orientation::Landscape;
            p.marginLeft = -120;
            // Clearing the objects inside the page edit has no effect; the model keeps the page's
            // objects apart from page settings, so the count stays 4.
            p.objects.clear(); // objects are not the page settings' business
        });
        QCOMPARE(model.undoStack()->count(), 1);
        QCOMPARE(model.objectCount(), 4);
        model.save();
        ReportLayout loaded;
        loaded.LoadFromFile(path);
        const ReportPage& page = loaded.pages.first();
        // The untouched top margin keeps the fixture's default of 100 (10 mm).
        QCOMPARE(QList<int>({page.paperWidth, page.paperHeight, page.marginLeft, page.marginTop}),
                 QList<int>({2400, 1400, -120, 100}));
        QCOMPARE(page.orientation, ReportPage::Orientation::Landscape);
        // Undo restores the default A4 width of 2100 and the left margin of 100 in the model, but
        // not in the file already saved.
        model.undoStack()->undo();
        QCOMPARE(model.page().paperWidth, 2100);
        QCOMPARE(model.page().marginLeft, 100);
    }

    // A click places a new object at its own size, a drag over the box dragged out (a line from
    // the press to the release); either way it stays on the paper.
    void newObjectsArePlacedWhereTheUserClicks_data() {
        // Each row gives the press and release points and the geometry expected for a new object
        // placed with a click tolerance of 5 on a 240 mm paper.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("placed");
        const int text = int(ReportObject::Kind::Text);
        const int line = int(ReportObject::Kind::Line);
        // The overlay invoice: 240 mm paper, margin -12 mm, so x runs from 120 to 2520.
        QTest::newRow("click") << text << QPoint(500, 300) << QPoint(502, 301)
                               << QRect(500, 300, 300, 50);
        // The dragged box is normalised: the press (900, 600) and release (500, 300) give 500..900
        // × 300..600.
        QTest::newRow("drag up and left")
            << text << QPoint(900, 600) << QPoint(500, 300) << QRect(500, 300, 400, 300);
        // A line keeps the drag's direction: it starts at the press and has width 500 - 900 = -400
        // and height 0.
        QTest::newRow("line dragged right to left")
            << line << QPoint(900, 600) << QPoint(500, 600) << QRect(900, 600, -400, 0);
        // The default size would reach x 2800 and y 1440. It is pushed back inside the paper, to
        // left 2520 - 300 = 2220 and top 1400 - 50 = 1350.
        QTest::newRow("click by the right edge")
            << text << QPoint(2500, 1390) << QPoint(2500, 1390) << QRect(2220, 1350, 300, 50);
        // The box dragged from x 0 to 400 keeps its width of 400 and is moved right to start at
        // the paper's left edge, 120.
        QTest::newRow("drag from off the paper")
            << text << QPoint(0, 100) << QPoint(400, 200) << QRect(120, 100, 400, 100);
    }
    void newObjectsArePlacedWhereTheUserClicks() {
        QFETCH(int, kind);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, placed);
        ReportPage page;
        page.paperWidth = 2400;
        page.paperHeight = 1400;
        page.marginLeft = -120;
        page.marginTop = page.marginRight = page.marginBottom = 0;
        // A negative left margin of -120 puts the paper's left edge at x 120 in layout
        // coordinates, and the width stays 2400.
        QCOMPARE(LayoutEditModel::paperArea(page), QRect(120, 0, 2400, 1400));
        const ReportObject prototype =
            box("Memo", 0, 0, kind == 0 ? 300 : 500, kind == 0 ? 50 : 0, ReportObject::Kind(kind));
        const ReportObject o =
            LayoutEditModel::placed(prototype, from, to, LayoutEditModel::paperArea(page), 5);
        QCOMPARE(LayoutEditModel::geometryOf(o), placed);
    }

    // Nothing can be lost: no box of no size, no move or typed place off the paper; what is off
    // already is flagged and comes back with one command.
    void nothingIsLostOffThePaper() {
        // Width and height must stay positive for a box. Moves and typed positions are kept on the
        // paper, and objects already off it can only come back.
        ReportLayout layout = fixture(); // A4, margins 10 mm: paper from -100 to 2000 / 2870
        LayoutEditModel model(layout);
        model.selectOnly(0);
        for (const auto field : {LayoutEditModel::Field::Width, LayoutEditModel::Field::Height})
            for (int value : {0, -10})
                QVERIFY(!model.setSelectionField(field, value));
        QVERIFY(!model.setGeometry(0, QRect(100, 100, 0, 50)));
        model.selectOnly(3);
        // A line with width -200 and height 30 is a slanted line and is accepted. A line with zero
        // width and zero height would be a point and is refused.
        QVERIFY(model.setSelectionField(LayoutEditModel::Field::Height, 30)); // a slanted line
        QVERIFY(!model.setGeometry(3, QRect(600, 300, 0, 0)));                // but not a point
        // Only the accepted height change for the line was recorded.
        QCOMPARE(model.undoStack()->count(), 1);

        model.setSelection({0, 1}); // a 100..400 × 100..150, b 250..450 × 400..480
        // The group moves as one: a's left can go from 100 down to -100, which gives dx -200, and
        // b's bottom can go from 480 to 2870, which gives dy 2390. Both limits apply to both
        // objects.
        model.moveSelection(-5000, 99999);
        QCOMPARE(geometry(model, 0).topLeft(), QPoint(-100, 2490)); // b's bottom on the paper's
        // bottomRight() of a QRect is one less than left plus width, so (1, 1) is added to get b's
        // outer edge at 2870.
        QCOMPARE(geometry(model, 1).bottomRight() + QPoint(1, 1), QPoint(250, 2870));
        model.selectOnly(2);
        QVERIFY(model.setSelectionField(LayoutEditModel::Field::Left, 5000));
        // c is 100 wide, so the typed left of 5000 is limited to 2000 - 100 = 1900. A typed top of
        // -500 is limited to the paper's top at -100.
        QCOMPARE(model.object(2).left, 1900);
        QVERIFY(model.setSelectionField(LayoutEditModel::Field::Top, -500));
        QCOMPARE(model.object(2).top, -100);
        for (int i = 0; i < model.objectCount(); ++i)
            QVERIFY(!model.isOffPaper(i));

        // An object off the paper (from an older file) may move back, never further out.
        layout.pages.first().objects[2].left = -400;
        QVERIFY(model.isOffPaper(2));
        // A move further out is refused. A move inward is allowed even though -300 is still off
        // the paper.
        model.moveSelection(-10, 0);
        QCOMPARE(model.object(2).left, -400);
        model.moveSelection(100, 0);
        QCOMPARE(model.object(2).left, -300);
        const int steps = model.undoStack()->count();
        // Brings back the one object that is off the paper, as a single undo step, to the paper's
        // left edge at -100. A second call finds nothing to do and adds no step.
        QCOMPARE(model.bringBackOffPaper(), 1);
        QCOMPARE(model.object(2).left, -100);
        QVERIFY(!model.isOffPaper(2));
        QCOMPARE(model.undoStack()->count(), steps + 1);
        QCOMPARE(model.bringBackOffPaper(), 0);
        QCOMPARE(model.undoStack()->count(), steps + 1);
    }

    // A run of arrow-key moves is one undo step; a new selection or another edit starts a new
    // run.
    void arrowRunsAreOneUndoStep() {
        // Consecutive nudges form one undo step until another edit, a new selection or endNudgeRun
        // ends the run.
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        model.selectOnly(0);
        for (int i = 0; i < 5; ++i)
            model.nudgeSelection(1, 0);
        model.nudgeSelection(0, 10);
        QCOMPARE(model.undoStack()->count(), 1);
        // The five steps of (1, 0) and one of (0, 10) move a from (100, 100) to (105, 110), all in
        // one step.
        QCOMPARE(geometry(model, 0).topLeft(), QPoint(105, 110));
        // The bold change is step 2 and ends the run, so the next nudge of a starts step 3.
        model.changeSelection("bold", [](ReportObject& o) { o.bold = true; });
        model.nudgeSelection(1, 0);
        // Selecting b ends that run, so its two nudges form step 4. After endNudgeRun its last
        // nudge is step 5, and b's left ends at 250 + 3 = 253.
        model.selectOnly(1);
        model.nudgeSelection(1, 0);
        model.nudgeSelection(1, 0);
        model.endNudgeRun(); // a click or leaving the page
        model.nudgeSelection(1, 0);
        QCOMPARE(model.undoStack()->count(), 5);
        QCOMPARE(model.object(1).left, 253);
        // Undoing steps 5 and 4 takes back all three nudges of b. The last three undos restore
        // bold and a's two runs.
        model.undoStack()->undo();
        model.undoStack()->undo();
        QCOMPARE(model.object(1).left, 250);
        model.undoStack()->undo();
        model.undoStack()->undo();
        model.undoStack()->undo();
        QVERIFY(layout == fixture());
    }

    // A dragged box snaps edge or centre to the nearest edge or centre of another, each axis on
    // its own, only within the tolerance.
    void snapsToOtherObjects_data() {
        // Each row gives a moving box, the correction that snaps it to the other two boxes within
        // a tolerance of 5, and the x and y lines it snapped to.
        QTest::addColumn<QRect>("moving");
        QTest::addColumn<QPoint>("correction");
        QTest::addColumn<QList<int>>("verticals");
        QTest::addColumn<QList<int>>("horizontals");
        // Others: (100..400 × 100..150) and (600..700 × 300..380).
        QTest::newRow("left edge to left edge")
            << QRect(103, 500, 50, 50) << QPoint(-3, 0) << QList<int>{100} << QList<int>{};
        // The centre x is 550 + 98 / 2 = 599, 1 short of the second box's left edge at 600. The
        // bottom is 253 + 50 = 303, 3 past its top at 300.
        QTest::newRow("centre to an edge, bottom to a top")
            << QRect(550, 253, 98, 50) << QPoint(1, -3) << QList<int>{600} << QList<int>{300};
        // The centre x of 226 + 25 = 251 is 1 past a's centre at 250, so the box moves by -1.
        QTest::newRow("centre to centre")
            << QRect(226, 800, 50, 50) << QPoint(-1, 0) << QList<int>{250} << QList<int>{};
        // No edge or centre is within 5, so the correction is zero and both lists are empty.
        QTest::newRow("nothing near")
            << QRect(1000, 1000, 50, 50) << QPoint() << QList<int>{} << QList<int>{};
    }
    void snapsToOtherObjects() {
        QFETCH(QRect, moving);
        QFETCH(QPoint, correction);
        QFETCH(QList<int>, verticals);
        QFETCH(QList<int>, horizontals);
        const ObjectSnap snap =
            ObjectSnap::find(moving, {QRect(100, 100, 300, 50), QRect(600, 300, 100, 80)}, 5);
        QCOMPARE(snap.correction, correction);
        QCOMPARE(snap.verticals, verticals);
        QCOMPARE(snap.horizontals, horizontals);
    }

    void frontAndBack() {
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        // Lists the object names in drawing order, from back to front.
        const auto names = [&] {
            QStringList out;
            for (int i = 0; i < model.objectCount(); ++i)
                out << model.object(i).name;
            return out;
        };
        model.setSelection({2, 0});
        // a and c move to the front and keep their order relative to each other (a before c). The
        // selection still holds the same objects at their new indices, in picking order.
        model.bringSelectionToFront();
        QCOMPARE(names(), (QStringList{"b", "line", "a", "c"}));
        QCOMPARE(model.selection(), (QList<int>{3, 2})); // the same objects, still picked
        model.selectOnly(1);
        // The line moves to the back. Sending it back again changes no order and adds no step, so
        // there are 2 steps in all.
        model.sendSelectionToBack();
        QCOMPARE(names(), (QStringList{"line", "b", "a", "c"}));
        model.sendSelectionToBack(); // already at the back
        QCOMPARE(model.undoStack()->count(), 2);
        model.undoStack()->undo();
        model.undoStack()->undo();
        QVERIFY(layout == fixture());
    }

    // Invoice fields too small to show one character are flagged; other objects are not.
    void tooSmallFieldsAreFlagged_data() {
        // Only invoice fields are checked against a minimum size. A shrink-to-fit field is allowed
        // to be lower.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<bool>("flagged");
        // fpno at 310 × 50 is its usual size. At 10 wide it is flagged.
        QTest::newRow("field of its usual size") << "fpno" << QSize(310, 50) << false << false;
        QTest::newRow("field 1 mm wide") << "fpno" << QSize(10, 50) << false << true;
        QTest::newRow("field 0.5 mm high") << "SL1" << QSize(170, 5) << false << true;
        // The same 12-unit height is accepted with shrinkToFit and flagged without it.
        QTest::newRow("low field that shrinks") << "SL1" << QSize(170, 12) << true << false;
        QTest::newRow("low field that does not") << "SL1" << QSize(170, 12) << false << true;
        // Memo1 is not an invoice field, so even 10 × 5 is not flagged.
        QTest::newRow("own label") << "Memo1" << QSize(10, 5) << false << false;
    }
    void tooSmallFieldsAreFlagged() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, shrink);
        QFETCH(bool, flagged);
        ReportLayout layout;
        layout.pages = {ReportPage()};
        ReportObject o = box(name, 100, 100, size.width(), size.height());
        o.shrinkToFit = shrink;
        layout.pages.first().objects = {o};
        LayoutEditModel model(layout);
        QCOMPARE(model.isTooSmall(0), flagged);
    }

    void textsAndRichTextsAreEdits() {
        ReportLayout layout = fixture();
        LayoutEditModel model(layout);
        // The first run has formatting and the second has none. The second run's text holds a
        // newline, so the runs span two lines.
        const QList<TextRun> runs = {TextRun{"大", true, false, false, 14, Qt::red},
                                     TextRun{"字\n小字"}};
        model.setRuns(0, runs);
        // Run texts are joined and then split at newlines, so the first line holds both runs'
        // leading text.
        QCOMPARE(model.object(0).lines, (QStringList{"大字", "小字"}));
        QCOMPARE(model.object(0).currentRuns(), runs);
        // Setting plain text drops the rich runs, and is a separate undo step that restores them
        // when undone.
        model.setText(0, {"plain"});
        QVERIFY(!model.object(0).isRich());
        QCOMPARE(model.undoStack()->count(), 2);
        model.undoStack()->undo();
        QCOMPARE(model.object(0).currentRuns(), runs);
        model.undoStack()->undo();
        QVERIFY(layout == fixture());
    }

    // A model built over a loaded layout saves back to the file it was loaded from and clears the
    // modified flag.
    void saveWritesBackToTheLoadedFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p84.fr3");
        ReportLayout layout = fixture();
        layout.SaveToFile(path);
        ReportLayout loaded;
        loaded.LoadFromFile(path);
        LayoutEditModel model(loaded);
        model.selectOnly(2);
        model.moveSelection(10, 10);
        model.save();
        QVERIFY(!model.isModified());
        ReportLayout again;
        again.LoadFromFile(path);
        // c moved from left 50 by 10 to 60 in the reloaded file.
        QCOMPARE(again.FindObject("c")->left, 60);
    }

    void saveRefusesAForeignFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p108.fr3");
        ReportLayout layout = fixture();
        layout.SaveToFile(path);
        ReportLayout loaded;
        loaded.LoadFromFile(path);
        // Overwrites the loaded file with a different, minimal report document after loading, so
        // the file no longer matches what was loaded.
        QFile foreign(path);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("<?xml version=\"1.0\"?><TfrxReport Version=\"4\"/>");
        foreign.close();
        LayoutEditModel model(loaded);
        model.selectOnly(0);
        model.moveSelection(1, 0);
        // Saving then throws DbError instead of writing. The edit stays unsaved and the other
        // file's content is left untouched.
        QVERIFY_THROWS_EXCEPTION(DbError, model.save());
        QVERIFY(model.isModified());
        QVERIFY(foreign.open(QIODevice::ReadOnly));
        QVERIFY(foreign.readAll().contains("TfrxReport"));
    }
};

// Creates the application and runs every private slot as a test case.
QTEST_MAIN(LayoutEditModelTest)
#include "LayoutEditModelTest.moc"
