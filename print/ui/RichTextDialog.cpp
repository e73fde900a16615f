/*
 * Loads an object's text into a QTextEdit as formatted runs, lets the user change the character
 * format of the selection, and turns the document back into runs when asked. The object's font
 * family, point size and text colour become base_ and baseColor_. These are passed both to
 * RichTextDocument::fill and to runsOf, so filling and reading use the same base. Toolbar actions
 * and the size box each merge a format holding a single property. showFormat pulls the cursor's
 * format back into the toolbar on every currentCharFormatChanged, and once when construction ends.
 */
#include "RichTextDialog.h"
#include "NamedAction.h"

#include "RichTextDocument.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

RichTextDialog::RichTextDialog(const ReportObject& object, QWidget* parent)
    : QDialog(parent), base_(object.fontFamily), baseColor_(object.textColor) {
    setObjectName(QStringLiteral("richTextDialog"));
    setWindowTitle(QStringLiteral("格式文本 - %1").arg(object.name));
    base_.setPointSizeF(object.fontSizePt);
    editor_ = new QTextEdit(this);
    editor_->setObjectName(QStringLiteral("richTextEdit"));
    RichTextDocument::fill(*editor_->document(),
                           object.isRich() ? object.currentRuns()
                                           : QList<TextRun>{TextRun{object.text()}},
                           base_, baseColor_);

    auto* bar = new QToolBar(this);
    // Builds a checkable action whose toggle merges a format with just one property set, leaving
    // the selection's other properties as they are. Actions are appended to styles_ in call order,
    // which showFormat relies on.
    const auto style = [&](const char* name, const QString& text, const QKeySequence& keys,
                           const std::function<void(QTextCharFormat&, bool)>& set) {
        QAction* action = addNamed(bar, QString::fromLatin1(name), text, keys);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, set](bool on) {
            QTextCharFormat format;
            set(format, on);
            // Applies to the selection, or to text typed next when nothing is selected.
            editor_->mergeCurrentCharFormat(format);
        });
        styles_.append(action);
    };
    style("boldAction", QStringLiteral("粗体"), QKeySequence::Bold,
          [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style("italicAction", QStringLiteral("斜体"), QKeySequence::Italic,
          [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    style("underlineAction", QStringLiteral("下划线"), QKeySequence::Underline,
          [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    connect(addNamed(bar, QStringLiteral("colorAction"), QStringLiteral("颜色...")),
            &QAction::triggered, this, [this] {
                const QColor chosen =
                    QColorDialog::getColor(editor_->currentCharFormat().foreground().color(), this,
                                           QStringLiteral("文字颜色"));
                // Cancelling the colour dialog yields an invalid colour, and the format stays as
                // it was.
                if (!chosen.isValid())
                    return;
                QTextCharFormat format;
                format.setForeground(chosen);
                editor_->mergeCurrentCharFormat(format);
            });
    size_ = new QDoubleSpinBox(bar);
    size_->setObjectName(QStringLiteral("runSizeBox"));
    size_->setRange(1, 200);
    size_->setDecimals(2);
    size_->setSingleStep(0.5);
    size_->setSuffix(QStringLiteral(" 磅"));
    // valueChanged fires only once editing finishes, so typing "12" does not first apply 1 pt.
    size_->setKeyboardTracking(false);
    bar->addWidget(size_);
    connect(size_, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        QTextCharFormat format;
        format.setFontPointSize(pt);
        editor_->mergeCurrentCharFormat(format);
        // Focus returns to the editor so typing can continue in the new size.
        editor_->setFocus();
    });
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, &RichTextDialog::showFormat);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* box = new QVBoxLayout(this);
    box->addWidget(bar);
    box->addWidget(editor_, 1);
    box->addWidget(buttons);
    resize(520, 320);
    showFormat();
    editor_->setFocus();
}

void RichTextDialog::showFormat() {
    const QTextCharFormat format = editor_->currentCharFormat();
    const QFont font = format.font();
    // Same order as styles_, which the three style calls above fill with bold, italic, underline;
    // index i pairs each action with its state.
    const bool states[] = {font.bold(), font.italic(), font.underline()};
    for (int i = 0; i < styles_.size(); ++i)
        styles_[i]->setChecked(states[i]);
    // Blocked so that showing the size does not merge it back into the text as a change.
    const QSignalBlocker block(size_);
    // A format without its own size reports zero or less, and the base size is shown instead.
    size_->setValue(font.pointSizeF() > 0 ? font.pointSizeF() : base_.pointSizeF());
}

QList<TextRun> RichTextDialog::runs() const {
    return RichTextDocument::runsOf(*editor_->document(), base_, baseColor_);
}
