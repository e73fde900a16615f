#pragma once

#include "ReportObject.h"

#include <QDialog>

class QDoubleSpinBox;
class QTextEdit;

// Edits a rich text: the text in the object's font, with bold, italic, underline, colour and
// size for the selected stretch (Ctrl+B, Ctrl+I, Ctrl+U). OK gives the runs.
class RichTextDialog : public QDialog {
    Q_OBJECT
public:
    explicit RichTextDialog(const ReportObject& object, QWidget* parent = nullptr);

    QList<TextRun> runs() const;
    QTextEdit* editor() const { return editor_; }

private:
    void showFormat();

    QFont base_;
    QColor baseColor_;
    QTextEdit* editor_ = nullptr;
    QDoubleSpinBox* size_ = nullptr;
    QList<QAction*> styles_;
};
