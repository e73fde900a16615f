/*
 * Tests the layout designer, the preview and the small print windows directly, without the print
 * commands. Each designer test builds a layout, either a default one or a few hand-made bands and
 * objects, opens a LayoutDesigner on it and drives the canvas, panels and actions with simulated
 * mouse and keys. The designer edits the caller's ReportLayout in place through its
 * LayoutEditModel, so tests check the layout itself, the model and the undo stack's count after
 * each gesture. Page positions are in tenths of a millimetre and are turned into widget points by
 * canvas->toWidget. The remaining tests check the staging grid, the sample list windows and the
 * calibration page's items.
 */
#include "BandPanel.h"
#include "CalibrationPage.h"
#include "DefaultLayouts.h"
#include "DesignerCanvas.h"
#include "FontSubstitutions.h"
#include "LayoutDesigner.h"
#include "ObjectListPanel.h"
#include "PrintStaging.h"
#include "ReportPreview.h"
#include "SampleListPicture.h"
#include "Tqd1Form.h"
#include "Tqd2Form.h"
#include "Tqd3Form.h"
#include "Tqd4form.h"
#include "TsetfpForm.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

// The designer on screen, closing without the save question.
bool shown(LayoutDesigner& designer) {
    // Answering No to the save question lets the designer close at the end of a test without
    // blocking on a dialog.
    designer.setSaveQuestion([](QWidget*) { return QMessageBox::No; });
    designer.show();
    return QTest::qWaitForWindowExposed(&designer);
}

int indexOf(const ReportLayout& layout, const char* name) {
    // The pointer difference from the start of the first page's objects, so it only works for
    // objects on that page.
    return int(layout.FindObject(name) - layout.pages.first().objects.constData());
}

} // namespace

class PrintWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }

    // Mouse and keys on the designer's page become single edits of the model.
    void canvasDragsAndKeysAreEdits() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        LayoutDesigner designer(layout);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        const ReportObject* fpno = layout.FindObject("fpno");
        const int index = int(fpno - layout.pages.first().objects.constData());
        const QPoint left(fpno->left, fpno->top);
        // Two millimetres right of and below fpno's top-left corner, converted to widget pixels.
        const QPoint inside = canvas->toWidget(left + QPoint(20, 20)).toPoint();

        QTest::mousePress(canvas, Qt::LeftButton, {}, inside);
        // The drag covers ten millimetres' worth of pixels at the canvas's current scale.
        QTest::mouseMove(canvas, inside - QPoint(qRound(canvas->pixelsPerMm() * 10), 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {},
                            inside - QPoint(qRound(canvas->pixelsPerMm() * 10), 0));
        // Press, move and release form one selection and one undo step.
        QCOMPARE(model->selection(), QList<int>{index});
        QCOMPARE(model->undoStack()->count(), 1);
        QCOMPARE(model->object(index).left, fpno->left); // the model holds the same layout
        QCOMPARE(model->object(index).left, 1550);       // 165 mm - 10 mm, on the 1 mm grid

        // A run of arrow keys is one undo step.
        QTest::keyClick(canvas, Qt::Key_Right);
        // Right moves by one unit (0.1 mm, 1550 → 1551), and Shift+Down by ten (top 130 → 140,
        // fpno sitting at 13 mm).
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(model->object(index).left, 1551);
        QCOMPARE(model->object(index).top, 140);
        // The two key presses join the drag's step as a single second step.
        QCOMPARE(model->undoStack()->count(), 2);
        model->undoStack()->undo();
        // Two undos take back the keys and then the drag, returning fpno to where it started.
        model->undoStack()->undo();
        QCOMPARE(QPoint(model->object(index).left, model->object(index).top), left);

        // Shift-click adds a second object; a band over empty paper selects nothing new.
        const ReportObject* jym = layout.FindObject("jym");
        // Shift+click adds jym to the selection instead of replacing it.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier,
                          canvas->toWidget(QPoint(jym->left + 10, jym->top + 10)).toPoint());
        QCOMPARE(model->selection().size(), 2);
        // Both are invoice fields: the designer asks, and a No keeps them.
        QStringList asked;
        bool answer = false;
        designer.setQuestion([&](QWidget*, const QString& text) {
            asked << text;
            return answer;
        });
        // With the answer still false, Delete asks once, naming both fields, and keeps them.
        QTest::keyClick(canvas, Qt::Key_Delete);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().contains("fpno") && asked.first().contains("jym"));
        QVERIFY(layout.FindObject("jym"));
        answer = true;
        QTest::keyClick(canvas, Qt::Key_Delete);
        // After the delete, the model and the caller's layout report the same object count,
        // because they are one list.
        QCOMPARE(model->objectCount(), int(layout.pages.first().objects.size()));
        QVERIFY(!layout.FindObject("jym"));
        model->undoStack()->undo();
        QVERIFY(layout.FindObject("jym"));
        // Answering No to the save question lets the designer close at the end of the test without
        // a dialog.
        designer.setSaveQuestion([](QWidget*) { return QMessageBox::No; });
    }

    // On the overlay the hidden background picture covers the whole page: a click beside the
    // fields selects nothing and a drag there draws a band instead of moving the picture.
    void clickOnEmptyPaperSelectsNothing() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        // Kept to show after the band drag that nothing on the page moved.
        const ReportLayout original = layout;
        LayoutDesigner designer(layout);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        // Selecting an object first makes it visible when the click on empty paper clears the
        // selection.
        model->selectOnly(1);
        const QPoint empty = canvas->toWidget(QPoint(1300, 50)).toPoint(); // 130 mm, 5 mm
        QTest::mouseClick(canvas, Qt::LeftButton, {}, empty);
        QVERIFY(model->selection().isEmpty());
        // A band from there over fpno (165 mm, 13 mm) takes it and nothing hidden.
        const QPoint end = canvas->toWidget(QPoint(1700, 150)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, empty);
        QTest::mouseMove(canvas, end);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
        QCOMPARE(model->selection().size(), 1);
        QCOMPARE(model->object(model->selection().first()).name, QString("fpno"));
        // The band only selects, so the layout is unchanged and no undo step exists.
        QVERIFY(layout == original);
        QCOMPARE(model->undoStack()->count(), 0);
    }

    // Text typed in the panel counts even when the user saves without leaving the box.
    void typedTextIsSavedWithoutLeavingTheBox() {
        QTemporaryDir dir;
        DefaultLayouts::ensure(dir.path());
        ReportLayout layout;
        // The designer saves back to the file the layout was loaded from, which is read again
        // through layout.fileName.
        layout.LoadFromFile(PrintLayout::path(PrintLayout::Overlay84, dir.path()));
        LayoutDesigner designer(layout);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        // addObject returns the new object's index; its name is read back from the model below.
        const int label = designer.model()->addObject(ReportObject());
        auto* text = designer.findChild<QPlainTextEdit*>("textEdit");
        text->setFocus();
        text->selectAll();
        // The focus stays in the text box while save is triggered, so the typing must be applied
        // by the save itself.
        QTest::keyClicks(text, "note 2");
        designer.findChild<QAction*>("saveAction")->trigger();
        // Saving clears the modified flag.
        QVERIFY(!designer.model()->isModified());
        ReportLayout saved;
        saved.LoadFromFile(layout.fileName);
        QCOMPARE(saved.FindObject(designer.model()->object(label).name)->text(), QString("note 2"));
    }

    // The object list names fields and texts as the clerk knows them, the internal name in the
    // tool tip; a picked row names the object below the page and in the delete question; the
    // saved file keeps the internal names the printing reads.
    void objectListUsesTheClerksWords() {
        QTemporaryDir dir;
        DefaultLayouts::ensure(dir.path());
        ReportLayout layout;
        layout.LoadFromFile(PrintLayout::path(PrintLayout::A4_108, dir.path()));
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        auto* list = designer.findChild<QTreeWidget*>("objectList");
        const QList<std::pair<const char*, QString>> rows = {{"gmc", "购买方名称 (文本)"},
                                                             {"SE8", "第8行 税额 (文本)"},
                                                             {"LabelNo", "发票号码： (文本)"},
                                                             {"ptc", "背景图片 (图片)"},
                                                             {"BuyerBox", "BuyerBox (矩形)"}};
        // List rows follow the page's object order, and each row shows the clerk's name and kind
        // while its tool tip holds the internal name.
        for (const auto& [name, text] : rows) {
            const QTreeWidgetItem* item = list->topLevelItem(indexOf(layout, name));
            QCOMPARE(item->text(0), text);
            QVERIFY(item->toolTip(0).contains(QString("对象名：") + name));
        }

        QTreeWidgetItem* gmc = list->topLevelItem(indexOf(layout, "gmc"));
        list->scrollToItem(gmc);
        // Clicking the row selects the object on the page and shows its clerk's name in the
        // selection label.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(gmc).center());
        QCOMPARE(designer.model()->selection(), QList<int>{indexOf(layout, "gmc")});
        QVERIFY(designer.findChild<QLabel*>("selectionLabel")->text().startsWith("购买方名称："));
        QStringList asked;
        designer.setQuestion([&](QWidget*, const QString& text) {
            asked << text;
            return false;
        });
        QTest::keyClick(designer.canvas(), Qt::Key_Delete);
        QCOMPARE(asked.size(), 1);
        // The delete question pairs the clerk's name with the internal one in full-width brackets.
        QVERIFY2(asked.first().contains("购买方名称（gmc）"), qPrintable(asked.first()));

        // Hiding a field from its check box and saving leaves every name as it was.
        list->setCurrentItem(gmc, ObjectListPanel::VisibleColumn);
        // Space toggles the visible check box of the current row.
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(!designer.model()->object(indexOf(layout, "gmc")).visible);
        designer.findChild<QAction*>("saveAction")->trigger();
        ReportLayout saved;
        saved.LoadFromFile(layout.fileName);
        QStringList before, after;
        for (const ReportObject& o : layout.pages.first().objects)
            before << o.name;
        for (const ReportObject& o : saved.pages.first().objects)
            after << o.name;
        // The saved file keeps the internal names in the same order, and gmc is saved as hidden.
        QCOMPARE(after, before);
        QVERIFY(!saved.FindObject("gmc")->visible);
    }

    // A handle dragged near another object's edge snaps to it, off the grid too, as a move does;
    // the edges the handle does not drag stay.
    void resizeSnapsToOtherObjects() {
        ReportLayout layout;
        ReportPage page;
        page.bands = {{ReportBand::Kind::PageHeader, 0, 1000, {}}};
        // box0 ends at x = 400 and box1 starts at x = 505, a gap off the 1 mm grid.
        for (const QRect& r : {QRect(100, 100, 300, 50), QRect(505, 300, 200, 80)}) {
            ReportObject o;
            o.name = QStringLiteral("box%1").arg(page.objects.size());
            o.left = r.x();
            o.top = r.y();
            o.width = r.width();
            o.height = r.height();
            page.objects << o;
        }
        layout.pages = {page};
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        model->selectOnly(0);
        const QPoint handle = canvas->toWidget(QPoint(400, 125)).toPoint(); // the right handle
        const QPoint near = canvas->toWidget(QPoint(503, 140)).toPoint();   // 0.2 mm short of box1
        QTest::mousePress(canvas, Qt::LeftButton, {}, handle);
        QTest::mouseMove(canvas, near);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, near);
        const ReportObject& resized = model->object(0);
        // Released at 503, the grid would give 500, but the right edge snaps to box1's 505, so the
        // width is 405 while left, top and height stay.
        QCOMPARE(QRect(resized.left, resized.top, resized.width, resized.height),
                 QRect(100, 100, 405, 50));
    }

    // A band's lower edge dragged on the page, a band removed from the band box and one added
    // from the menu (and saved): each one undo step that gives back the page as it was.
    void bandEditsAreUndoSteps() {
        using Kind = ReportBand::Kind;
        ReportLayout layout;
        ReportPage page;
        // Three bands of 10 mm each, one above the other, and each holds one object at its top.
        page.bands = {{Kind::PageHeader, 0, 100, {}},
                      {Kind::Detail, 100, 100, QStringLiteral("细表")},
                      {Kind::Summary, 200, 100, {}}};
        for (const auto& [name, top] : {std::pair("title", 0), {"row", 100}, {"total", 200}}) {
            ReportObject o;
            o.name = name;
            o.top = top;
            o.width = 400;
            o.height = 50;
            page.objects << o;
        }
        layout.pages = {page};
        const ReportLayout original = layout;
        LayoutDesigner designer(layout);
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        auto* height = designer.findChild<QDoubleSpinBox*>("bandHeightBox");

        // Dragging the detail band's lower edge from 200 to 300 doubles its height.
        const QPoint edge = canvas->toWidget(QPoint(1500, 200)).toPoint(); // the detail's edge
        const QPoint lower = canvas->toWidget(QPoint(1500, 300)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
        QTest::mouseMove(canvas, lower);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, lower);
        QCOMPARE(model->page().bands[1].height, 200);
        QCOMPARE(model->page().bands[2].top, 300);
        // The summary band below moves down by the same 100, and so does its object.
        QCOMPARE(layout.FindObject("total")->top, 300);
        QCOMPARE(designer.bandPanel()->currentBand(), 1);
        // The band panel follows the dragged band and shows its height in millimetres.
        QCOMPARE(height->value(), 20.0);
        QCOMPARE(model->undoStack()->count(), 1);
        model->undoStack()->undo();
        QVERIFY(layout == original);
        // The undo also puts the height box back to 10 mm.
        QCOMPARE(height->value(), 10.0);

        QStringList asked;
        bool answer = false;
        designer.setQuestion([&](QWidget*, const QString& text) {
            asked << text;
            return answer;
        });
        designer.bandPanel()->setCurrentBand(2);
        auto* remove = designer.findChild<QPushButton*>("removeBandButton");
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        // Removing the summary band names its kind and the objects on it; answering No leaves the
        // layout untouched.
        QVERIFY(asked.first().contains("汇总带区") && asked.first().contains("total"));
        QVERIFY(layout == original);
        answer = true;
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(model->page().bands.size(), 2);
        // Answering yes removes the band together with its objects, and one undo restores both.
        QVERIFY(!layout.FindObject("total"));
        model->undoStack()->undo();
        QVERIFY(layout == original);

        designer.findChild<QAction*>("addPageFooterBandAction")->trigger();
        const ReportBand footer = model->page().bands.last();
        QCOMPARE(footer.kind, Kind::PageFooter);
        // A4 height is 2970 tenths of a millimetre; the footer ends 20 mm above it.
        QCOMPARE(footer.top + footer.height, 2970 - 200); // on the bottom margin
        QTemporaryDir dir;
        layout.fileName = dir.filePath("sk.prt");
        designer.findChild<QAction*>("saveAction")->trigger();
        ReportLayout saved;
        saved.LoadFromFile(layout.fileName);
        // Saving writes the band as well, so the reloaded file equals the layout in memory.
        QVERIFY(saved == layout);
        model->undoStack()->undo();
        // Saving adds no undo step, so one undo removes the footer and gives back the original.
        QVERIFY(layout == original);
        designer.setSaveQuestion([](QWidget*) { return QMessageBox::No; });
    }

    // The background picture, shown and even on top in an older file, never catches a click: a
    // press on it starts a rubber band.
    void backgroundNeverCatchesAClick() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        QList<ReportObject>& objects = layout.pages.first().objects;
        // ptc is moved to the end of the list so it is drawn on top, and it is made shown and
        // unlocked.
        ReportObject ptc = objects.takeFirst();
        ptc.visible = true;
        ptc.locked = false;
        objects.append(ptc);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        // The designer still lists ptc first.
        QCOMPARE(model->object(0).name, QString("ptc"));
        const int backgroundLeft = model->object(0).left;
        const QPoint empty = canvas->toWidget(QPoint(1300, 50)).toPoint();
        const QPoint end = canvas->toWidget(QPoint(1700, 150)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, empty);
        QTest::mouseMove(canvas, end);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, end);
        QCOMPARE(model->selection().size(), 1);
        QCOMPARE(model->object(model->selection().first()).name, QString("fpno"));
        // The press on ptc started a band that took only fpno and left the picture where it was.
        QCOMPARE(model->object(0).left, backgroundLeft);
        QCOMPARE(model->undoStack()->count(), 0);
    }

    // Enter in a property box applies the value and presses no button of the window; positions
    // are typed from the paper's edges (the overlay's margin is -12 mm).
    void enterInAPropertyBoxAppliesTheValue() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        LayoutEditModel* model = designer.model();
        const int fpno = indexOf(layout, "fpno");
        model->selectOnly(fpno);
        auto* left = designer.findChild<QDoubleSpinBox*>("leftBox");
        auto* width = designer.findChild<QDoubleSpinBox*>("widthBox");
        // fpno is at 1650 on a page whose margin is -12 mm, so the box shows 165 - 12 = 153 mm
        // from the paper's edge.
        QCOMPARE(left->value(), 153.0);
        for (const auto& [box, typed] : {std::pair(width, "40"), {left, "160"}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(model->object(fpno).width, 400);
        // Typing 160 mm stores (160 + 12) × 10 = 1720, and a width of 40 mm stores 400.
        QCOMPARE(model->object(fpno).left, 1720);
        QCOMPARE(model->undoStack()->count(), 2);
        QVERIFY(!designer.findChild<QMenu*>("bandMenu")->isVisible());
        // Return pressed nothing else: the band menu stayed closed and the designer stayed open.
        QVERIFY(designer.isVisible());
    }

    // A press on the grey around the page deselects; so does Esc. With the object deleted the
    // property panel shows nothing of it.
    void clickingOutsideThePageDeselects() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        // At quarter zoom the page is small, so the viewport's bottom-right corner lies on the
        // grey.
        designer.setZoom(0.25);
        LayoutEditModel* model = designer.model();
        ReportObject label;
        label.name = "Label1";
        label.lines = {"备注"};
        label.width = 300;
        label.height = 50;
        // addObject appends, so the new index equals the count before it.
        const int index = model->addObject(label);
        auto* viewport = designer.findChild<QScrollArea*>("pageScroll")->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          viewport->rect().bottomRight() - QPoint(5, 5));
        QVERIFY(model->selection().isEmpty());
        model->selectOnly(index);
        QTest::keyClick(designer.canvas(), Qt::Key_Escape);
        QVERIFY(model->selection().isEmpty());

        model->selectOnly(index);
        auto* name = designer.findChild<QLineEdit*>("nameEdit");
        QCOMPARE(name->text(), QString("Label1"));
        QTest::keyClick(designer.canvas(), Qt::Key_Delete);
        QCOMPARE(model->objectCount(), index);
        QVERIFY(name->text().isEmpty());
        QVERIFY(designer.findChild<QPlainTextEdit*>("textEdit")->toPlainText().isEmpty());
        // With the selection gone the panel is blank, and a number box shows an em dash.
        QCOMPARE(designer.findChild<QDoubleSpinBox*>("widthBox")->text(), QString("—"));
    }

    // A new object lands where the user clicks, or over the box dragged out; each is one step.
    void newObjectsArePlacedWhereTheUserClicks() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        const int count = model->objectCount();
        designer.findChild<QAction*>("addTextAction")->trigger();
        // After the action, the next click on the canvas places the object instead of selecting.
        QVERIFY(canvas->isPlacing());
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          canvas->toWidget(QPoint(500, 1000)).toPoint());
        QCOMPARE(model->objectCount(), count + 1);
        // A text placed by a click gets a default size of 30 × 5 mm at the clicked point, and
        // placing mode ends.
        QCOMPARE(LayoutEditModel::geometryOf(model->object(count)), QRect(500, 1000, 300, 50));
        QVERIFY(!canvas->isPlacing());

        designer.findChild<QAction*>("addRectangleAction")->trigger();
        const QPoint from = canvas->toWidget(QPoint(1000, 600)).toPoint();
        const QPoint to = canvas->toWidget(QPoint(1400, 900)).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        // A rectangle takes the dragged box: 1400 - 1000 by 900 - 600.
        QCOMPARE(LayoutEditModel::geometryOf(model->object(count + 1)), QRect(1000, 600, 400, 300));
        QCOMPARE(model->undoStack()->count(), 2);

        designer.findChild<QAction*>("addLineAction")->trigger();
        QTest::keyClick(canvas, Qt::Key_Escape);
        // Esc cancels placing, so the following click adds no line.
        QVERIFY(!canvas->isPlacing());
        QTest::mouseClick(canvas, Qt::LeftButton, {}, from);
        QCOMPARE(model->objectCount(), count + 2);
    }

    // Double-clicking a text edits it in place: Ctrl+Enter keeps the typing as one step, Esc
    // drops it. A rich text opens its editor instead.
    void doubleClickEditsATextInPlace() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        ReportObject rich;
        rich.name = "Title";
        rich.left = 500;
        rich.top = 1000;
        rich.width = 400;
        rich.height = 80;
        // A single run with the second field set is enough for a double-click to open the rich
        // text editor.
        rich.setRuns({TextRun{"标题", true}});
        layout.pages.first().objects.append(rich);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        LayoutEditModel* model = designer.model();
        DesignerCanvas* canvas = designer.canvas();
        const ReportObject* fpno = layout.FindObject("fpno");
        const QPoint at = canvas->toWidget(QPoint(fpno->left + 20, fpno->top + 20)).toPoint();
        // The first pass ends with Ctrl+Esc, which drops the typing; the second ends with
        // Ctrl+Return, which keeps it.
        for (const auto& [key, kept] : {std::pair(Qt::Key_Escape, false), {Qt::Key_Return, true}}) {
            QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
            QPlainTextEdit* editor = canvas->inPlaceEditor();
            QVERIFY(editor);
            QTest::keyClicks(editor, "No.7");
            {
                // Switching to another window leaves the typing open.
                QWidget other;
                other.show();
                QApplication::setActiveWindow(&other);
                QVERIFY(QTest::qWaitForWindowActive(&other));
                QVERIFY(canvas->inPlaceEditor() == editor);
            }
            QApplication::setActiveWindow(&designer);
            QVERIFY(QTest::qWaitForWindowActive(&designer));
            QTest::keyClick(editor, key, Qt::ControlModifier);
            QVERIFY(!canvas->inPlaceEditor());
            QCOMPARE(fpno->text(), kept ? QString("No.7") : QString());
        }
        // Only the kept typing made an undo step.
        QCOMPARE(model->undoStack()->count(), 1);

        // Closing the designer keeps what is still being typed in place.
        QTest::mouseDClick(canvas, Qt::LeftButton, {}, at);
        QTest::keyClicks(canvas->inPlaceEditor(), "No.9");
        designer.setSaveQuestion([](QWidget*) { return QMessageBox::Cancel; });
        // Closing while typing in place applies the text as one more step, and the editor is gone.
        designer.reject();
        QCOMPARE(fpno->text(), QString("No.9"));
        QVERIFY(!canvas->inPlaceEditor());
        QCOMPARE(model->undoStack()->count(), 2);

        // A stub editor appends a run to the current runs and returns them, as an accepted edit
        // would.
        designer.setRichTextEditor([](QWidget*, const ReportObject& text) {
            QList<TextRun> runs = text.currentRuns();
            runs.append(TextRun{"二", false, false, false, 14});
            return std::optional(runs);
        });
        // This point lies inside Title (500–900 across, 1000–1080 down), so the double-click opens
        // the stub instead of the in-place box.
        QTest::mouseDClick(canvas, Qt::LeftButton, {},
                           canvas->toWidget(QPoint(600, 1040)).toPoint());
        QVERIFY(!canvas->inPlaceEditor());
        // The runs' texts join into one line, and the edit is the third undo step.
        QCOMPARE(layout.FindObject("Title")->lines, QStringList{"标题二"});
        QCOMPARE(layout.FindObject("Title")->currentRuns().size(), 2);
        QCOMPARE(model->undoStack()->count(), 3);
    }

    // The context menu offers the arrangement edits; the preview shows the layout in hand.
    void contextMenuAndPreview() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::Overlay108);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        LayoutEditModel* model = designer.model();
        const int fpno = indexOf(layout, "fpno");
        const int jym = indexOf(layout, "jym");
        model->setSelection({fpno, jym});
        QMenu* menu = designer.contextMenu();
        QStringList texts;
        // Submenus are flattened one level, so items inside them count as offered too.
        for (QAction* action : menu->actions())
            if (action->menu())
                for (QAction* inner : action->menu()->actions())
                    texts << inner->text();
            else
                texts << action->text();
        for (const char* wanted : {"剪切", "左对齐", "水平居中对齐", "水平均匀分布", "同宽",
                                   "移到最前", "移到最后", "把纸外的对象移回纸内", "预览"})
            QVERIFY2(texts.contains(QString::fromUtf8(wanted)), wanted);
        // The caller owns the menu that contextMenu returns.
        delete menu;
        designer.findChild<QAction*>("alignTopAction")->trigger();
        // Aligning the tops leaves both selected objects at the same top.
        QCOMPARE(model->object(jym).top, model->object(fpno).top);

        QList<ReportLayout> shown;
        designer.setPreview([&](QWidget*, const ReportLayout& l) { shown << l; });
        QTest::keyClick(designer.canvas(), Qt::Key_F5);
        QCOMPARE(shown.size(), 1);
        // F5 passes the layout being edited to the preview callback, which records a copy.
        QVERIFY(shown.first() == layout);
    }

    // The designer fits the screen it opens on (a 1366 × 768 laptop; here the test screen).
    void designerFitsTheScreen() {
        ReportLayout layout = DefaultLayouts::make(PrintLayout::A4_108);
        LayoutDesigner designer(layout);
        QVERIFY(shown(designer));
        const QRect free = designer.screen()->availableGeometry();
        // The designer's frame must lie within the screen's free area.
        QVERIFY2(free.contains(designer.geometry()),
                 qPrintable(QString("%1x%2").arg(designer.width()).arg(designer.height())));
        // The minimum size hint must also fit the stated laptop screen.
        QVERIFY(designer.minimumSizeHint().width() <= 1366 - 16);
        QVERIFY(designer.minimumSizeHint().height() <= 768 - 40);
    }

    // Ctrl+wheel zooms the preview; the wheel alone does not.
    void ctrlWheelZoomsThePreview() {
        ReportPreview preview(DefaultLayouts::make(PrintLayout::Overlay108), PrinterOffsets());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.setZoom(1.0);
        auto* viewport = preview.findChild<QScrollArea*>()->viewport();
        const auto wheel = [&](Qt::KeyboardModifiers modifiers, int delta) {
            // A vertical delta of 120 is one wheel notch, sent straight to the scroll area's
            // viewport.
            QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {},
                              QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &event);
        };
        wheel(Qt::ControlModifier, 120);
        QVERIFY(preview.zoom() > 1.0);
        wheel(Qt::ControlModifier, -120);
        wheel(Qt::ControlModifier, -120);
        QVERIFY(preview.zoom() < 1.0);
        const double zoom = preview.zoom();
        wheel({}, -120);
        // Without Ctrl the wheel leaves the zoom as it was.
        QCOMPARE(preview.zoom(), zoom);
    }

    void stagingWindowLaysOutTheCells() {
        PrintStaging staging;
        PrintLine line;
        line.name = "复印纸";
        line.quantity = 3;
        // Two identical lines of quantity 3 each.
        staging.FillPrintStaging({line, line}, PrintTotals::sumOf({line, line}));
        TsetfpForm form(staging);
        auto* grid = qobject_cast<QGridLayout*>(form.layout());
        QVERIFY(grid);
        auto positionOf = [&](int n) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(form.edit(n)), &row, &column, &rowSpan,
                                  &columnSpan);
            return QPoint(column, row);
        };
        // Cells 1–64 run eight to a row, so cell n sits at column (n-1) % 8 and row (n-1) / 8; for
        // example 12 → column 3, row 1.
        QCOMPARE(positionOf(1), QPoint(0, 0));
        QCOMPARE(positionOf(8), QPoint(7, 0));
        QCOMPARE(positionOf(12), QPoint(3, 1)); // line 2, column 4
        QCOMPARE(positionOf(64), QPoint(7, 7));
        // Cells from 65 on begin a ninth row, the totals row.
        QCOMPARE(positionOf(65), QPoint(0, 8));
        QCOMPARE(positionOf(67), QPoint(2, 8));
        QCOMPARE(form.findChild<QLineEdit*>("Edit9")->text(), QString("复印纸"));
        // Cell 9 opens the second line with its name, and cell 65 shows 6, the two quantities of 3
        // added.
        QCOMPARE(form.edit(65)->text(), QString("6"));
    }

    void sampleWindows_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::function<QDialog*()>>("make");
        // Rows 9 and 10 share one title, so both expect the same picture.
        QTest::newRow("9") << "销售货物或者提供应税劳务清单"
                           << std::function<QDialog*()>([] { return new Tqd1Form; });
        QTest::newRow("10") << "销售货物或者提供应税劳务清单"
                            << std::function<QDialog*()>([] { return new Tqd2Form; });
        QTest::newRow("11") << "增值税应税货物或劳务销货清单"
                            << std::function<QDialog*()>([] { return new Tqd3Form; });
        QTest::newRow("12") << "增值税专用发票销货清单"
                            << std::function<QDialog*()>([] { return new Tqd4form; });
    }
    void sampleWindows() {
        QFETCH(QString, title);
        QFETCH(std::function<QDialog*()>, make);
        std::unique_ptr<QDialog> window(make());
        // Every sample window has the same title and opens maximized; the row's title only chooses
        // the picture.
        QCOMPARE(window->windowTitle(), QString("清单"));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        auto* image = window->findChild<QLabel*>("Image1");
        auto* demo = window->findChild<QLabel*>("Label1");
        QVERIFY(image && demo);
        QCOMPARE(demo->text(), QString("演 示"));
        QCOMPARE(demo->font().pixelSize(), 21);
        QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
        // The expected picture is the form whose title matches the row's, falling back to
        // GoodsAndServices.
        QCOMPARE(image->pixmap().toImage(), SampleListPicture::picture([&] {
                     for (auto form : {SampleListPicture::Form::GoodsAndServices,
                                       SampleListPicture::Form::TaxableGoods,
                                       SampleListPicture::Form::SpecialInvoice})
                         if (SampleListPicture::title(form) == title)
                             return form;
                     return SampleListPicture::Form::GoodsAndServices;
                 }()));

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // A click anywhere on the picture, the red word included, closes the window.
        QTest::mouseClick(image, Qt::LeftButton, {}, demo->geometry().center());
        QVERIFY(!window->isVisible());
        // The click closes the window as accepted.
        QCOMPARE(window->result(), int(QDialog::Accepted));
    }

    void calibrationGridIsLabelledEveryTenMillimetres() {
        const RenderedPage page = CalibrationPage::make(QSizeF(240, 140));
        QCOMPARE(page.paperMm, QSizeF(240, 140));
        QStringList topRow;
        int blackLines = 0;
        for (const RenderedItem& item : page.items) {
            // Texts whose top lies within the first millimetre form the top row of labels.
            if (const auto* text = std::get_if<RenderedText>(&item); text && text->rectMm.top() < 1)
                topRow << text->text;
            if (const auto* line = std::get_if<RenderedLine>(&item);
                line && line->color == Qt::black)
                ++blackLines;
        }
        QCOMPARE(topRow.first(), QString("10"));
        // Labels run from 10 to 230, with none at the paper's edges 0 and 240.
        QCOMPARE(topRow.last(), QString("230"));
        QCOMPARE(blackLines, 25 + 15); // 0..240 across, 0..140 down
    }
};

QTEST_MAIN(PrintWindowsTest)
#include "PrintWindowsTest.moc"
