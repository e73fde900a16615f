#include "TYearChartForm.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "SafeOutputFile.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

constexpr int Years = 5; // the years offered besides the last twelve months
constexpr int TopDebtors = 10;

QString askForFile(QWidget* owner, const QString& suffix) {
    const QString filter =
        suffix == u"png" ? QStringLiteral("PNG 图片 (*.png)") : QStringLiteral("PDF 文件 (*.pdf)");
    QString path = QFileDialog::getSaveFileName(
        owner, QStringLiteral("导出图表"),
        QDir::home().filePath(QStringLiteral("开票与收款.") + suffix), filter);
    if (!path.isEmpty() && !path.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        path += u'.' + suffix;
    return path;
}

QChartView* chartView(const char* name, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->setAnimationOptions(QChart::NoAnimation);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    // Amounts in the axes read as the user writes them: 1,500,000.
    view->chart()->setLocalizeNumbers(true);
    view->chart()->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    return view;
}

// A fresh chart content: the series and axes of the last drawing go.
void clear(QChart* chart, const QString& title) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
}

QValueAxis* amountAxis(double largest) {
    auto* axis = new QValueAxis;
    axis->setRange(0, largest > 0 ? largest * 1.1 : 1);
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->applyNiceNumbers();
    axis->setTitleText(QStringLiteral("金额（元）"));
    return axis;
}

} // namespace

TYearChartForm::TYearChartForm(const QSqlDatabase& cnn, QWidget* parent)
    : QDialog(parent), cnn_(cnn), chooseFile_(&askForFile) {
    setObjectName(QStringLiteral("YearChartForm"));
    setWindowTitle(QStringLiteral("开票与收款图"));
    resize(1000, 700);

    period_ = new QComboBox(this);
    period_->setObjectName(QStringLiteral("period"));
    period_->addItem(QStringLiteral("最近12个月"));
    const int year = QDate::currentDate().year();
    for (int y = year; y > year - Years; --y)
        period_->addItem(QStringLiteral("%1年").arg(y), y);
    connect(period_, &QComboBox::currentIndexChanged, this, &TYearChartForm::refresh);

    auto* png = new QPushButton(QStringLiteral("导出 PNG..."), this);
    png->setObjectName(QStringLiteral("pngbtn"));
    auto* pdf = new QPushButton(QStringLiteral("导出 PDF..."), this);
    pdf->setObjectName(QStringLiteral("pdfbtn"));
    auto* close = new QPushButton(QStringLiteral("&X 关闭"), this);
    connect(png, &QPushButton::clicked, this, [this] { exportClick(QStringLiteral("png")); });
    connect(pdf, &QPushButton::clicked, this, [this] { exportClick(QStringLiteral("pdf")); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("期间："), this));
    top->addWidget(period_);
    top->addStretch();
    top->addWidget(png);
    top->addWidget(pdf);
    top->addWidget(close);

    charts_ = new QWidget(this);
    months_ = chartView("monthChart", charts_);
    debtors_ = chartView("debtorChart", charts_);
    auto* both = new QHBoxLayout(charts_);
    both->setContentsMargins(0, 0, 0, 0);
    both->addWidget(months_, 1);
    both->addWidget(debtors_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(charts_, 1);
}

QChart* TYearChartForm::monthChart() const {
    return months_->chart();
}

QChart* TYearChartForm::debtorChart() const {
    return debtors_->chart();
}

void TYearChartForm::choosePeriod(int index) {
    period_->setCurrentIndex(index);
}

QDate TYearChartForm::firstMonth() const {
    const QVariant year = period_->currentData();
    return year.isValid() ? QDate(year.toInt(), 1, 1)
                          : YearFigures::lastTwelveMonths(QDate::currentDate());
}

void TYearChartForm::refresh() {
    try {
        drawMonths(YearFigures::months(cnn_, firstMonth()));
        drawDebtors(YearFigures::topDebtors(cnn_, QDate::currentDate(), TopDebtors));
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
}

void TYearChartForm::drawMonths(const QVector<YearFigures::Month>& months) {
    QChart* chart = months_->chart();
    const QString span =
        QStringLiteral("%1至%2").arg(months.first().first.toString(QStringLiteral("yyyy年M月")),
                                     months.last().first.toString(QStringLiteral("yyyy年M月")));
    clear(chart, QStringLiteral("每月开票与收款（%1）").arg(span));
    auto* invoiced = new QBarSet(QStringLiteral("开票金额"));
    auto* collected = new QBarSet(QStringLiteral("收款金额"));
    QStringList categories;
    double largest = 0;
    for (const YearFigures::Month& m : months) {
        *invoiced << m.invoiced.toDouble();
        *collected << m.collected.toDouble();
        largest = std::max({largest, m.invoiced.toDouble(), m.collected.toDouble()});
        // Month numbers under an axis titled 月份 stay whole in the narrowest window; the title
        // names the years.
        categories << QString::number(m.first.month());
    }
    auto* series = new QBarSeries;
    series->append(invoiced);
    series->append(collected);
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setTitleText(QStringLiteral("月份"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    QValueAxis* axisY = amountAxis(largest);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
}

void TYearChartForm::drawDebtors(const QVector<YearFigures::Debtor>& debtors) {
    QChart* chart = debtors_->chart();
    clear(chart, QStringLiteral("未收款最多的购货单位（截至今天）"));
    auto* unpaid = new QBarSet(QStringLiteral("未收款金额"));
    QStringList names;
    double largest = 0;
    // Bars are drawn from the bottom up: the largest goes last, so it stands on top.
    for (auto it = debtors.rbegin(); it != debtors.rend(); ++it) {
        *unpaid << it->unpaid.toDouble();
        largest = std::max(largest, it->unpaid.toDouble());
        names << (it->buyer.isEmpty() ? QStringLiteral("（未填购货单位）") : it->buyer);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(unpaid);
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis;
    axisY->append(names);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QValueAxis* axisX = amountAxis(largest);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    chart->legend()->setVisible(false);
}

void TYearChartForm::writePng(const QString& path) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!charts_->grab().save(&buffer, "PNG"))
        throw DbError(QStringLiteral("无法生成图片“%1”。").arg(QDir::toNativeSeparators(path)));
    SafeOutputFile::write(path, bytes);
}

void TYearChartForm::writePdf(const QString& path) const {
    SafeOutputFile out(path);
    {
        QPdfWriter pdf(&out.device());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(windowTitle());
        QPainter painter(&pdf);
        const QRect page = painter.viewport();
        // Drawn as vectors at the windows' proportions: the month chart left, the buyers right.
        const int split = page.width() / 2;
        months_->render(&painter, QRectF(0, 0, split, page.height()));
        debtors_->render(&painter, QRectF(split, 0, page.width() - split, page.height()));
    }
    out.commit();
}

void TYearChartForm::exportClick(const QString& suffix) {
    const QString path = chooseFile_(this, suffix);
    if (path.isEmpty())
        return;
    try {
        suffix == u"png" ? writePng(path) : writePdf(path);
        MessageBoxes::inform(this,
                             QStringLiteral("已导出到\n%1").arg(QDir::toNativeSeparators(path)));
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
}

void TYearChartForm::showEvent(QShowEvent* e) {
    refresh();
    QDialog::showEvent(e);
}
