/*
 * Builds the collection-status dialog with a buyer combo and a from/to date pair. Each date is an
 * editable text next to a calendar whose pick is written into the text. The texts, not the
 * calendars, go into the report filter, so a typed date counts as much as a picked one. The two
 * print buttons run the summary or the unpaid report through run(), and the format button's menu
 * opens the designer on either template. Activation resets the calendars quietly, and every show
 * re-reads the buyers.
 */
#include "TForm2.h"

#include "CollectionTemplates.h"
#include "DateText.h"
#include "DbDatePicker.h"
#include "MessageBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ReportDialogs::handButton;

} // namespace

TForm2::TForm2(const QSqlDatabase& cnn, const QString& dataFolder, QWidget* parent)
    : QDialog(parent), cnn_(cnn), dataFolder_(dataFolder) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("收款情况打印"));
    openPreview_ = ReportDialogs::preview(cnn_);
    openDesigner_ = &ReportDialogs::design;

    fkdw_ = new QComboBox(this);
    fkdw_->setObjectName(QStringLiteral("fkdw"));
    fkdw_->setMinimumWidth(200);
    fkdw_->view()->setMinimumWidth(200);
    fkdw_->setToolTip(QStringLiteral("选第一行（空白）则打印全部购货单位"));
    auto* buyerLabel = new QLabel(QStringLiteral("购货单位："), this);
    buyerLabel->setBuddy(fkdw_);

    auto* print = handButton(QStringLiteral("&P 发票汇总打印"), "Button1", this);
    auto* unpaid = handButton(QStringLiteral("&W未收款发票打印"), "Button3", this);
    auto* close = handButton(QStringLiteral("&X 关闭"), "Button2", this);
    connect(print, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(unpaid, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* adjust = handButton(QStringLiteral("&D 报表格式调整"), "Button4", this);
    // The format button carries a menu for choosing which template to adjust; only the menu
    // actions are connected, not the button's click.
    auto* templates = new QMenu(adjust);
    connect(templates->addAction(QStringLiteral("发票汇总表 (sk.prt)")), &QAction::triggered, this,
            [this] { adjustTemplate(CollectionReport::Kind::Summary); });
    connect(templates->addAction(QStringLiteral("未收款发票明细表 (wsk.prt)")), &QAction::triggered,
            this, [this] { adjustTemplate(CollectionReport::Kind::Unpaid); });
    adjust->setMenu(templates);

    auto* grid = new QGridLayout;
    grid->addWidget(buyerLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(fkdw_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("开票日期 从："), this), 1, 0, Qt::AlignRight);
    // The from-label sits in the grid's left column; the row widget holds the to-label between the
    // two dates.
    grid->addWidget(buildDateRow(), 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(unpaid);
    buttons->addWidget(adjust);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

QWidget* TForm2::buildDateRow() {
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    fedit_ = new QLineEdit(row);
    fedit_->setObjectName(QStringLiteral("fedit"));
    tedit_ = new QLineEdit(row);
    tedit_->setObjectName(QStringLiteral("tedit"));
    fd_ = new DbDatePicker(row);
    fd_->setObjectName(QStringLiteral("fd"));
    td_ = new DbDatePicker(row);
    td_->setObjectName(QStringLiteral("td"));
    for (DbDatePicker* picker : {fd_, td_})
        picker->setButtonOnly();
    for (QLineEdit* edit : {fedit_, tedit_}) {
        edit->setPlaceholderText(DateText::toShortText(QDate(2026, 3, 5)));
        edit->setToolTip(QStringLiteral("可输入 2026-03-05、2026/3/5 或 2026年3月5日；"
                                        "两个日期都填写时才按日期筛选"));
    }
    // Only a pick through the picked signal writes into the text; FormActivate sets the dates
    // quietly, so typed texts survive activation.
    connect(fd_, &DbDatePicker::picked, this, &TForm2::fdChange);
    connect(td_, &DbDatePicker::picked, this, &TForm2::tdChange);
    auto* to = new QLabel(QStringLiteral("到："), row);
    to->setBuddy(tedit_);
    h->addWidget(fedit_);
    h->addWidget(fd_);
    h->addSpacing(8);
    h->addWidget(to);
    h->addWidget(tedit_);
    h->addWidget(td_);
    return row;
}

void TForm2::refreshBuyers() {
    ReportDialogs::fillBuyers(fkdw_, cnn_);
}

void TForm2::FormActivate() {
    const QDate today = QDate::currentDate();
    // Runs on every window activation, not only the first, so each return to the dialog moves both
    // calendars back to today minus 30 days and today.
    fd_->setDateQuietly(today.addDays(-30));
    td_->setDateQuietly(today);
}

void TForm2::fdChange(const QDate& date) {
    fedit_->setText(DateText::toShortText(date));
}

void TForm2::tdChange(const QDate& date) {
    tedit_->setText(DateText::toShortText(date));
}

void TForm2::Button1Click() {
    run(CollectionReport::Kind::Summary);
}

void TForm2::Button3Click() {
    run(CollectionReport::Kind::Unpaid);
}

void TForm2::run(CollectionReport::Kind kind) {
    // The raw texts go into the filter; a text that is not a date makes collect throw DbError,
    // which passes to whoever called the click handler.
    const CollectionReport::Filter filter{fedit_->text(), tedit_->text(), fkdw_->currentText()};
    ReportDataSet rows = CollectionReport::collect(cnn_, kind, filter);
    // An empty report shows the no-records message and opens no preview.
    if (rows.rows.isEmpty()) {
        MessageBoxes::inform(this, CollectionReport::NoRecords);
        return;
    }
    // Templates are ensured only once rows exist, so an empty result does not touch the data
    // folder here.
    CollectionTemplates::ensure(dataFolder_);
    ReportRunner runner;
    // The rows are moved into prepare and are not used after this line.
    CollectionReport::prepare(runner, kind, filter, dataFolder_, std::move(rows));
    openPreview_(this, runner);
}

void TForm2::adjustTemplate(CollectionReport::Kind kind) {
    CollectionTemplates::ensure(dataFolder_);
    ReportLayout layout;
    // The kind picks the template file through the report's definition, the sk.prt or wsk.prt
    // named in the menu captions.
    layout.LoadFromFile(
        QDir(dataFolder_).filePath(CollectionReport::definition(kind).templateName));
    openDesigner_(this, layout);
}

bool TForm2::event(QEvent* e) {
    // WindowActivate arrives on each activation, the first show included, so FormActivate runs
    // before the base handling every time.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TForm2::showEvent(QShowEvent* e) {
    refreshBuyers();
    QDialog::showEvent(e);
}
