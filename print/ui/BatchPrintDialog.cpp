/*
 * Collects the choices for a batch print: a layout or the sales list, the current list or an
 * issue-date range, and the printer or one PDF file. The getters read the widgets' state after the
 * dialog closes; the dates are returned whether or not the date range is chosen.
 */
#include "BatchPrintDialog.h"

#include "SalesList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A date box with a calendar popup, showing dates as year-month-day.
QDateEdit* dateBox(QWidget* parent, const QString& name, QDate date) {
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return box;
}

} // namespace

BatchPrintDialog::BatchPrintDialog(int listCount, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchPrintDialog"));
    setWindowTitle(QStringLiteral("批量打印发票"));
    auto* form = new QFormLayout(this);

    layout_ = new QComboBox(this);
    layout_->setObjectName(QStringLiteral("layoutBox"));
    // Each item's data is the short name that layoutName returns.
    layout_->addItem(QStringLiteral("发票套打 (108)"),
                     PrintLayout::shortName(PrintLayout::Overlay108));
    layout_->addItem(QStringLiteral("A4打印 (108)"), PrintLayout::shortName(PrintLayout::A4_108));
    layout_->addItem(QStringLiteral("发票套打 (84)"),
                     PrintLayout::shortName(PrintLayout::Overlay84));
    layout_->addItem(QStringLiteral("A4打印 (84)"), PrintLayout::shortName(PrintLayout::A4_84));
    layout_->addItem(QStringLiteral("销售货物或者提供应税劳务清单"),
                     QLatin1String(SalesList::ShortName));
    form->addRow(QStringLiteral("版式："), layout_);

    // The count is only shown in the label.
    list_ = new QRadioButton(QStringLiteral("当前列表中的发票（%1 张）").arg(listCount), this);
    list_->setObjectName(QStringLiteral("listButton"));
    list_->setChecked(true);
    dates_ = new QRadioButton(QStringLiteral("开票日期从"), this);
    dates_->setObjectName(QStringLiteral("datesButton"));
    const QDate today = QDate::currentDate();
    // The default range runs from the first day of the current month to today, so on the 15th it
    // covers the 1st to the 15th.
    from_ = dateBox(this, QStringLiteral("fromBox"), QDate(today.year(), today.month(), 1));
    to_ = dateBox(this, QStringLiteral("toBox"), today);
    auto* range = new QHBoxLayout;
    range->addWidget(dates_);
    range->addWidget(from_);
    range->addWidget(new QLabel(QStringLiteral("到"), this));
    range->addWidget(to_);
    range->addStretch();
    form->addRow(QStringLiteral("范围："), list_);
    form->addRow(QString(), range);
    // Only dates_ is connected. Checking list_ unchecks dates_, its exclusive sibling, which sends
    // toggled(false) as well.
    const auto enableDates = [this] {
        from_->setEnabled(dates_->isChecked());
        to_->setEnabled(dates_->isChecked());
    };
    connect(dates_, &QRadioButton::toggled, this, enableDates);
    // Run once so the date boxes start disabled, since list_ starts checked.
    enableDates();

    // Printer and PDF sit in their own widget. Radio buttons are exclusive among siblings of the
    // same parent, so this keeps them apart from list_ and dates_.
    auto* output = new QWidget(this);
    auto* outputRow = new QHBoxLayout(output);
    outputRow->setContentsMargins(0, 0, 0, 0);
    printer_ = new QRadioButton(QStringLiteral("打印机"), output);
    printer_->setObjectName(QStringLiteral("printerButton"));
    pdf_ = new QRadioButton(QStringLiteral("一个 PDF 文件"), output);
    pdf_->setObjectName(QStringLiteral("pdfButton"));
    printer_->setChecked(true);
    outputRow->addWidget(printer_);
    outputRow->addWidget(pdf_);
    outputRow->addStretch();
    form->addRow(QStringLiteral("输出到："), output);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("打印"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString BatchPrintDialog::layoutName() const {
    return layout_->currentData().toString();
}

bool BatchPrintDialog::byDate() const {
    return dates_->isChecked();
}

QDate BatchPrintDialog::from() const {
    return from_->date();
}

QDate BatchPrintDialog::to() const {
    return to_->date();
}

bool BatchPrintDialog::toPdf() const {
    return pdf_->isChecked();
}
