#pragma once

#include <QObject>

class QFileDialog;

// Qt's own file dialog sizes its columns for English sizes and dates ("10/29/81 02:02PM"); in
// Chinese they are wider and lose their middle. Every file dialog the program opens gets its
// size, type and date columns widened to their contents once a folder is read, the name column
// the rest of the width, a side bar that shows its places whole, and room for all of it.
class FileDialogFit : public QObject {
    Q_OBJECT
public:
    // Watches the application for file dialogs being shown.
    static void install(QObject* application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void fit(QFileDialog* dialog);
};
