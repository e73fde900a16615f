#pragma once

#include <QDateEdit>

// A date picker that tells a date the user picked (`picked`) apart from one the program set
// (`setDateQuietly`), and reports when it receives the focus (`entered`). The wheel moves no
// date unless the picker has the focus.
class DbDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DbDatePicker(QWidget* parent = nullptr);
    void setDateQuietly(const QDate& date);
    // Shows only the drop-down button, as beside an edit that shows the text. The date then
    // changes only by a pick in the calendar (a click on a day, or Enter there): the wheel,
    // arrow keys and typed digits leave it as it is. F4, Alt+↓ and Space open the calendar.
    void setButtonOnly();

signals:
    void picked(const QDate& date);
    void entered();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openCalendar();

    bool quiet_ = false;
    bool buttonOnly_ = false;
};
