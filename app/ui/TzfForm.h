#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLineEdit;

// "作废发票": asks the date and the reason of voiding; OK is refused while the reason is empty.
class TzfForm : public QDialog {
    Q_OBJECT
public:
    explicit TzfForm(const QString& number, QWidget* parent = nullptr);

    QDate date() const;
    QString reason() const;
    void accept() override;

private:
    QDateEdit* zfrq_;
    QLineEdit* zfyy_;
};
