#pragma once

#include "PriceTaxConversion.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The price/tax calculator: converts a price or amount between tax-inclusive and tax-exclusive
// form in the chosen direction, at the chosen rate (17 % unless the user picks another), into an
// edit the user copies from. Reopening shows the texts it was left with.
class TjsForm : public QDialog {
    Q_OBJECT
public:
    explicit TjsForm(QWidget* parent = nullptr);

    void rb1Click();
    void rb2e1Click(); // the click handler of rb2
    // Throws DbError with the conversion's error text; the output keeps its text then.
    void BitBtn1Click();

    // The rate chosen or typed, in percent. Throws DbError for a typed text that is no rate.
    long double ratePercent() const;

private:
    QWidget* buildDirection(QRadioButton* button, QLineEdit* input, const QString& inputLabel,
                            QLineEdit* output, const QString& outputLabel);
    QWidget* buildRate();
    void convert(QLineEdit* input, QLineEdit* output, PriceTaxConversion::Direction direction,
                 const QString& emptyMessage);

    QRadioButton* rb1_;
    QRadioButton* rb2_;
    QLineEdit* rb1e1_;
    QLineEdit* rb1e2_;
    QLineEdit* rb2e1_;
    QLineEdit* rb2e2_;
    QComboBox* rate_;
};
