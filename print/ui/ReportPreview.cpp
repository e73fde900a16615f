/*
 * Shows report pages in a scrollable PreviewPageView and drives printing, page setup, offsets and
 * export from a toolbar. Two page lists are kept: pages_ is printed and exported, and screenPages_
 * is drawn by the view. When built from a layout, rerender renders both anew. Pages handed to the
 * second constructor are never re-rendered, and page setup is disabled for them. showPage is the
 * one place the current page changes: it checks the index, sets the view, refits the zoom and
 * syncs the toolbar. Zoom is either a fit mode, recomputed on each viewport resize through the
 * event filter, or a fixed factor clamped to ZoomSteps. Prints get the chosen printer's stored
 * offset; exported files do not.
 */
#include "ReportPreview.h"
#include "NamedAction.h"

#include "JpegExport.h"
#include "PagePainter.h"
#include "PageSettingsDialog.h"
#include "PdfOutput.h"
#include "PreviewPageView.h"
#include "PrinterOffsetDialog.h"
#include "PrinterOutput.h"
#include "ReportRenderer.h"
#include "XlsxExport.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Must stay ascending. zoomIn takes the first step above the current zoom, zoomOut takes the last
// one below it, and setZoom clamps to the first and last entries (0.25 to 4.0).
const QList<double> ZoomSteps = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

ReportPreview::ReportPreview(const ReportLayout& filled, PrinterOffsets offsets, QWidget* parent,
                             ReportData data)
    : QDialog(parent), layout_(filled), data_(std::move(data)), offsets_(offsets),
      printer_(QPrinter::HighResolution) {
    // Runs after every member is initialised, because build reads fixedPages_ and renders at once.
    build();
}

ReportPreview::ReportPreview(const QList<RenderedPage>& pages, PrinterOffsets offsets,
                             QWidget* parent)
    : QDialog(parent), offsets_(offsets), pages_(pages), screenPages_(pages), fixedPages_(true),
      printer_(QPrinter::HighResolution) {
    build();
}

void ReportPreview::build() {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 720);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    view_ = new PreviewPageView(scroll_);
    scroll_->setWidget(view_);
    // The filter watches the viewport, not the dialog, because the viewport's resize and wheel
    // events drive refitZoom and Ctrl+wheel zoom.
    scroll_->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // buildToolBar adds itself through layout(), so the QVBoxLayout must already exist. Calling it
    // before adding the scroll area puts the toolbar on top.
    buildToolBar();
    layout->addWidget(scroll_, 1);

    // First render; current_ is 0 here, so the preview opens on the first page.
    rerender();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
    auto* bar = new QToolBar(this);
    layout()->addWidget(bar);
    QAction* print = addNamed(bar, QStringLiteral("printAction"), QStringLiteral("打印(&P)..."),
                              QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportPreview::choosePrinterAndPrint);
    QAction* pageSetup =
        addNamed(bar, QStringLiteral("pageSetupAction"), QStringLiteral("页面设置(&S)..."));
    // fixedPages_ is already set by the constructor, so this is disabled for calibration pages.
    pageSetup->setEnabled(!fixedPages_);
    connect(pageSetup, &QAction::triggered, this, &ReportPreview::choosePageSetup);
    connect(addNamed(bar, QStringLiteral("offsetAction"), QStringLiteral("打印偏移(&O)...")),
            &QAction::triggered, this, &ReportPreview::editOffsets);
    bar->addSeparator();
    connect(addNamed(bar, QStringLiteral("exportPdfAction"), QStringLiteral("导出PDF...")),
            &QAction::triggered, this, [this] {
                chooseFileAndExport(QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"),
                                    [this](const QString& path) { exportPdf(path); });
            });
    connect(addNamed(bar, QStringLiteral("exportJpegAction"), QStringLiteral("导出JPEG...")),
            &QAction::triggered, this, [this] {
                chooseFileAndExport(QStringLiteral("JPEG 图片 (*.jpg)"), QStringLiteral("jpg"),
                                    [this](const QString& path) { exportJpeg(path); });
            });
    connect(addNamed(bar, QStringLiteral("exportXlsxAction"), QStringLiteral("导出Excel...")),
            &QAction::triggered, this, [this] {
                chooseFileAndExport(QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"),
                                    [this](const QString& path) { exportXlsx(path); });
            });
    bar->addSeparator();
    connect(addNamed(bar, QStringLiteral("firstPageAction"), QStringLiteral("首页"),
                     QKeySequence(Qt::CTRL | Qt::Key_Home)),
            &QAction::triggered, this, [this] { showPage(0); });
    connect(addNamed(bar, QStringLiteral("previousPageAction"), QStringLiteral("上一页"),
                     QKeySequence(Qt::Key_PageUp)),
            &QAction::triggered, this, [this] { showPage(current_ - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    bar->addWidget(pageBox_);
    // The spin box is 1-based; updateControls blocks its signals so that setting it does not call
    // showPage again.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    pageCount_ = new QLabel(bar);
    bar->addWidget(pageCount_);
    connect(addNamed(bar, QStringLiteral("nextPageAction"), QStringLiteral("下一页"),
                     QKeySequence(Qt::Key_PageDown)),
            &QAction::triggered, this, [this] { showPage(current_ + 1); });
    connect(addNamed(bar, QStringLiteral("lastPageAction"), QStringLiteral("末页"),
                     QKeySequence(Qt::CTRL | Qt::Key_End)),
            &QAction::triggered, this, [this] { showPage(int(pages_.size()) - 1); });
    bar->addSeparator();
    connect(addNamed(bar, QStringLiteral("zoomOutAction"), QStringLiteral("缩小"),
                     QKeySequence::ZoomOut),
            &QAction::triggered, this, &ReportPreview::zoomOut);
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->addItem(QStringLiteral("页宽"));
    zoomBox_->addItem(QStringLiteral("整页"));
    for (double step : ZoomSteps)
        zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    bar->addWidget(zoomBox_);
    // activated fires only on a user choice, not on setCurrentIndex in updateControls, so syncing
    // the box never changes the zoom mode.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoomMode(ZoomMode::FitWidth);
        else if (index == 1)
            setZoomMode(ZoomMode::FitPage);
        else
            setZoom(zoomBox_->itemData(index).toDouble());
    });
    connect(
        addNamed(bar, QStringLiteral("zoomInAction"), QStringLiteral("放大"), QKeySequence::ZoomIn),
        &QAction::triggered, this, &ReportPreview::zoomIn);
    bar->addSeparator();
    connect(addNamed(bar, QStringLiteral("closeAction"), QStringLiteral("关闭(&C)")),
            &QAction::triggered, this, &QDialog::reject);
}

