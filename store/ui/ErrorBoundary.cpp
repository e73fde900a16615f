/*
 * Runs a step and shows any DbError it throws instead of letting it propagate. A save conflict
 * gets SaveConflict's refresh offer first; any other error gets a plain error box.
 */
#include "ErrorBoundary.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "SaveConflict.h"

namespace ErrorBoundary {

void show(QWidget* window, const DbError& error) {
    // offer returns true once it has dealt with a conflict, so no second box follows.
    if (SaveConflict::offer(window, error))
        return;
    MessageBoxes::show(window, {QStringLiteral("信息"), error.message(), MessageBoxes::Icon::Error,
                                QMessageBox::Ok});
}

bool run(QWidget* window, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const DbError& e) {
        show(window, e);
        return false;
    }
}

} // namespace ErrorBoundary
