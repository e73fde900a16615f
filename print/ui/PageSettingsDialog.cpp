/*
 * Edits a copy of one page's paper size, orientation and margins, which the page stores in tenths
 * of a millimetre and the boxes show in millimetres. Choosing a paper, choosing an orientation or
 * finishing a typed width or height writes to the copy, and showPaperOf then sets all four paper
 * controls from it, so the paper list, size boxes and orientation always agree. Margins are only
 * held in their boxes until page() reads everything back.
 */
#include "PageSettingsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// One decimal in millimetres matches the page's tenths of a millimetre: 210.0 mm is stored as
// 2100.
QDoubleSpinBox* lengthBox(QWidget* parent, const QString& name, double min, double max) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

// Built once on first call; sizes are given portrait, width before height, in tenths of a
// millimetre.
const QList<PageSettingsDialog::Paper>& PageSettingsDialog::papers() {
    static const QList<Paper> list = {{QStringLiteral("A4 (210 × 297 mm)"), 2100, 2970},
                                      {QStringLiteral("A5 (148 × 210 mm)"), 1480, 2100},
                                      {QStringLiteral("B5 (176 × 250 mm)"), 1760, 2500},
                                      {QStringLiteral("发票 (240 × 140 mm)"), 1400, 2400},
                                      {QStringLiteral("清单 (240 × 280 mm)"), 2400, 2800},
                                      {QStringLiteral("Letter (215.9 × 279.4 mm)"), 2159, 2794}};
    return list;
}

// A size matches an entry in either orientation, so 2970 × 2100 finds A4 at index 0; the first
// match in list order wins.
int PageSettingsDialog::paperIndex(int width, int height) {
    for (int i = 0; i < papers().size(); ++i) {
        const Paper& p = papers().at(i);
        if ((p.width == width && p.height == height) || (p.width == height && p.height == width))
            return i;
    }
    return -1;
}

PageSettingsDialog::PageSettingsDialog(const ReportPage& page, QWidget* parent)
    : QDialog(parent), page_(page) {
    setObjectName(QStringLiteral("PageSettingsDialog"));
    setWindowTitle(QStringLiteral("页面设置"));
    // Only the settings are edited here, so the copy's objects are dropped.
    page_.objects.clear();

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("paperBox"));
    for (const Paper& p : papers())
        paper_->addItem(p.name);
    // The last item stands for a custom size; showPaperOf selects it whenever paperIndex gives -1.
    paper_->addItem(QStringLiteral("自定义"));
    orientation_ = new QComboBox(this);
    orientation_->setObjectName(QStringLiteral("orientationBox"));
    orientation_->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    width_ = lengthBox(this, QStringLiteral("paperWidthBox"), 10, 2000);
    height_ = lengthBox(this, QStringLiteral("paperHeightBox"), 10, 2000);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张："), paper_);
    auto* size = new QHBoxLayout;
    size->addWidget(width_);
    size->addWidget(new QLabel(QStringLiteral("×"), this));
    size->addWidget(height_);
    form->addRow(QStringLiteral("宽 × 高："), size);
    form->addRow(QStringLiteral("方向："), orientation_);

    auto* margins = new QGridLayout;
    const std::pair<const char*, QString> sides[] = {{"marginLeftBox", QStringLiteral("左")},
                                                     {"marginTopBox", QStringLiteral("上")},
                                                     {"marginRightBox", QStringLiteral("右")},
                                                     {"marginBottomBox", QStringLiteral("下")}};
    for (const auto& [name, caption] : sides) {
        // Negative margins move objects beyond the paper's edge, as overlay forms need.
        QDoubleSpinBox* box = lengthBox(this, QString::fromLatin1(name), -100, 200);
        // Four boxes fill a two-by-two grid: index 0 goes to row 0 columns 0–1, 1 to row 0 columns
        // 2–3, 2 to row 1 columns 0–1, 3 to row 1 columns 2–3, each label left of its box.
        const int at = int(margins_.size());
        margins->addWidget(new QLabel(caption, this), at / 2, (at % 2) * 2);
        margins->addWidget(box, at / 2, (at % 2) * 2 + 1);
        margins_.append(box);
    }
    form->addRow(QStringLiteral("页边距："), margins);
    // Same order as `sides`, which page() relies on when it reads margins_[0] to [3]; a stored 150
    // shows as 15.0 mm.
    const int values[] = {page_.marginLeft, page_.marginTop, page_.marginRight, page_.marginBottom};
    for (int i = 0; i < 4; ++i)
        margins_[i]->setValue(values[i] / 10.0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // The controls are filled before any handler is connected; activated is emitted only for a
    // user's choice, not for setCurrentIndex.
    showPaperOf();
    connect(paper_, &QComboBox::activated, this, &PageSettingsDialog::choosePaper);
    connect(orientation_, &QComboBox::activated, this, &PageSettingsDialog::chooseOrientation);
    // A typed size goes back through showPaperOf, so typing 297 × 210 selects the A4 entry.
    const auto typed = [this] {
        page_.paperWidth = qRound(width_->value() * 10);
        page_.paperHeight = qRound(height_->value() * 10);
        showPaperOf();
    };
    connect(width_, &QDoubleSpinBox::editingFinished, this, typed);
    connect(height_, &QDoubleSpinBox::editingFinished, this, typed);
}

void PageSettingsDialog::showPaperOf() {
    // The controls' signals are held back while they are set from page_, so setting them cannot
    // call the handlers again.
    const QSignalBlocker a(paper_), b(orientation_), c(width_), d(height_);
    const int index = paperIndex(page_.paperWidth, page_.paperHeight);
    paper_->setCurrentIndex(index < 0 ? paper_->count() - 1 : index);
    width_->setValue(page_.paperWidth / 10.0);
    height_->setValue(page_.paperHeight / 10.0);
    orientation_->setCurrentIndex(page_.orientation == ReportPage::Orientation::Landscape ? 1 : 0);
}

// The chosen paper is turned to the current orientation: A4 in landscape gives width max(2100,
// 2970) = 2970 and height 2100.
void PageSettingsDialog::choosePaper(int index) {
    if (index < 0 || index >= papers().size())
        return; // custom: the typed size stays
    const Paper& p = papers().at(index);
    const bool landscape = page_.orientation == ReportPage::Orientation::Landscape;
    page_.paperWidth = landscape ? std::max(p.width, p.height) : std::min(p.width, p.height);
    page_.paperHeight = landscape ? std::min(p.width, p.height) : std::max(p.width, p.height);
    showPaperOf();
}

void PageSettingsDialog::chooseOrientation(int index) {
    // Index 1 is the second orientation item, landscape.
    const bool landscape = index == 1;
    // Choosing the orientation already set does nothing; otherwise the sides would be swapped with
    // no turn.
    if (landscape == (page_.orientation == ReportPage::Orientation::Landscape))
        return;
    page_.orientation =
        landscape ? ReportPage::Orientation::Landscape : ReportPage::Orientation::Portrait;
    // The paper is kept as printed, so turning it swaps its sides.
    std::swap(page_.paperWidth, page_.paperHeight);
    showPaperOf();
}

// Size and margins are taken from the boxes, orientation from page_.
ReportPage PageSettingsDialog::page() const {
    ReportPage result = page_;
    result.paperWidth = qRound(width_->value() * 10);
    result.paperHeight = qRound(height_->value() * 10);
    result.marginLeft = qRound(margins_[0]->value() * 10);
    result.marginTop = qRound(margins_[1]->value() * 10);
    result.marginRight = qRound(margins_[2]->value() * 10);
    result.marginBottom = qRound(margins_[3]->value() * 10);
    return result;
}
