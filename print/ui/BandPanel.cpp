/*
 * Shows the page's bands in a combo box ordered top to bottom and edits the chosen band's height
 * and data set through the model. Each combo item carries the band's index in the model's list, so
 * the sorted order maps back to the model. Every model change runs refresh, which rebuilds the
 * list with signals blocked and then shows the chosen band. Edits go to the model, and its changed
 * signal brings them back here.
 */
#include "BandPanel.h"

#include "BandEditing.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

BandPanel::BandPanel(LayoutEditModel* model, QMenu* addMenu, QWidget* parent)
    : QGroupBox(QStringLiteral("带区"), parent), model_(model) {
    setObjectName(QStringLiteral("bandPanel"));
    form_ = new QFormLayout(this);
    bands_ = new QComboBox(this);
    bands_->setObjectName(QStringLiteral("bandBox"));
    height_ = new QDoubleSpinBox(this);
    height_->setObjectName(QStringLiteral("bandHeightBox"));
    height_->setDecimals(1);
    height_->setSingleStep(1);
    height_->setSuffix(QStringLiteral(" mm"));
    // With keyboard tracking off, typing a height resizes the band once, when the value is
    // committed, not at every keystroke.
    height_->setKeyboardTracking(false);
    height_->setToolTip(QStringLiteral("拖动带区的下边线也可改变高度；下面的带区和对象随之移动"));
    dataSet_ = new QLineEdit(this);
    dataSet_->setObjectName(QStringLiteral("bandDataSetEdit"));
    dataSet_->setToolTip(QStringLiteral("明细带区按此数据集的每一行重复打印，如“细表”"));
    form_->addRow(QStringLiteral("带区："), bands_);
    form_->addRow(QStringLiteral("高度："), height_);
    form_->addRow(QStringLiteral("数据集："), dataSet_);

    auto* add = new QPushButton(QStringLiteral("添加带区"), this);
    add->setObjectName(QStringLiteral("addBandButton"));
    add->setMenu(addMenu);
    remove_ = new QPushButton(QStringLiteral("删除带区"), this);
    remove_->setObjectName(QStringLiteral("removeBandButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove_);
    buttons->addStretch();
    form_->addRow(buttons);

    connect(bands_, &QComboBox::currentIndexChanged, this, &BandPanel::showBand);
    // Millimetres become tenths: 12.3 mm is 123.
    connect(height_, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        if (currentBand() >= 0)
            model_->resizeBand(currentBand(), qRound(mm * 10));
    });
    // editingFinished sets the data set once per edit, not for every character.
    connect(dataSet_, &QLineEdit::editingFinished, this, [this] {
        if (currentBand() >= 0)
            model_->setBandDataSet(currentBand(), dataSet_->text());
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (currentBand() >= 0)
            emit removeRequested(currentBand());
    });
    connect(model_, &LayoutEditModel::changed, this, &BandPanel::refresh);
    refresh();
}

int BandPanel::currentBand() const {
    // Returns the item's data, which is the model's band index, not the combo row.
    return bands_->currentIndex() < 0 ? -1 : bands_->currentData().toInt();
}

void BandPanel::setCurrentBand(int band) {
    const int index = bands_->findData(band);
    if (index >= 0)
        bands_->setCurrentIndex(index);
}

// The list reads top to bottom; the band in hand stays chosen while it is there.
void BandPanel::refresh() {
    const ReportPage& page = model_->page();
    const int kept = currentBand();
    QList<int> order;
    for (int i = 0; i < page.bands.size(); ++i)
        order.append(i);
    // stable_sort keeps bands with equal tops in model order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return page.bands[a].top < page.bands[b].top; });
    {
        // Blocked so that clearing and refilling the combo does not run showBand for each index it
        // passes through.
        const QSignalBlocker block(bands_);
        bands_->clear();
        for (int i : order)
            bands_->addItem(BandEditing::caption(page.bands[i].kind), i);
        // findData gives -1 when the kept band is gone or none was chosen; the first band is then
        // chosen. On an empty list the index stays -1.
        bands_->setCurrentIndex(std::max(0, bands_->findData(kept)));
    }
    // Called directly because the combo's signal was blocked.
    showBand();
}

void BandPanel::showBand() {
    const int band = currentBand();
    const bool any = band >= 0;
    form_->setRowVisible(bands_, any);
    form_->setRowVisible(height_, any);
    remove_->setEnabled(any);
    setToolTip(any ? QString() : QStringLiteral("此页没有带区：各对象按所在位置打印在每一页上"));
    const bool detail = any && model_->page().bands[band].kind == ReportBand::Kind::Detail;
    form_->setRowVisible(dataSet_, detail);
    if (!any)
        return;
    const ReportBand& b = model_->page().bands[band];
    // The allowed range comes in tenths from BandEditing and is shown in millimetres.
    const auto [low, high] = BandEditing::heightRange(model_->page(), band);
    // Blocked so that setting the range and value does not call resizeBand.
    const QSignalBlocker block(height_);
    height_->setRange(low / 10.0, high / 10.0);
    height_->setValue(b.height / 10.0);
    // Leaves alone a data set the user is still typing.
    if (!dataSet_->hasFocus())
        dataSet_->setText(b.dataSet);
}
