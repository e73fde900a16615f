#include "PendingChange.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "RowSet.h"
#include "SaveConflict.h"

namespace PendingChange {

void showError(QWidget* window, const DbError& error) {
    if (SaveConflict::offer(window, error))
        return;
    MessageBoxes::show(window, {QStringLiteral("信息"), error.message(), MessageBoxes::Icon::Error,
                                QMessageBox::Ok});
}

bool save(QWidget* window, RowSet& list) {
    try {
        if (list.isOpen() && list.state() == RowSet::State::Insert && list.isUntouchedInsert())
            list.cancel();
        if (list.isOpen())
            list.saveAll();
        return true;
    } catch (const DbError& e) {
        showError(window, e);
        return false;
    }
}

bool settle(QWidget* window, RowSet& list) {
    if (!list.isOpen() || !list.isEditing())
        return true;
    if (!MessageBoxes::confirm(window, QStringLiteral("您修改了这笔记录,要保存吗?")))
        return true;
    return save(window, list);
}

} // namespace PendingChange
