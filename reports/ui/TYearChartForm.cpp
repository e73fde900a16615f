/*
 * Shows two Qt charts: invoiced and collected amounts per month for the chosen period, and the
 * largest unpaid balances per buyer as horizontal bars. refresh reads both figure sets into
 * members on every show and period change, then redraws. The exports rebuild the same charts from
 * those members in an off-screen widget. That widget is grabbed into a PNG or rendered as vectors
 * into an A4 landscape PDF. Debtor names are refitted to the label room whenever a chart's
 * geometry changes, and a tooltip maps the cursor back to the debtor under it.
 */
#include "TYearChartForm.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "SafeOutputFile.h"
#include "ShortNames.h"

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
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

constexpr int Years = 5; // the years offered besides the last twelve months
// The count passed to topDebtors.
constexpr int TopDebtors = 10;
// An exported picture is wider than the window, so longer names show whole on paper.
constexpr QSize PictureSize(1600, 800);

QString askForFile(QWidget* owner, const QString& suffix) {
    // Only "png" picks the PNG filter; any other suffix gets the PDF one.
    const QString filter =
        suffix == u"png" ? QStringLiteral("PNG 图片 (*.png)") : QStringLiteral("PDF 文件 (*.pdf)");
    QString path = QFileDialog::getSaveFileName(
        owner, QStringLiteral("导出图表"),
        QDir::home().filePath(QStringLiteral("开票与收款.") + suffix), filter);
    // The test is case-insensitive, so a name ending in .PNG is kept while a bare name gets .png.
    if (!path.isEmpty() && !path.endsWith(u'.' + suffix, Qt::CaseInsensitive))
        path += u'.' + suffix;
    return path;
}

// Dynamic property on the debtor axis holding the unshortened names; fitNames skips any category
// axis without it.
const char* const FullNames = "fullNames";

// Qt Charts gives the labels left of a chart at most 40% of its width and cuts longer ones
// without a trace; the buyers' names are shortened to that room first, as a reader expects.
void fitNames(QChart* chart) {
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Vertical);
    // value(0) is null when a cleared chart has no vertical axis, and the cast is null for the
    // month chart's value axis; both return here.
    auto* axis = qobject_cast<QBarCategoryAxis*>(axes.value(0));
    if (!axis || !axis->property(FullNames).isValid())
        return;
    const QFontMetrics metrics(axis->labelsFont());
    const QMarginsF margins = chart->margins();
    // The room is 40% of the width inside the chart margins, less one font height: 500 px with 20
    // px margins each side gives 184, and a 16 px font height leaves 168.
    const qreal room = 0.4 * (chart->size().width() - margins.left() - margins.right());
    const QStringList labels = ShortNames::fit(axis->property(FullNames).toStringList(), metrics,
                                               int(room) - metrics.height());
    // Comparing first leaves the axis untouched when a resize yields the same labels.
    if (labels != axis->categories())
        axis->setCategories(labels);
}

QChartView* chartView(const char* name, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    // No animation, so a redraw or an off-screen grab shows the final bars at once.
    view->chart()->setAnimationOptions(QChart::NoAnimation);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    // Amounts in the axes read as the user writes them: 1,500,000.
    view->chart()->setLocalizeNumbers(true);
    view->chart()->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    QChart* chart = view->chart();
    // The chart is the connection's context, so the connection ends with the chart; every geometry
    // change refits the names.
    QObject::connect(chart, &QChart::geometryChanged, chart, [chart] { fitNames(chart); });
    return view;
}

// A fresh chart content: the series and axes of the last drawing go.
void clear(QChart* chart, const QString& title) {
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
    // deleted here.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
}

// Whole yuan under the ticks: the axis reaches 5 at least, so that its nice steps are whole
// numbers and no two ticks print the same figure.
QValueAxis* amountAxis(double largest) {
    auto* axis = new QValueAxis;
    // 10% headroom above the largest bar, with 5 as the floor: a largest amount of 2 gives 0 to 5
    // rather than 0 to 2.2.
    axis->setRange(0, std::max(largest * 1.1, 5.0));
    axis->setLabelFormat(QStringLiteral("%.0f"));
    // applyNiceNumbers may widen the range further to get round tick steps.
    axis->applyNiceNumbers();
    axis->setTitleText(QStringLiteral("金额（元）"));
    return axis;
}

