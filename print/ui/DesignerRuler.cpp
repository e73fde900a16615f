/*
 * Paints a millimetre ruler along one edge of the designer. The owner supplies the scale, the
 * pixel where millimetre zero falls and the pixel span of the paper; each setter stores its value
 * and schedules a repaint. The painter shades the whole strip, lights the paper span, then walks
 * every whole millimetre that lies within the widget, drawing its tick and, every tenth
 * millimetre, its number.
 */
#include "DesignerRuler.h"

#include <QPainter>
#include <cmath>

DesignerRuler::DesignerRuler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setAutoFillBackground(true);
    // Only the ruler's thickness is fixed; its length follows the layout around it.
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(Thickness);
    else
        setFixedWidth(Thickness);
}

void DesignerRuler::setScale(double pixelsPerMm) {
    pixelsPerMm_ = pixelsPerMm;
    update();
}

void DesignerRuler::setOrigin(double originPixels) {
    origin_ = originPixels;
    update();
}

void DesignerRuler::setPaperSpan(double fromPixels, double toPixels) {
    paperFrom_ = fromPixels;
    paperTo_ = toPixels;
    update();
}

QSize DesignerRuler::sizeHint() const {
    return QSize(Thickness, Thickness);
}

void DesignerRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().mid());
    const bool horizontal = orientation_ == Qt::Horizontal;
    p.fillRect(horizontal ? QRectF(paperFrom_, 0, paperTo_ - paperFrom_, Thickness)
                          : QRectF(0, paperFrom_, Thickness, paperTo_ - paperFrom_),
               palette().base());
    p.setPen(palette().text().color());
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const int length = horizontal ? width() : height();
    // Below 3 pixels per millimetre, only every fifth millimetre gets a tick, so the ticks do not
    // crowd together.
    const bool everyMm = pixelsPerMm_ >= 3;
    // `first` and `last` are the millimetres at the widget's two ends, negative before the origin.
    // For example, with origin 40 px, scale 4 and length 400: `first` = floor(-10) = -10 and
    // `last` = ceil(90) = 90.
    const int first = int(std::floor(-origin_ / pixelsPerMm_));
    const int last = int(std::ceil((length - origin_) / pixelsPerMm_));
    for (int mm = first; mm <= last; ++mm) {
        // C++ `%` keeps the sign, but -5 % 5 is still 0, so negative multiples of 5 and 10 are
        // caught as well.
        if (!everyMm && mm % 5 != 0)
            continue;
        const double at = origin_ + mm * pixelsPerMm_;
        // Ticks are full height at each 10 mm, half at each 5 mm and a quarter otherwise: 22, 11
        // and 5 px.
        const int tick = mm % 10 == 0 ? Thickness : (mm % 5 == 0 ? Thickness / 2 : Thickness / 4);
        if (horizontal)
            p.drawLine(QPointF(at, Thickness - tick), QPointF(at, Thickness));
        else
            p.drawLine(QPointF(Thickness - tick, at), QPointF(Thickness, at));
        if (mm % 10 != 0)
            continue;
        const QString label = QString::number(mm);
        if (horizontal) {
            p.drawText(QPointF(at + 2, 10), label);
        } else {
            // On the vertical ruler the number is turned a quarter turn and drawn from a point
            // just past its tick.
            p.save();
            p.translate(10, at + 2);
            p.rotate(90);
            p.drawText(QPointF(0, 0), label);
            p.restore();
        }
    }
}
