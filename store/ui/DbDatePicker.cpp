#include "DbDatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

DbDatePicker::DbDatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setFocusPolicy(Qt::StrongFocus); // the wheel gives no focus
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (!quiet_ && !buttonOnly_)
            emit picked(d);
    });
}

void DbDatePicker::setDateQuietly(const QDate& date) {
    quiet_ = true;
    setDate(date);
    quiet_ = false;
}

void DbDatePicker::setButtonOnly() {
    setFixedWidth(22);
    buttonOnly_ = true;
    // Moving through the calendar shows dates in passing; only a day clicked or confirmed with
    // Enter is a pick.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(calendarWidget(), signal, this, [this](QDate d) { emit picked(d); });
}

void DbDatePicker::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    emit entered();
}

void DbDatePicker::wheelEvent(QWheelEvent* event) {
    if (buttonOnly_ || !hasFocus()) {
        event->ignore();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void DbDatePicker::keyPressEvent(QKeyEvent* event) {
    if (!buttonOnly_) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_F4 || key == Qt::Key_Space ||
        ((event->modifiers() & Qt::AltModifier) && key == Qt::Key_Down)) {
        openCalendar();
        event->accept();
        return;
    }
    event->ignore(); // Enter, Esc and the rest go on to the window
}

// The calendar opens from a press on the drop-down button, which fills the right end of a
// button-only picker.
void DbDatePicker::openCalendar() {
    const QPointF at(width() - 6, height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    mousePressEvent(&press);
}
