#pragma once

#include "AgeingReport.h"
#include "ReportDialogs.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class DbDatePicker;
class QComboBox;

// The ageing window (打印 menu, beside 收款情况打印): the day and optionally one buyer; the report
// is previewed through its template zl.prt (adjustable in the designer) or written to a
// workbook.
class TAgeingForm : public QDialog {
    Q_OBJECT
public:
    using PreviewOpener = ReportDialogs::PreviewOpener;
    using DesignerOpener = ReportDialogs::DesignerOpener;
    // The file to write; empty: cancelled.
    using FileChooser = std::function<QString(QWidget* owner)>;

    TAgeingForm(const QSqlDatabase& cnn, const QString& dataFolder, QWidget* parent = nullptr);

    AgeingReport::Filter filter() const;
    // Re-reads the buyer list; the chosen name stays chosen while it is still in the list.
    void refreshBuyers();
    // The report in the preview; "没有未收款的发票" when nothing is open on the day.
    void previewClick();
    void exportClick();
    void adjustClick();

    void setPreviewOpener(PreviewOpener opener) { openPreview_ = std::move(opener); }
    void setDesignerOpener(DesignerOpener opener) { openDesigner_ = std::move(opener); }
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The rows of the report, or none after telling the user why.
    std::optional<QVector<AgeingReport::Row>> rows();

    QSqlDatabase cnn_;
    QString dataFolder_;
    PreviewOpener openPreview_;
    DesignerOpener openDesigner_;
    FileChooser chooseFile_;
    QComboBox* fkdw_;
    DbDatePicker* at_;
};
