/*
 * Carries out the invoice window's print actions: printing or adjusting one invoice's layout, the
 * sales list, and batches of invoices sent to a PDF file or a printer. Single prints first fill a
 * layout through `prepare`, which reads the current invoice from the input callback, then hand it
 * to the preview or designer callbacks set up in the constructor. Batch prints ask the batch
 * dialog what to print, pick a render for the chosen layout name, fetch each invoice by cid
 * through `batch_.invoice`, and report progress in a cancelable dialog.
 */
#include "InvoicePrintCommands.h"

#include "BatchPrint.h"
#include "BatchPrintDialog.h"
#include "DbError.h"
#include "InvoicePrintEntry.h"
#include "LayoutDesigner.h"
#include "PrinterOffsets.h"
#include "PrinterOutput.h"
#include "ReportPreview.h"
#include "SalesList.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Drives a progress dialog from a batch; the dialog's cancel button stops the batch.
class BatchProgress {
public:
    // The dialog's range runs from 0 to the invoice count, so `setValue(done)` shows the share
    // already printed; the dialog only appears once the batch looks like taking more than 300 ms.
    BatchProgress(QWidget* parent, int total)
        : dialog_(QStringLiteral("正在打印发票..."), QStringLiteral("取消"), 0, total, parent) {
        dialog_.setWindowTitle(QStringLiteral("批量打印"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(300);
        dialog_.setValue(0);
    }
    // The returned callback captures `this`, so it must not outlive the `BatchProgress`; it
    // returns false once cancel has been pressed.
    BatchPrint::Progress callback() {
        return [this](int done, int total) {
            dialog_.setLabelText(QStringLiteral("已打印 %1 / %2 张发票...").arg(done).arg(total));
            dialog_.setValue(done);
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

} // namespace

InvoicePrintCommands::InvoicePrintCommands(QWidget* parent, const QString& dataFolder,
                                           InputSource input, PrintStaging& staging,
                                           const QSqlDatabase& offsetsDb)
    : QObject(parent), parentWidget_(parent), dataFolder_(dataFolder), input_(std::move(input)),
      staging_(staging), offsetsDb_(offsetsDb) {
    // The preview suggests `exportName_` as the latest `prepare` left it.
    openPreview_ = [this](QWidget* owner, const ReportLayout& filled) {
        ReportPreview preview(filled, PrinterOffsets(offsetsDb_), owner);
        preview.setSuggestedFileName(exportName_);
        preview.exec();
    };
    // The designer edits `filled` in place and gets the same preview callback, so its previews use
    // the same offsets and file name.
    openDesigner_ = [this](QWidget* owner, ReportLayout& filled) {
        LayoutDesigner designer(filled, owner);
        designer.setPreview(openPreview_);
        designer.exec();
    };
}

QString InvoicePrintCommands::layoutPath(PrintLayout::Id layout) const {
    return PrintLayout::path(layout, dataFolder_);
}

QString InvoicePrintCommands::exportName(const QString& invoiceNumber, PrintLayout::Id layout) {
    return exportName(invoiceNumber, PrintLayout::shortName(layout));
}

QString InvoicePrintCommands::exportName(const QString& invoiceNumber, const QString& layoutName) {
    // For example, " A/12:3 " trims to "A/12:3" and becomes "A_12_3-" plus the layout's short
    // name; an empty or all-space number falls back to a fixed default word.
    QString number = invoiceNumber.trimmed();
    // Characters no file system takes become "_", so any number gives a usable name.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : number)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = u'_';
    return (number.isEmpty() ? QStringLiteral("发票") : number) + u'-' + layoutName;
}

void InvoicePrintCommands::printSalesList() {
    const InvoicePrintInput input = input_();
    // The sales list does not go through `prepare`, so the staging cells and `exportName_` are
    // left as they were.
    ReportPreview preview(SalesList::load(dataFolder_), PrinterOffsets(offsetsDb_), parentWidget_,
                          SalesList::data(input));
    preview.setSuggestedFileName(
        exportName(input.header.invoiceNumber, QLatin1String(SalesList::ShortName)));
    preview.exec();
}

void InvoicePrintCommands::adjustSalesList() {
    ReportLayout layout = SalesList::load(dataFolder_);
    openDesigner_(parentWidget_, layout);
}

void InvoicePrintCommands::print(PrintLayout::Id layout) {
    const ReportLayout filled = prepare(layout);
    openPreview_(parentWidget_, filled);
}

void InvoicePrintCommands::adjust(PrintLayout::Id layout) {
    ReportLayout filled = prepare(layout);
    openDesigner_(parentWidget_, filled);
}

ReportLayout InvoicePrintCommands::prepare(PrintLayout::Id layout) {
    const QString path = layoutPath(layout);
    // Refused before the staging cells change, so a missing file leaves no trace.
    if (!QFileInfo(path).isFile())
        throw DbError(
            QStringLiteral("找不到版式文件“%1”，无法打印。请把该文件放回数据文件夹 %2；"
                           "没有时，重新启动程序会在那里放入默认版式。")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dataFolder_)));
    const InvoicePrintInput input = input_();
    // `exportName_` is set before filling, so it changes even when the filling then throws.
    exportName_ = exportName(input.header.invoiceNumber, layout);
    try {
        // `stagingChanged` is emitted on success and on failure alike, so listeners re-read the
        // staging cells either way; the exception then passes on to the caller.
        ReportLayout filled = InvoicePrintEntry::prepare(path, input, staging_);
        emit stagingChanged();
        return filled;
    } catch (...) {
        emit stagingChanged();
        throw;
    }
}

std::function<InvoicePrintInput(int)>
InvoicePrintCommands::batchInput(const QList<qint64>& cids) const {
    // `cids` is copied into the callback, and `index` is a position in that list, which
    // `batch_.invoice` turns into a full input by cid.
    return [this, cids](int index) { return batch_.invoice(cids.at(index)); };
}

BatchPrint::Render InvoicePrintCommands::batchRender(const QString& layoutName) const {
    // The sales list's short name picks the sales list render; any other name is looked up as an
    // invoice layout, and a name matching none falls back to Overlay108.
    if (layoutName == QLatin1String(SalesList::ShortName))
        return BatchPrint::salesList(dataFolder_);
    const std::optional<PrintLayout::Id> layout = PrintLayout::fromShortName(layoutName);
    return BatchPrint::invoiceLayout(layoutPath(layout.value_or(PrintLayout::Overlay108)));
}

int InvoicePrintCommands::printBatchToPdf(const QString& layoutName, const QList<qint64>& cids,
                                          const QString& pdf) {
    const BatchPrint::Render render = batchRender(layoutName);
    BatchProgress progress(parentWidget_, int(cids.size()));
    return BatchPrint::toPdf(render, int(cids.size()), batchInput(cids), pdf, progress.callback());
}

int InvoicePrintCommands::printBatchOn(const QString& layoutName, const QList<qint64>& cids,
                                       QPrinter& printer) {
    const BatchPrint::Render render = batchRender(layoutName);
    BatchProgress progress(parentWidget_, int(cids.size()));
    // The job takes the offset stored for the chosen printer's name.
    PrinterOutput job(printer, PrinterOffsets(offsetsDb_).offsetFor(printer.printerName()));
    const int printed = BatchPrint::run(
        render, int(cids.size()), batchInput(cids),
        [&](const QList<RenderedPage>& pages) { job.addPages(pages); }, progress.callback());
    // When fewer invoices came back than were asked for, the job is aborted.
    if (printed < cids.size())
        job.abort();
    return printed;
}

void InvoicePrintCommands::printBatch() {
    // Without an invoice fetcher no batch can be built, so the command does nothing.
    if (!batch_.invoice)
        return;
    // The dialog is told the size of the current list; when date selection is chosen and a dated
    // lookup exists, the date range's cids replace that list.
    const QList<qint64> list = batch_.currentList ? batch_.currentList() : QList<qint64>();
    BatchPrintDialog dialog(int(list.size()), parentWidget_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<qint64> cids =
        dialog.byDate() && batch_.dated ? batch_.dated(dialog.from(), dialog.to()) : list;
    const auto tell = [this](const QString& text) {
        QMessageBox::information(parentWidget_, QStringLiteral("信息"), text);
    };
    if (cids.isEmpty())
        return tell(BatchPrint::NothingToPrint);
    int printed = 0;
    if (dialog.toPdf()) {
        const QString proposed =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("发票批量-%1.pdf").arg(dialog.layoutName()));
        QString pdf = QFileDialog::getSaveFileName(parentWidget_, QStringLiteral("输出 PDF"),
                                                   proposed, QStringLiteral("PDF 文件 (*.pdf)"));
        if (pdf.isEmpty())
            return;
        // A name typed without a suffix gets ".pdf"; a name with any other suffix is kept as
        // typed.
        if (QFileInfo(pdf).suffix().isEmpty())
            pdf += QStringLiteral(".pdf");
        printed = printBatchToPdf(dialog.layoutName(), cids, pdf);
        // Any shortfall is treated as a cancel and is reported as no PDF made.
        if (printed == cids.size())
            return tell(QStringLiteral("已把 %1 张发票输出到“%2”。")
                            .arg(printed)
                            .arg(QDir::toNativeSeparators(pdf)));
        return tell(QStringLiteral("已取消，没有生成 PDF 文件。"));
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog choose(&printer, parentWidget_);
    if (choose.exec() != QDialog::Accepted)
        return;
    printed = printBatchOn(dialog.layoutName(), cids, printer);
    // When the batch stopped short, the message gives both the total and the number processed.
    tell(printed == cids.size()
             ? QStringLiteral("已打印 %1 张发票。").arg(printed)
             : QStringLiteral("已取消：打印任务已撤销（共 %1 张发票，已处理 %2 张）。")
                   .arg(cids.size())
                   .arg(printed));
}
