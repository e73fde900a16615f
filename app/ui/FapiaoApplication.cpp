/*
 * Wraps event delivery so that an exception thrown by any handler ends at `notify` instead of
 * leaving the event loop. A DbError goes first to SaveConflict, which may offer a refresh; it and
 * any other std::exception are otherwise shown in a critical box.
 */
#include "FapiaoApplication.h"

#include "DbError.h"
#include "FileDialogFit.h"
#include "SaveConflict.h"

#include <QMessageBox>

FapiaoApplication::FapiaoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    FileDialogFit::install(this);
}

bool FapiaoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        if (!SaveConflict::offer(activeWindow(), e))
            showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    // After a caught exception the event counts as unhandled.
    return false;
}

void FapiaoApplication::showError(const QString& message) {
    QMessageBox::critical(activeWindow(), QStringLiteral("错误"), message);
}
