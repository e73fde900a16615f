/*
 * Shrinks a line edit's pixel font until a row of `characters_` 'W's fits inside the edit's frame,
 * and measures again on each resize through an event filter on the edit. The edit is the QObject
 * parent, so the fitter lives exactly as long as the edit.
 */
#include "CodeLineFit.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>

CodeLineFit::CodeLineFit(QLineEdit* edit, int characters, int largest, int smallest)
    : QObject(edit), edit_(edit), characters_(characters), largest_(largest), smallest_(smallest) {
    edit->installEventFilter(this);
    fit();
}

bool CodeLineFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void CodeLineFit::fit() {
    // The line edit keeps a frame and two pixels on each side of its text.
    const int frame = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
    // For example, a width of 200 with a frame of 2 leaves 200 − 4 − 4 = 192 pixels.
    const int room = edit_->width() - 2 * frame - 4;
    const QString widest(characters_, u'W');
    QFont font = edit_->font();
    int size = largest_;
    // Tries sizes from `largest_` downward; at `smallest_` the loop stops even if the text still
    // does not fit.
    for (; size > smallest_; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(widest) <= room)
            break;
    }
    // An unchanged fit leaves the edit's font untouched.
    if (edit_->font().pixelSize() != size) {
        font.setPixelSize(size);
        edit_->setFont(font);
    }
}
