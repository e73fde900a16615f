#pragma once

#include "PrinterOffsets.h"
#include "RenderedPage.h"
#include "ReportData.h"
#include "ReportLayout.h"

#include <QDialog>
#include <QPrinter>
#include <functional>

class PreviewPageView;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

// The preview of a filled layout (modal): page by page at a zoom, and from here printing through
// the system's print dialog, page setup, and export to PDF, JPEG and Excel. Everything is drawn
// from the same rendered pages, so print and files match what the preview shows. Prints are
// moved by the chosen printer's offset; files are not.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Fixed };

    // `data` fills a banded report (rows and variables); page setup lays it out anew.
    ReportPreview(const ReportLayout& filled, PrinterOffsets offsets, QWidget* parent = nullptr,
                  ReportData data = {});
    // Pages drawn by the program rather than from a layout (the printer calibration page):
    // shown, printed and exported as they are; page setup does not apply.
    ReportPreview(const QList<RenderedPage>& pages, PrinterOffsets offsets,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The pages as they print and export.
    const QList<RenderedPage>& pages() const { return pages_; }
    int currentPage() const { return current_; }
    void showPage(int index);

    ZoomMode zoomMode() const { return zoomMode_; }
    double zoom() const;
    void setZoomMode(ZoomMode mode);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();

    // Prints the pages the printer's range selects (all when none), moved by its offset.
    void printOn(QPrinter& printer);
    // Paper, orientation and margins for every page, as the page settings dialog gives them
    // (for this preview only; the layout file is not changed).
    void applyPageSettings(const ReportPage& settings);
    // The name the export dialogs propose, without extension (e.g. "04521736-p108").
    void setSuggestedFileName(const QString& baseName) { suggestedName_ = baseName; }
    QString proposedPath(const QString& suffix) const;

    void exportPdf(const QString& path) const;
    QStringList exportJpeg(const QString& path) const;
    void exportXlsx(const QString& path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildToolBar();
    void rerender();
    void refitZoom();
    void updateControls();
    void choosePrinterAndPrint();
    void choosePageSetup();
    void chooseFileAndExport(const QString& filter, const QString& suffix,
                             const std::function<void(const QString&)>& write);
    void editOffsets();

    ReportLayout layout_;
    ReportData data_;
    PrinterOffsets offsets_;
    QString suggestedName_;
    QString exportFolder_;
    QList<RenderedPage> pages_;       // as printed and exported
    QList<RenderedPage> screenPages_; // the same with the objects that show on screen only
    bool fixedPages_ = false;         // pages given, not laid out from layout_
    int current_ = 0;
    ZoomMode zoomMode_ = ZoomMode::FitWidth;
    QPrinter printer_;

    QScrollArea* scroll_ = nullptr;
    PreviewPageView* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
};
