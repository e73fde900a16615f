#pragma once

#include "CollectionReport.h"
#include "ReportDialogs.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class DbDatePicker;
class QComboBox;
class QLineEdit;

// The collection-status window: a date range typed or picked, an optional buyer, and the two
// reports (all invoices, unpaid invoices) shown in the preview from where the user prints or
// exports them.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    using PreviewOpener = ReportDialogs::PreviewOpener;
    using DesignerOpener = ReportDialogs::DesignerOpener;

    TForm2(const QSqlDatabase& cnn, const QString& dataFolder, QWidget* parent = nullptr);

    // Re-reads the buyer list; the chosen name stays chosen while it is still in the list.
    void refreshBuyers();
    // The calendars go to today - 30 days and today; the edits keep their texts.
    void FormActivate();
    void fdChange(const QDate& date);
    void tdChange(const QDate& date);
    // The two reports. Throw DbError for a date text that is not a date, a missing work table
    // or template, or any other database failure.
    void Button1Click();
    void Button3Click();
    // Opens the designer on the report's template (made first when missing); its save writes
    // the template back.
    void adjustTemplate(CollectionReport::Kind kind);

    // Tests look at the report instead of a modal preview.
    void setPreviewOpener(PreviewOpener opener) { openPreview_ = std::move(opener); }
    void setDesignerOpener(DesignerOpener opener) { openDesigner_ = std::move(opener); }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void run(CollectionReport::Kind kind);
    QWidget* buildDateRow();

    QSqlDatabase cnn_;
    QString dataFolder_;
    PreviewOpener openPreview_;
    DesignerOpener openDesigner_;
    QComboBox* fkdw_;
    QLineEdit* fedit_;
    QLineEdit* tedit_;
    DbDatePicker* fd_;
    DbDatePicker* td_;
};