void ReportPreview::rerender() {
    if (!fixedPages_) {
        pages_ = ReportRenderer::render(layout_, ReportRenderer::Target::Paper, data_);
        screenPages_ = ReportRenderer::render(layout_, ReportRenderer::Target::Screen, data_);
    }
    // The clamp keeps the position after a re-layout changes the count. On index 4, a new paper
    // size that yields 3 pages shows index 2. With no pages it asks for index 0, which showPage
    // rejects, leaving the view as it was.
    showPage(std::clamp(current_, 0, std::max(0, int(pages_.size()) - 1)));
}

void ReportPreview::showPage(int index) {
    // Out-of-range requests are dropped silently, which makes the end-of-document navigation
    // actions no-ops.
    if (pages_.isEmpty() || index < 0 || index >= pages_.size())
        return;
    current_ = index;
    view_->setPage(screenPages_.at(index));
    // Refit on every page change, since pages in one list may have different paper sizes.
    refitZoom();
    updateControls();
}

double ReportPreview::zoom() const {
    return view_->zoom();
}

void ReportPreview::setZoomMode(ZoomMode mode) {
    zoomMode_ = mode;
    refitZoom();
    updateControls();
}

void ReportPreview::setZoom(double zoom) {
    zoomMode_ = ZoomMode::Fixed;
    // Any explicit factor leaves fit mode; setZoom(10) becomes 4.0.
    view_->setZoom(std::clamp(zoom, ZoomSteps.first(), ZoomSteps.last()));
    updateControls();
}

void ReportPreview::zoomIn() {
    // The 1e-6 tolerance stops a zoom equal to a step from counting as below it. At 1.0 this goes
    // to 1.25, and a fitted 0.83 goes to 1.0; at 4.0 nothing is larger and the zoom stays.
    for (double step : ZoomSteps)
        if (step > zoom() + 1e-6)
            return setZoom(step);
}

void ReportPreview::zoomOut() {
    // Mirror of zoomIn: from 1.0 to 0.75, and at 0.25 nothing smaller is found.
    for (auto it = ZoomSteps.rbegin(); it != ZoomSteps.rend(); ++it)
        if (*it < zoom() - 1e-6)
            return setZoom(*it);
}