QString buyerName(const YearFigures::Debtor& debtor) {
    // A buyer with an empty name gets a placeholder label instead of a blank category.
    return debtor.buyer.isEmpty() ? QStringLiteral("（未填购货单位）") : debtor.buyer;
}

void drawMonths(QChart* chart, const QVector<YearFigures::Month>& months) {
    // first() and last() are read unchecked, so months must not be empty.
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
        // largest spans both sets, so the single axis fits the taller bar of any month.
        largest = std::max({largest, m.invoiced.toDouble(), m.collected.toDouble()});
        // Month numbers under an axis titled 月份 stay whole in the narrowest window; the title
        // names the years.
        categories << QString::number(m.first.month());
    }
    // Each set passes to the series and the series to the chart, which then own them and free them
    // on the next clear.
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

void drawDebtors(QChart* chart, const QVector<YearFigures::Debtor>& debtors) {
    const QString title = QStringLiteral("未收款最多的购货单位（截至今天）");
    // With no debtors only the title changes, and clear leaves no series or axes.
    if (debtors.isEmpty()) {
        clear(chart, title + QStringLiteral("：没有未收款的发票"));
        return;
    }
    clear(chart, title);
    auto* unpaid = new QBarSet(QStringLiteral("未收款金额"));
    QStringList names;
    double largest = 0;
    // Bars are drawn from the bottom up: the largest goes last, so it stands on top.
    for (auto it = debtors.rbegin(); it != debtors.rend(); ++it) {
        *unpaid << it->unpaid.toDouble();
        largest = std::max(largest, it->unpaid.toDouble());
        names << buyerName(*it);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(unpaid);
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis;
    axisY->append(names);
    // The originals are kept on the axis so fitNames shortens from full names at any width, not
    // from an earlier shortening.
    axisY->setProperty(FullNames, names);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QValueAxis* axisX = amountAxis(largest);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    // A single set needs no legend; the picture copy hides its own too, since drawDebtors runs
    // there as well.
    chart->legend()->setVisible(false);
    // Fitted once here because the geometry may not change after a redraw at the same size.
    fitNames(chart);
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
    // The current year first, then the four before it; each year entry carries its year as item
    // data, while the twelve-month entry has none.
    for (int y = year; y > year - Years; --y)
        period_->addItem(QStringLiteral("%1年").arg(y), y);
    // Connected after the items are added, so filling the combo does not trigger a refresh; the
    // first load comes from showEvent.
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

    auto* charts = new QWidget(this);
    monthView_ = chartView("monthChart", charts);
    debtorView_ = chartView("debtorChart", charts);
    // Tooltip events arrive at the viewport, so the filter there drives the debtor tooltips in
    // eventFilter.
    debtorView_->viewport()->installEventFilter(this);
    auto* both = new QHBoxLayout(charts);
    both->setContentsMargins(0, 0, 0, 0);
    both->addWidget(monthView_, 1);
    both->addWidget(debtorView_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(charts, 1);
}

QChart* TYearChartForm::monthChart() const {
    return monthView_->chart();
}

QChart* TYearChartForm::debtorChart() const {
    return debtorView_->chart();
}

void TYearChartForm::choosePeriod(int index) {
    period_->setCurrentIndex(index);
}

QDate TYearChartForm::firstMonth() const {
    const QVariant year = period_->currentData();
    // No item data means the twelve-month entry.
    return year.isValid() ? QDate(year.toInt(), 1, 1)
                          : YearFigures::lastTwelveMonths(QDate::currentDate());
}

void TYearChartForm::refresh() {
    try {
        // A failure in either read returns before drawing, so the charts keep their previous
        // figures.
        months_ = YearFigures::months(cnn_, firstMonth());
        // Debtors are always counted as of today, whatever period is chosen.
        debtors_ = YearFigures::topDebtors(cnn_, QDate::currentDate(), TopDebtors);
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
        return;
    }
    drawMonths(monthView_->chart(), months_);
    drawDebtors(debtorView_->chart(), debtors_);
}

QString TYearChartForm::debtorAt(const QPoint& at) const {
    QChart* chart = debtorView_->chart();
    QAbstractSeries* series = chart->series().value(0);
    const QPointF point = chart->mapFromScene(debtorView_->mapToScene(at));
    const QRectF plot = chart->plotArea();
    // Points above, below or right of the plot give no text; left of it is allowed, so hovering a
    // shortened name label shows that buyer's full name and amount.
    if (!series || point.y() < plot.top() || point.y() > plot.bottom() || point.x() > plot.right())
        return {};
    // The rows stand from the bottom up, the largest debtor on top.
    const int row = qRound(chart->mapToValue(point, series).y());
    // mapToValue puts bar 0 at the bottom, and rounding picks the nearest bar; since bars were
    // added in reverse, with 10 debtors the top row 9 maps to index 0, the largest.
    const int index = int(debtors_.size()) - 1 - row;
    // Rounding past the outer bars near the plot's edges gives an index outside the list, and so
    // no text.
    if (index < 0 || index >= debtors_.size())
        return {};
    // The amount is formatted in the default locale with two decimals.
    return QStringLiteral("%1\n未收款：%2 元")
        .arg(buyerName(debtors_[index]),
             QLocale().toString(debtors_[index].unpaid.toDouble(), 'f', 2));
}

bool TYearChartForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == debtorView_->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = debtorAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, debtorView_->viewport());
        // Every tooltip event on the viewport is consumed, so the chart view shows no tooltip of
        // its own there.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::unique_ptr<QWidget> TYearChartForm::picture(const QSize& size) const {
    // A separate widget kept off screen, so the export neither depends on nor changes the window's
    // size.
    auto picture = std::make_unique<QWidget>();
    picture->setAttribute(Qt::WA_DontShowOnScreen);
    // The dialog's font is copied so labels measure and draw as they do in the window.
    picture->setFont(font());
    QChartView* months = chartView("monthChart", picture.get());
    QChartView* debtors = chartView("debtorChart", picture.get());
    drawMonths(months->chart(), months_);
    drawDebtors(debtors->chart(), debtors_);
    auto* both = new QHBoxLayout(picture.get());
    both->setContentsMargins(0, 0, 0, 0);
    both->addWidget(months, 1);
    both->addWidget(debtors, 1);
    picture->resize(size);
    // Showing lets the layout place and size the views before they are grabbed or rendered;
    // WA_DontShowOnScreen keeps the widget invisible.
    picture->show();
    // The caller owns the widget and its charts until the unique_ptr is destroyed.
    return picture;
}

