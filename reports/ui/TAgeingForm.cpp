/*
 * Builds the ageing dialog, where a buyer combo and a cutoff date form the filter. Each action
 * first collects the rows through rows(), which itself reports an empty result or a database
 * error. The preview, designer and file chooser are function members set to the real dialogs in
 * the constructor. Tests can replace them through the setters. The buyer list is re-read on every
 * show.
 */
#include "TAgeingForm.h"

#include "CollectionTemplates.h"
#include "DbDatePicker.h"
#include "DbError.h"
#include "MessageBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString askForFile(QWidget* owner) {
    QString path = QFileDialog::getSaveFileName(
        owner, QStringLiteral("导出账龄表"), QDir::home().filePath(QStringLiteral("账龄表.xlsx")),
        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    // The selected filter is not read: a bare name gets .xlsx whichever filter was chosen, and a
    // name already ending in .csv or .xlsx, in any case, is kept.
    if (!path.isEmpty() && !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    return path;
}

} // namespace

TAgeingForm::TAgeingForm(const QSqlDatabase& cnn, const QString& dataFolder, QWidget* parent)
    : QDialog(parent), cnn_(cnn), dataFolder_(dataFolder), chooseFile_(&askForFile) {
    setObjectName(QStringLiteral("AgeingForm"));
    setWindowTitle(AgeingReport::Title);
    openPreview_ = ReportDialogs::preview(cnn_);
    openDesigner_ = &ReportDialogs::design;

    fkdw_ = new QComboBox(this);
    fkdw_->setObjectName(QStringLiteral("fkdw"));
    fkdw_->setMinimumWidth(220);
    fkdw_->view()->setMinimumWidth(220);
    fkdw_->setToolTip(QStringLiteral("选第一行（空白）则列出全部购货单位"));
    at_ = new DbDatePicker(this);
    at_->setObjectName(QStringLiteral("at"));
    at_->setCalendarPopup(true);
    // The date starts at today each time the dialog is built.
    at_->setDate(QDate::currentDate());
    at_->setToolTip(QStringLiteral("按这一天计算账龄：开票日期到这一天的天数"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("购货单位："), fkdw_);
    form->addRow(QStringLiteral("截至日期："), at_);

    auto* preview = ReportDialogs::handButton(QStringLiteral("&P 预览打印"), "previewbtn", this);
    auto* sheet = ReportDialogs::handButton(QStringLiteral("&E 导出 Excel..."), "exportbtn", this);
    auto* adjust = ReportDialogs::handButton(QStringLiteral("&D 报表格式调整"), "adjustbtn", this);
    auto* close = ReportDialogs::handButton(QStringLiteral("&X 关闭"), "closebtn", this);
    connect(preview, &QPushButton::clicked, this, &TAgeingForm::previewClick);
    connect(sheet, &QPushButton::clicked, this, &TAgeingForm::exportClick);
    connect(adjust, &QPushButton::clicked, this, &TAgeingForm::adjustClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {preview, sheet, adjust, close})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

AgeingReport::Filter TAgeingForm::filter() const {
    // The empty first combo entry gives an empty buyer text, which stands for every buyer.
    return {at_->date(), fkdw_->currentText()};
}

void TAgeingForm::refreshBuyers() {
    ReportDialogs::fillBuyers(fkdw_, cnn_);
}

std::optional<QVector<AgeingReport::Row>> TAgeingForm::rows() {
    try {
        QVector<AgeingReport::Row> rows = AgeingReport::collect(cnn_, filter());
        // An empty list is not returned: the user is told there are no records and the caller gets
        // nullopt, just as after a database error.
        if (!rows.isEmpty())
            return rows;
        MessageBoxes::inform(this, AgeingReport::NoRecords);
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
    return std::nullopt;
}

void TAgeingForm::previewClick() {
    const auto found = rows();
    if (!found)
        return;
    try {
        // The templates are made first when missing, so prepare finds the ageing template in the
        // data folder.
        CollectionTemplates::ensure(dataFolder_);
        ReportRunner runner;
        // filter() is read again rather than kept, which matches the rows just collected since
        // nothing runs in between.
        AgeingReport::prepare(runner, filter(), dataFolder_, *found);
        openPreview_(this, runner);
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
}

void TAgeingForm::exportClick() {
    const auto found = rows();
    if (!found)
        return;
    // Rows are collected before the file is asked for, so no save dialog opens when there is
    // nothing to write.
    const QString path = chooseFile_(this);
    if (path.isEmpty())
        return;
    try {
        AgeingReport::writeSheet(*found, filter(), path);
        MessageBoxes::inform(this,
                             QStringLiteral("已导出到\n%1").arg(QDir::toNativeSeparators(path)));
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
}

void TAgeingForm::adjustClick() {
    try {
        CollectionTemplates::ensure(dataFolder_);
        ReportLayout layout;
        // Loaded after ensure, so even a first run opens the designer on a freshly made template;
        // the designer edits this local layout.
        layout.LoadFromFile(QDir(dataFolder_).filePath(AgeingReport::TemplateName));
        openDesigner_(this, layout);
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
}

void TAgeingForm::showEvent(QShowEvent* e) {
    // Refilled before the base show so the list is current when the dialog appears.
    refreshBuyers();
    QDialog::showEvent(e);
}
