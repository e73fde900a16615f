#include "TextFit.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

constexpr double MeasureDpi = 1200;
constexpr double MmPerInch = 25.4;
// Room for rounding between the measuring resolution and the printer's.
constexpr double WidthSlackMm = 0.2;
constexpr double HeightSlack = 1.1;

const QPaintDevice& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(MeasureDpi / MmPerInch * 1000));
        image.setDotsPerMeterY(qRound(MeasureDpi / MmPerInch * 1000));
        return image;
    }();
    return device;
}

double pixels(double mm) {
    return mm / MmPerInch * MeasureDpi;
}

} // namespace

bool TextFitter::fitsAt(const QString& text, QFont font, double sizePt, QSizeF boxMm,
                        int wrapFlags) {
    font.setPointSizeF(sizePt);
    const QFontMetricsF metrics(font, &measuringDevice());
    const double width = pixels(boxMm.width()) + pixels(WidthSlackMm);
    const QSizeF needed = metrics.boundingRect(QRectF(0, 0, width, 0), wrapFlags, text).size();
    if (needed.width() > width)
        return false;
    if (!wrapFlags && !text.contains(u'\n'))
        return true;
    return needed.height() <= pixels(boxMm.height()) * HeightSlack;
}

TextFit TextFitter::fit(const QString& text, const QFont& font, QSizeF boxMm, bool wordWrap,
                        bool shrink) {
    const double size = font.pointSizeF();
    const int ownWrap = wordWrap ? Qt::TextWordWrap : 0;
    if (text.isEmpty() || fitsAt(text, font, size, boxMm, ownWrap))
        return {size, false, true};
    if (!shrink)
        return {size, false, false};
    const double floor = std::min(size, MinimumSizePt);
    for (int wrap : {ownWrap, int(Qt::TextWrapAnywhere)})
        for (double s = size; s >= floor - 1e-9; s -= SizeStepPt)
            if (fitsAt(text, font, s, boxMm, wrap))
                return {s, wrap == Qt::TextWrapAnywhere, true};
    return {floor, true, false};
}
