#pragma once

#include <QWidget>

// A millimetre ruler beside the designer's page: a tick every millimetre (when there is room),
// longer ones every 5 mm, and the distance written every 10 mm. `origin` is where the margin
// corner falls in the ruler's pixels (the zero of object positions, as the property panel and
// the layout file count); it follows the page as it scrolls. Outside the paper the ruler is
// shaded, so the paper's edge shows.
class DesignerRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int Thickness = 22;

    DesignerRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setScale(double pixelsPerMm);
    void setOrigin(double originPixels);
    void setPaperSpan(double fromPixels, double toPixels);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    double pixelsPerMm_ = 4;
    double origin_ = 0;
    double paperFrom_ = 0;
    double paperTo_ = 0;
};
