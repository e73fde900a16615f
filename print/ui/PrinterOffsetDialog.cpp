/*
 * Builds a dialog that edits one printer's offset inside the PrinterOffsets object it is given. A
 * combo box picks the printer name, and two millimetre spin boxes hold the shift to the right and
 * downward. Changing the printer text reloads both boxes from offsets_ through loadOffset, and OK
 * writes the boxes back under the trimmed name. The two calibration buttons render a
 * CalibrationPage for paperMm_. One prints it at once with the offset currently typed in. The
 * other opens it in a ReportPreview, which is handed offsets_ and so holds the stored values, not
 * unsaved edits.
 */
#include "PrinterOffsetDialog.h"

#include "CalibrationPage.h"
#include "PrinterOutput.h"
#include "ReportPreview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both directions share these settings: ±50 mm, 0.5 mm per step, and one decimal, so
// setOffsetMm(1.26) displays and returns 1.3.
QDoubleSpinBox* millimetreBox(QWidget* parent, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-50, 50);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

} // namespace

PrinterOffsetDialog::PrinterOffsetDialog(PrinterOffsets offsets, const QString& printerName,
                                         QSizeF paperMm, QWidget* parent)
    : QDialog(parent), offsets_(offsets), paperMm_(paperMm) {
    setObjectName(QStringLiteral("PrinterOffsetDialog"));
    setWindowTitle(QStringLiteral("打印偏移"));

    printerBox_ = new QComboBox(this);
    printerBox_->setObjectName(QStringLiteral("printerBox"));
    // Editable, so a printer the system does not list can still be typed and given an offset.
    printerBox_->setEditable(true);
    printerBox_->addItems(QPrinterInfo::availablePrinterNames());
    // Keeps the passed name as a list entry even when the system does not report that printer.
    if (!printerName.isEmpty() && printerBox_->findText(printerName) < 0)
        printerBox_->addItem(printerName);
    // With no name given, the system default printer is preselected.
    printerBox_->setCurrentText(printerName.isEmpty() ? QPrinterInfo::defaultPrinterName()
                                                      : printerName);
    horizontalBox_ = millimetreBox(this, QStringLiteral("horizontalBox"));
    verticalBox_ = millimetreBox(this, QStringLiteral("verticalBox"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("打印机："), printerBox_);
    form->addRow(QStringLiteral("向右移动："), horizontalBox_);
    form->addRow(QStringLiteral("向下移动："), verticalBox_);

    auto* hint =
        new QLabel(QStringLiteral("该打印机上的每次打印都按此偏移移动（负数向左、向上）。\n"
                                  "打印校准页，量出其网格与发票纸上位置的差，再填入上面。\n"
                                  "校准页也可先预览，或从预览中存为 PDF 文件。"),
                   this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* calibrate =
        buttons->addButton(QStringLiteral("打印校准页(&T)"), QDialogButtonBox::ActionRole);
    calibrate->setObjectName(QStringLiteral("calibrateButton"));
    connect(calibrate, &QPushButton::clicked, this, &PrinterOffsetDialog::printCalibrationPage);
    QPushButton* preview =
        buttons->addButton(QStringLiteral("预览校准页(&V)"), QDialogButtonBox::ActionRole);
    preview->setObjectName(QStringLiteral("previewCalibrationButton"));
    connect(preview, &QPushButton::clicked, this, &PrinterOffsetDialog::previewCalibrationPage);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This is connected after the initial setCurrentText, so that call does not reach loadOffset,
    // hence the explicit call at the end. Afterwards every edit of the text, including each typed
    // character, replaces the values in the boxes.
    connect(printerBox_, &QComboBox::currentTextChanged, this, &PrinterOffsetDialog::loadOffset);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    loadOffset();
}

QString PrinterOffsetDialog::printerName() const {
    // Trimmed, so "X " and "X" read and store the same entry.
    return printerBox_->currentText().trimmed();
}

QPointF PrinterOffsetDialog::offsetMm() const {
    return QPointF(horizontalBox_->value(), verticalBox_->value());
}

void PrinterOffsetDialog::setOffsetMm(QPointF offsetMm) {
    horizontalBox_->setValue(offsetMm.x());
    verticalBox_->setValue(offsetMm.y());
}

void PrinterOffsetDialog::loadOffset() {
    setOffsetMm(offsets_.offsetFor(printerName()));
}

void PrinterOffsetDialog::accept() {
    // The offset is stored only here, under whatever printer is selected at that moment; Cancel
    // goes through reject and leaves offsets_ untouched.
    offsets_.setOffset(printerName(), offsetMm());
    QDialog::accept();
}

void PrinterOffsetDialog::previewCalibrationPage() {
    // The preview gets offsets_, so printing from it uses the last stored offset rather than the
    // values typed in this dialog.
    ReportPreview preview(QList<RenderedPage>{CalibrationPage::make(paperMm_)}, offsets_, this);
    preview.setWindowTitle(QStringLiteral("校准页预览"));
    preview.setSuggestedFileName(QStringLiteral("校准页"));
    preview.exec();
}

void PrinterOffsetDialog::printCalibrationPage() {
    // Prints straight to the selected printer with no print dialog. It uses the typed offset so a
    // trial value can be checked on paper before pressing OK.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName());
    PrinterOutput::print({CalibrationPage::make(paperMm_)}, printer, offsetMm());
}
