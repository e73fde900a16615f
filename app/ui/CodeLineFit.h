#pragma once

#include <QObject>

class QLineEdit;

// Keeps a line edit's font at `largest` pixels where the edit is wide enough for `characters`
// characters, and smaller where it is not (down to `smallest`), so that a fixed-length code
// line shows whole on a small screen instead of losing its end.
class CodeLineFit : public QObject {
    Q_OBJECT
public:
    CodeLineFit(QLineEdit* edit, int characters, int largest, int smallest);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QLineEdit* edit_;
    int characters_;
    int largest_;
    int smallest_;
};
