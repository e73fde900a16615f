#pragma once

#include "YearFigures.h"

#include <QDialog>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class QChart;
class QChartView;
class QComboBox;

// The year in a picture: invoiced and collected amounts per month (the last twelve months or a
// chosen year) as bars, and the buyers who owe the most; both charts export to PNG and PDF.
// A buyer's name too long for the chart is shortened with "…"; pointing at its row tells the
// whole name and what it owes, and the exported picture has room for longer names.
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

    // The whole name and the amount of the buyer's row at `at` in the buyers' chart (its label
    // or its bar); empty elsewhere.
    QString debtorAt(const QPoint& at) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate firstMonth() const;
    // Both charts drawn from the figures read last, in a picture of `size` not on screen.
    std::unique_ptr<QWidget> picture(const QSize& size) const;

    QSqlDatabase cnn_;
    FileChooser chooseFile_;
    QComboBox* period_;
    QChartView* monthView_;
    QChartView* debtorView_;
    QVector<YearFigures::Month> months_;
    QVector<YearFigures::Debtor> debtors_;
};
