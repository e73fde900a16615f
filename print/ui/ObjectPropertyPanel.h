#pragma once

#include "LayoutEditModel.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The designer's property panel for the selected objects: rows that fit their kind (font, size,
// style, colour, alignment, wrapping, shrinking and number format for texts; pen for lines,
// frames and rectangles; fill for rectangles; aspect for pictures), each showing the value the
// selected objects share (a blank or "—" where they differ) and applying a change to all of
// them as one undo step. Lengths are typed in millimetres from the margin corner.
class ObjectPropertyPanel : public QWidget {
    Q_OBJECT
public:
    // Questions and notices to the user; the designer shows them as message boxes.
    using Ask = std::function<bool(const QString& question)>;
    using Tell = std::function<void(const QString& notice)>;

    explicit ObjectPropertyPanel(LayoutEditModel* model, QWidget* parent = nullptr);

    void setPrompts(Ask ask, Tell tell);
    void refresh();
    // The text typed so far becomes one edit (also done when the text box loses focus).
    void commitText();

signals:
    void richTextEditRequested(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* widget;
        std::function<bool(const QList<ReportObject::Kind>&)> fits;
    };
    using Apply = std::function<void(ReportObject&, bool)>;
    using Read = std::function<bool(const ReportObject&)>;

    void build();
    void addRow(const QString& label, QWidget* widget,
                std::function<bool(const QList<ReportObject::Kind>&)> fits = {});
    QWidget* inRow(const QList<QWidget*>& widgets);
    QDoubleSpinBox* lengthBox(const QString& name, LayoutEditModel::Field field);
    QCheckBox* flagBox(const QString& name, const QString& text, Read read, Apply apply);
    QPushButton* colorButton(const QString& name, const QString& description, bool allowNone,
                             std::function<QColor(const ReportObject&)> read,
                             std::function<void(ReportObject&, const QColor&)> write);
    void change(const QString& description, const std::function<void(ReportObject&)>& apply);
    void rename();
    QList<ReportObject> selected() const;

    LayoutEditModel* model_;
    Ask ask_;
    Tell tell_;
    QFormLayout* form_ = nullptr;
    QList<Row> rows_;
    QList<std::function<void()>> refreshers_;
    QLineEdit* name_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* richButton_ = nullptr;
};
