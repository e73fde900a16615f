/*
 * Both work on the list that other windows share. save drops an untouched new row before saveAll,
 * and settle asks only when the list is open and editing.
 */
#include "PendingChange.h"

#include "ErrorBoundary.h"
#include "MessageBoxes.h"
#include "RowSet.h"

namespace PendingChange {

bool save(QWidget* window, RowSet& list) {
    return ErrorBoundary::run(window, [&] {
        if (list.isOpen() && list.state() == RowSet::State::Insert && list.isUntouchedInsert())
            list.cancel();
        if (list.isOpen())
            list.saveAll();
    });
}

bool settle(QWidget* window, RowSet& list) {
    if (!list.isOpen() || !list.isEditing())
        return true;
    if (MessageBoxes::confirm(window, QStringLiteral("您修改了这笔记录,要保存吗?")))
        return save(window, list);
    list.cancel();
    return true;
}

} // namespace PendingChange