void TYearChartForm::writePng(const QString& path) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The temporary picture lives until the end of this full expression, long enough for the grab;
    // the encoded bytes are then written in one call.
    if (!picture(PictureSize)->grab().save(&buffer, "PNG"))
        throw DbError(QStringLiteral("无法生成图片“%1”。").arg(QDir::toNativeSeparators(path)));
    SafeOutputFile::write(path, bytes);
}

void TYearChartForm::writePdf(const QString& path) const {
    SafeOutputFile out(path);
    {
        // Writer and painter sit in their own scope, so painting ends and the PDF is finished on
        // the device before commit.
        QPdfWriter pdf(&out.device());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        pdf.setTitle(windowTitle());
        QPainter painter(&pdf);
        // The viewport is the printable area inside the 10 mm margins; the picture keeps the 1600
        // width and takes the page's ratio, so a 4 by 3 area would give 1600 by 1200.
        const QRect page = painter.viewport();
        // Drawn as vectors: the picture at the page's proportions, the month chart left, the
        // buyers right.
        const std::unique_ptr<QWidget> charts =
            picture(QSize(PictureSize.width(), PictureSize.width() * page.height() / page.width()));
        // Each chart gets half the page; the right one takes the remainder, so an odd width loses
        // nothing.
        const int split = page.width() / 2;
        charts->findChild<QChartView*>(QStringLiteral("monthChart"))
            ->render(&painter, QRectF(0, 0, split, page.height()));
        charts->findChild<QChartView*>(QStringLiteral("debtorChart"))
            ->render(&painter, QRectF(split, 0, page.width() - split, page.height()));
    }
    out.commit();
}

void TYearChartForm::exportClick(const QString& suffix) {
    const QString path = chooseFile_(this, suffix);
    if (path.isEmpty())
        return;
    try {
        // Any suffix other than png goes to the PDF writer.
        suffix == u"png" ? writePng(path) : writePdf(path);
        MessageBoxes::inform(this,
                             QStringLiteral("已导出到\n%1").arg(QDir::toNativeSeparators(path)));
    } catch (const DbError& e) {
        MessageBoxes::warn(this, e.message());
    }
}

void TYearChartForm::showEvent(QShowEvent* e) {
    // Each show re-reads the figures, so reopening the dialog shows current data.
    refresh();
    QDialog::showEvent(e);
}