void ReportPreview::refitZoom() {
    if (zoomMode_ == ZoomMode::Fixed)
        return;
    const QSizeF paper = view_->paperPixels();
    // An empty page size would make both ratios divide by zero.
    if (paper.isEmpty())
        return;
    const QSize room = scroll_->viewport()->size() -
                       QSize(2 * PreviewPageView::Border, 2 * PreviewPageView::Border);
    // Ratio of free viewport to the page at zoom 1. A 760 px room against a 794 px wide page gives
    // about 0.957. FitPage takes the smaller of width and height ratios so the whole page is
    // visible.
    const double byWidth = room.width() / paper.width();
    const double byHeight = room.height() / paper.height();
    const double fitted = zoomMode_ == ZoomMode::FitWidth ? byWidth : std::min(byWidth, byHeight);
    // The 0.05 floor keeps a collapsed viewport, whose room can go negative, from giving a zero or
    // negative zoom.
    view_->setZoom(std::max(0.05, fitted));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        refitZoom();
    // Ctrl+wheel zooms, as in the designer; the wheel alone scrolls.
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier && wheel->angleDelta().y() != 0) {
            // Returning true consumes the event, so the scroll area does not also scroll.
            wheel->angleDelta().y() > 0 ? zoomIn() : zoomOut();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::updateControls() {
    // Blockers stop the programmatic setValue and setCurrentIndex from firing back into showPage
    // or the zoom handlers.
    const QSignalBlocker pageBlock(pageBox_);
    // With no pages the range is 0 to 0, so the box shows 0 and setValue(1) is clamped.
    pageBox_->setRange(pages_.isEmpty() ? 0 : 1, int(pages_.size()));
    pageBox_->setValue(current_ + 1);
    pageCount_->setText(QStringLiteral(" / %1 ").arg(pages_.size()));
    const QSignalBlocker zoomBlock(zoomBox_);
    if (zoomMode_ == ZoomMode::FitWidth)
        zoomBox_->setCurrentIndex(0);
    else if (zoomMode_ == ZoomMode::FitPage)
        zoomBox_->setCurrentIndex(1);
    else
        zoomBox_->setCurrentIndex(std::max(2, zoomBox_->findData(zoom())));
}

void ReportPreview::printOn(QPrinter& printer) {
    QList<RenderedPage> chosen = pages_;
    // Print dialog pages are 1-based and fromPage 0 means no range. For pages 2–3 of 5: from = 1,
    // to = 3, and mid(1, 2) takes the second and third pages. A toPage past the end is cut to the
    // count.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = printer.fromPage() - 1;
        const int to = std::min(printer.toPage(), int(pages_.size()));
        chosen = pages_.mid(from, std::max(0, to - from));
    }
    // The offset is looked up by the name of the printer the print dialog ended on.
    PrinterOutput::print(chosen, printer, offsets_.offsetFor(printer.printerName()));
}

void ReportPreview::applyPageSettings(const ReportPage& settings) {
    // Every page of this preview's layout copy takes the settings, then both page lists are
    // rendered again.
    for (ReportPage& page : layout_.pages)
        page.takeSettingsOf(settings);
    rerender();
}

void ReportPreview::exportPdf(const QString& path) const {
    PdfOutput::write(pages_, path);
}

QStringList ReportPreview::exportJpeg(const QString& path) const {
    return JpegExport::write(pages_, path);
}

void ReportPreview::exportXlsx(const QString& path) const {
    XlsxExport::write(pages_, path);
}

void ReportPreview::choosePrinterAndPrint() {
    // Returns early because there is nothing to print, and setMinMax(1, 0) would be an inverted
    // range.
    if (pages_.isEmpty())
        return;
    QPrintDialog dialog(&printer_, this);
    // A range makes sense only with two or more pages.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pages_.size() > 1);
    dialog.setMinMax(1, int(pages_.size()));
    if (dialog.exec() == QDialog::Accepted)
        printOn(printer_);
}

// Our own dialog rather than the printer's: a printer driver that does not know a custom size
// (the 240 × 140 mm invoice) would hand back its default paper even when nothing was changed.
void ReportPreview::choosePageSetup() {
    if (fixedPages_ || layout_.pages.isEmpty())
        return;
    PageSettingsDialog dialog(layout_.pages.at(current_), this);
    if (dialog.exec() == QDialog::Accepted)
        applyPageSettings(dialog.page());
}

QString ReportPreview::proposedPath(const QString& suffix) const {
    const QString folder = exportFolder_.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : exportFolder_;
    // Base name when setSuggestedFileName was not called or was given an empty name.
    const QString name = suggestedName_.isEmpty() ? QStringLiteral("发票") : suggestedName_;
    return QDir(folder).filePath(name + u'.' + suffix);
}

void ReportPreview::chooseFileAndExport(const QString& filter, const QString& suffix,
                                        const std::function<void(const QString&)>& write) {
    QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出"), proposedPath(suffix), filter);
    if (path.isEmpty())
        return;
    // A name typed without extension gets the format's one: "a" becomes "a.pdf".
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    // The folder is remembered so later exports from this preview propose it.
    exportFolder_ = QFileInfo(path).absolutePath();
    write(path);
}

void ReportPreview::editOffsets() {
    // Falls back to A4 portrait (210 × 297 mm) for the calibration page when there are no pages.
    const QSizeF paper = pages_.isEmpty() ? QSizeF(210, 297) : pages_.at(current_).paperMm;
    // printer_ keeps the printer last accepted in the print dialog, so the offset dialog opens on
    // that printer.
    PrinterOffsetDialog dialog(offsets_, printer_.printerName(), paper, this);
    dialog.exec();
}
