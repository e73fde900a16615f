#pragma once

#include "BatchPrint.h"
#include "InvoicePrintInput.h"
#include "PrintLayout.h"
#include "PrintStaging.h"
#include "ReportLayout.h"

#include <QDate>
#include <QObject>
#include <QSqlDatabase>
#include <functional>

class QPrinter;
class QWidget;

// The print and adjust entries of the print menu for one layout each:
//   print:  fill staging, load the layout file, write the fields and picture, open the preview;
//   adjust: the same steps, then the layout designer, whose save writes the layout file back.
// A missing layout file is refused before anything is touched, naming the file. Any failure
// (DbError from gathering the invoice, a bad amount, a picture that cannot be loaded) goes on to
// the caller and nothing opens.
class InvoicePrintCommands : public QObject {
    Q_OBJECT
public:
    // Gathers the current invoice as the editor shows it; may throw DbError.
    using InputSource = std::function<InvoicePrintInput()>;
    // Open the preview / designer on a filled layout (modal). Replaceable so tests can look at
    // what would be shown without a nested event loop.
    using PreviewOpener = std::function<void(QWidget* parent, const ReportLayout& filled)>;
    using DesignerOpener = std::function<void(QWidget* parent, ReportLayout& filled)>;

    InvoicePrintCommands(QWidget* parent, const QString& dataFolder, InputSource input,
                         PrintStaging& staging, const QSqlDatabase& offsetsDb);

    void print(PrintLayout::Id layout);
    void adjust(PrintLayout::Id layout);
    // The current invoice's sales list (all its lines) from xsqd.fr3, made when missing: in the
    // preview, or the layout in the designer.
    void printSalesList();
    void adjustSalesList();

    // Where a batch print finds its invoices: the register's current list, the invoices of a
    // date range, and each invoice as stored.
    struct BatchSource {
        std::function<QList<qint64>()> currentList;
        std::function<QList<qint64>(QDate from, QDate to)> dated;
        std::function<InvoicePrintInput(qint64 cid)> invoice;
    };
    void setBatchSource(BatchSource source) { batch_ = std::move(source); }
    // Asks for layout, invoices and output, then prints them as one job with a progress dialog
    // that can stop it. Reports how many were printed.
    void printBatch();
    // The batch steps after the questions, in the layout of that short name (p108 ... or xsqd,
    // the sales list); return how many invoices were printed.
    int printBatchToPdf(const QString& layoutName, const QList<qint64>& cids, const QString& pdf);
    int printBatchOn(const QString& layoutName, const QList<qint64>& cids, QPrinter& printer);

    void setPreviewOpener(PreviewOpener opener) { openPreview_ = std::move(opener); }
    void setDesignerOpener(DesignerOpener opener) { openDesigner_ = std::move(opener); }

    QString layoutPath(PrintLayout::Id layout) const;
    // The file name an export proposes: invoice number and layout, e.g. "04521736-p108".
    static QString exportName(const QString& invoiceNumber, PrintLayout::Id layout);
    static QString exportName(const QString& invoiceNumber, const QString& layoutName);

signals:
    // The staging cells were refilled (also when a later step failed).
    void stagingChanged();

private:
    ReportLayout prepare(PrintLayout::Id layout);
    std::function<InvoicePrintInput(int index)> batchInput(const QList<qint64>& cids) const;
    BatchPrint::Render batchRender(const QString& layoutName) const;

    QWidget* parentWidget_;
    QString dataFolder_;
    InputSource input_;
    PrintStaging& staging_;
    QSqlDatabase offsetsDb_;
    PreviewOpener openPreview_;
    DesignerOpener openDesigner_;
    QString exportName_; // of the invoice being previewed
    BatchSource batch_;
};
