#pragma once

#include "YearFigures.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>

class QChart;
class QChartView;
class QComboBox;

// The year in a picture: invoiced and collected amounts per month (the last twelve months or a
// chosen year) as bars, and the buyers who owe the most; both charts export to PNG and PDF.
class TYearChartForm : public QDialog {
    Q_OBJECT
public:
    // The file to write (its suffix says PNG or PDF); empty: cancelled.
    using FileChooser = std::function<QString(QWidget* owner, const QString& suffix)>;

    TYearChartForm(const QSqlDatabase& cnn, QWidget* parent = nullptr);

    // "最近12个月" (index 0) or one of the years listed after it.
    void choosePeriod(int index);
    // Reads the figures of the chosen period again and redraws both charts.
    void refresh();
    QChart* monthChart() const;
    QChart* debtorChart() const;

    // The two charts as one picture: PNG, or a landscape A4 page of PDF. Throw DbError naming
    // the file when it cannot be written.
    void writePng(const QString& path) const;
    void writePdf(const QString& path) const;
    void exportClick(const QString& suffix);

    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QDate firstMonth() const;
    void drawMonths(const QVector<YearFigures::Month>& months);
    void drawDebtors(const QVector<YearFigures::Debtor>& debtors);

    QSqlDatabase cnn_;
    FileChooser chooseFile_;
    QComboBox* period_;
    QChartView* months_;
    QChartView* debtors_;
    QWidget* charts_;
};
