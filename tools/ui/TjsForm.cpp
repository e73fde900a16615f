/*
 * Builds the price-tax dialog: two direction panels, each a radio button with an input and an
 * output edit, plus an editable rate box, a hint and OK and Close buttons. OK converts the checked
 * panel's input with the rate from the box and the locale's decimal separator, writing only to
 * that panel's output. Switching direction empties the other panel's edits. The widgets carry
 * fixed object names that the tests look up. Errors from the rate or the conversion are DbError
 * and are not caught here, so they leave BitBtn1Click.
 */
#include "TjsForm.h"

#include "MessageBoxes.h"
#include "TaxRates.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit* namedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(160);
    return edit;
}

QPushButton* handButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QChar decimalSeparator() {
    // decimalPoint is a string here; an empty one falls back to ".", otherwise its first character
    // is used.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

} // namespace

TjsForm::TjsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("jsForm"));
    setWindowTitle(QStringLiteral("价税计算"));

    rb1_ = new QRadioButton(QStringLiteral("含税价(金额) --> 不含税价(金额)"), this);
    rb1_->setObjectName(QStringLiteral("rb1"));
    // Checked before the toggled connections exist, so this does not run rb1Click, which would
    // touch rb2e1_ and rb2e2_ while they are still null.
    rb1_->setChecked(true);
    rb2_ = new QRadioButton(QStringLiteral("不含税价(金额) --> 含税价(金额)"), this);
    rb2_->setObjectName(QStringLiteral("rb2"));
    // The buttons sit in panels of their own, so a group keeps them exclusive.
    auto* directions = new QButtonGroup(this);
    directions->addButton(rb1_);
    directions->addButton(rb2_);
    rb1e1_ = namedEdit("rb1e1", this);
    rb1e2_ = namedEdit("rb1e2", this);
    rb2e1_ = namedEdit("rb2e1", this);
    rb2e2_ = namedEdit("rb2e2", this);
    // Selected by mouse or by arrow keys alike.
    connect(rb1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rb1Click();
    });
    connect(rb2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rb2e1Click();
    });

    auto* hint = new QLabel(QStringLiteral("提示： 计算结果可以用鼠标复制粘贴"), this);
    hint->setObjectName(QStringLiteral("Label5"));
    QFont hintFont = hint->font();
    hintFont.setPixelSize(13);
    hint->setFont(hintFont);
    hint->setStyleSheet(QStringLiteral("color: red"));

    auto* ok = handButton(QStringLiteral("&T 确定"), "BitBtn1", this);
    // As the default button, it is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TjsForm::BitBtn1Click);
    auto* close = handButton(QStringLiteral("&X 关闭"), "BitBtn2", this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildDirection(rb1_, rb1e1_, QStringLiteral("含税价："), rb1e2_,
                                     QStringLiteral("不含税价：")));
    layout->addWidget(buildDirection(rb2_, rb2e1_, QStringLiteral("不含税价："), rb2e2_,
                                     QStringLiteral("含税价：")));
    layout->addWidget(buildRate());
    layout->addWidget(hint);
    layout->addLayout(buttons);
}

QWidget* TjsForm::buildDirection(QRadioButton* button, QLineEdit* input, const QString& inputLabel,
                                 QLineEdit* output, const QString& outputLabel) {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 4);
    // Adding widgets to this panel's layout reparents them to the panel, which is how the two
    // radio buttons end up under different parents. The button spans all four columns, with the
    // label and edit pairs beneath it.
    grid->addWidget(button, 0, 0, 1, 4);
    auto* in = new QLabel(inputLabel, panel);
    in->setBuddy(input);
    auto* out = new QLabel(outputLabel, panel);
    out->setBuddy(output);
    grid->addWidget(in, 1, 0);
    grid->addWidget(input, 1, 1);
    grid->addWidget(out, 1, 2);
    grid->addWidget(output, 1, 3);
    return panel;
}

QWidget* TjsForm::buildRate() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 4, 0, 4);
    rate_ = new QComboBox(panel);
    rate_->setObjectName(QStringLiteral("rate"));
    rate_->setEditable(true);
    // NoInsert keeps typed rates out of the list, so it always shows just the offered ones.
    rate_->setInsertPolicy(QComboBox::NoInsert);
    for (int percent : TaxRates::Offered)
        rate_->addItem(QStringLiteral("%1%").arg(percent));
    // The first offered rate, 17, is the one chosen at first.
    rate_->setCurrentIndex(0);
    rate_->setToolTip(QStringLiteral("可从列表选择税率，也可直接输入，例如 5 或 5%"));
    auto* label = new QLabel(QStringLiteral("税率(&R)："), panel);
    label->setBuddy(rate_);
    row->addWidget(label);
    row->addWidget(rate_);
    row->addStretch();
    return panel;
}

long double TjsForm::ratePercent() const {
    // Throws the DbError of TaxRates::parse for a refused rate; the rate is read with "." whatever
    // the locale.
    return TaxRates::parse(rate_->currentText());
}

// Runs when rb1 becomes checked and empties the to-gross panel.
void TjsForm::rb1Click() {
    rb2e1_->clear();
    rb2e2_->clear();
}

void TjsForm::rb2e1Click() {
    rb1e1_->clear();
    rb1e2_->clear();
}

void TjsForm::BitBtn1Click() {
    // The group keeps the buttons exclusive, so at most one of the two branches runs.
    if (rb1_->isChecked())
        convert(rb1e1_, rb1e2_, PriceTaxConversion::Direction::ToNet,
                QStringLiteral("请输入含税价"));
    if (rb2_->isChecked())
        convert(rb2e1_, rb2e2_, PriceTaxConversion::Direction::ToGross,
                QStringLiteral("请输入不含税价"));
}

void TjsForm::convert(QLineEdit* input, QLineEdit* output, PriceTaxConversion::Direction direction,
                      const QString& emptyMessage) {
    // Only a truly empty text is refused here; blanks go on to parsing and fail there. The rate is
    // read after this check, so an empty input reports the missing price even when the rate is
    // bad.
    if (input->text().isEmpty()) {
        MessageBoxes::inform(this, emptyMessage);
        return;
    }
    const long double factor = PriceTaxConversion::factorForRate(ratePercent());
    // Set only after convertText returns, so a failure leaves the previous result in place.
    output->setText(
        PriceTaxConversion::convertText(input->text(), direction, factor, decimalSeparator()));
}
