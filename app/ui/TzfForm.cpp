/*
 * A dialog that asks for the date and reason for voiding the invoice whose number it shows. The
 * date defaults to today. Its accept() override passes the reason to InvoiceVoid::checkedReason,
 * which signals a refusal by throwing DbError. The dialog then stays open with the error shown.
 * After acceptance, callers read date() and the trimmed reason().
 */
#include "TzfForm.h"

#include "DbError.h"
#include "InvoiceVoid.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

TzfForm::TzfForm(const QString& number, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("zfForm"));
    setWindowTitle(QStringLiteral("作废发票"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(
        QStringLiteral("作废发票 %1：作废后不能再修改，也不计入报表和合计。").arg(number), this));
    zfrq_ = new QDateEdit(QDate::currentDate(), this);
    zfrq_->setObjectName(QStringLiteral("zfrq"));
    zfrq_->setCalendarPopup(true);
    zfrq_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("作废日期："), zfrq_);
    zfyy_ = new QLineEdit(this);
    zfyy_->setObjectName(QStringLiteral("zfyy"));
    zfyy_->setMinimumWidth(320);
    form->addRow(QStringLiteral("作废原因："), zfyy_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("作废"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Connected to the override, so the OK button goes through the reason check.
    connect(buttons, &QDialogButtonBox::accepted, this, &TzfForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TzfForm::reject);
    form->addRow(buttons);
    zfyy_->setFocus();
}

QDate TzfForm::date() const {
    return zfrq_->date();
}

QString TzfForm::reason() const {
    return zfyy_->text().trimmed();
}

void TzfForm::accept() {
    try {
        // The return value is not used; only a thrown DbError stops acceptance.
        InvoiceVoid::checkedReason(zfyy_->text());
    } catch (const DbError& e) {
        QMessageBox::warning(this, QStringLiteral("信息"), e.message());
        // Focus returns to the reason field so the user can correct it.
        zfyy_->setFocus();
        return;
    }
    QDialog::accept();
}
