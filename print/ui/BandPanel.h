#pragma once

#include "LayoutEditModel.h"

#include <QGroupBox>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QMenu;
class QPushButton;

// The designer's box for the bands of the page: the band in hand (also picked by a click on its
// stripe), its height in millimetres (kept to what fits on the page) and, for a detail band,
// the data set it repeats over. "添加带区" offers the kinds the page lacks (the designer's band
// menu); "删除带区" hands the band to the designer, which asks first when it holds objects.
class BandPanel : public QGroupBox {
    Q_OBJECT
public:
    BandPanel(LayoutEditModel* model, QMenu* addMenu, QWidget* parent = nullptr);

    // Index into the page's bands, or -1 when the page has none.
    int currentBand() const;
    void setCurrentBand(int band);
    void refresh();

signals:
    void removeRequested(int band);

private:
    void showBand();

    LayoutEditModel* model_;
    QFormLayout* form_ = nullptr;
    QComboBox* bands_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QLineEdit* dataSet_ = nullptr;
    QPushButton* remove_ = nullptr;
};
