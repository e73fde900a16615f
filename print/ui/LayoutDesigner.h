#pragma once

#include "LayoutEditModel.h"

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <optional>

class BandPanel;
class DesignerCanvas;
class DesignerRuler;
class ObjectListPanel;
class ObjectPropertyPanel;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QToolBar;

// The layout designer (modal): the page on a canvas with millimetre rulers and a snap grid, the
// list of every object beside it, a property panel, tools to add, delete, copy and paste, align
// and size objects, page settings, zoom (also Ctrl+wheel around the pointer), and undo/redo of
// every change. Positions everywhere (rulers, panel, status bar) count from the paper's left and
// top edges, as the help and the calibration page do (the file keeps them from the margin
// corner). New objects go where the user clicks or drags out their box. A context menu on the
// page offers the edits of the selection; the preview shows the layout as it prints, filled with
// the invoice in hand. Objects off the paper and invoice fields too small to print anything are
// flagged in the object list, and one command brings the off-paper ones back.
// Bands of a report are added from the band menu (a kind the page lacks), removed (asking first
// when they hold objects, which go with them) and sized in the band box or by dragging their
// lower edge. Deleting or renaming an invoice field asks first. Save writes the layout back to the
// file it was loaded from; closing with unsaved changes asks whether to save them first.
class LayoutDesigner : public QDialog {
    Q_OBJECT
public:
    // Answers the save question on closing: Yes, No or Cancel.
    using SaveQuestion = std::function<QMessageBox::StandardButton(QWidget* parent)>;
    // A yes/no question (deleting or renaming invoice fields); true means yes.
    using Question = std::function<bool(QWidget* parent, const QString& text)>;
    // Shows the layout as it prints.
    using Preview = std::function<void(QWidget* parent, const ReportLayout& layout)>;
    // Edits a rich text; the runs, or nothing when the user cancels.
    using RichTextEditor =
        std::function<std::optional<QList<TextRun>>(QWidget* parent, const ReportObject& text)>;

    explicit LayoutDesigner(ReportLayout& layout, QWidget* parent = nullptr);
    ~LayoutDesigner() override;

    LayoutEditModel* model() { return &model_; }
    DesignerCanvas* canvas() { return canvas_; }
    void setSaveQuestion(SaveQuestion question) { askSave_ = std::move(question); }
    void setQuestion(Question question);
    void setPreview(Preview preview) { preview_ = std::move(preview); }
    void setRichTextEditor(RichTextEditor editor) { editRich_ = std::move(editor); }
    void preview();
    // A rich text in its dialog, a plain one in place on the page.
    void editText(int index);
    // The menu the page shows on a right click, built anew for the selection.
    QMenu* contextMenu();

    // Saves; a failure is shown and leaves the designer open. True when the file was written.
    bool save();
    void reject() override;

    // Edits that ask first when invoice fields are among the selected objects.
    void deleteSelection();
    void cutSelection();
    void copySelection();
    void paste();
    // Adds a band of the kind (telling the user when the page has no room for it); removes a
    // band, asking first when it holds objects.
    void addBand(ReportBand::Kind kind);
    void removeBand(int band);
    BandPanel* bandPanel() { return bands_; }
    void setZoom(double zoom);
    // Zooms one step in (steps > 0) or out, keeping the page point under `canvasPoint` in place.
    void zoomAround(int steps, QPointF canvasPoint);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    QAction* action(const char* name) const;
    void buildArrangeMenu(QToolBar* bar);
    void buildGridButton(QToolBar* bar);
    void bringBack();
    void fitToScreen();
    QMenu* buildBandMenu();
    void addObjectOfKind(ReportObject::Kind kind);
    void addPicture();
    void addPlaced(ReportObject object);
    void editPageSettings();
    void followScroll();
    void updateTitle();
    void updateStatus(std::optional<QPoint> pointer = std::nullopt);
    bool readyToClose();
    void commitTyping();
    bool mayRemoveSelection(const QString& action);

    LayoutEditModel model_;
    DesignerCanvas* canvas_ = nullptr;
    ObjectListPanel* list_ = nullptr;
    ObjectPropertyPanel* panel_ = nullptr;
    BandPanel* bands_ = nullptr;
    QMenu* bandMenu_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    DesignerRuler* horizontalRuler_ = nullptr;
    DesignerRuler* verticalRuler_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* pointerLabel_ = nullptr;
    QLabel* selectionLabel_ = nullptr;
    SaveQuestion askSave_;
    Question ask_;
    Preview preview_;
    RichTextEditor editRich_;
    int pasteCount_ = 0;
};
