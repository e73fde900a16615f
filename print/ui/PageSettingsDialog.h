#pragma once

#include "ReportPage.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

// Paper size (a standard size or custom width × height), orientation and margins of a page,
// in millimetres. Used by the designer (saved with the layout) and by the preview (for this
// print only); a custom paper such as the 240 × 140 mm invoice stays as it is unless changed.
class PageSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSettingsDialog(const ReportPage& page, QWidget* parent = nullptr);

    // The page's settings as edited (its objects untouched).
    ReportPage page() const;

    struct Paper {
        QString name;
        int width; // portrait, tenths of a mm
        int height;
    };
    static const QList<Paper>& papers();
    // Index into papers() of the size in either orientation, or -1 for a custom size.
    static int paperIndex(int width, int height);

private:
    void choosePaper(int index);
    void chooseOrientation(int index);
    void showPaperOf();

    ReportPage page_;
    QComboBox* paper_ = nullptr;
    QComboBox* orientation_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QList<QDoubleSpinBox*> margins_;
};
