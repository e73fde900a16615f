/*
 * Handles only conflict errors. It builds a two-button box whose wording depends on whether the
 * row set is being edited, and on 刷新 it asks the row set to discard its change and reload. It
 * returns true for every conflict, whichever button was pressed, so the caller shows nothing more.
 */
#include "SaveConflict.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "RowSet.h"

namespace SaveConflict {

bool offer(QWidget* parent, const DbError& error) {
    if (!error.isConflict())
        return false;
    auto* rowSet = qobject_cast<RowSet*>(error.rowSet());
    // Without a row set, the box uses the not-typing wording and 刷新 does nothing.
    const bool typing = rowSet && rowSet->isEditing();
    const QString keep = typing ? QStringLiteral("保留我的输入") : QStringLiteral("暂不刷新");
    const QString advice =
        typing ? QStringLiteral("按“刷新”放弃您对这条记录尚未保存的修改，显示对方保存的内容；"
                                "按“%1”则输入仍留在屏幕上。")
                     .arg(keep)
               : QStringLiteral("按“刷新”重新读取列表，显示对方保存的内容。");
    const auto answer =
        MessageBoxes::show(parent, {QStringLiteral("信息"),
                                    error.message() + u'\n' + advice,
                                    MessageBoxes::Icon::Exclamation,
                                    RefreshButton | KeepButton,
                                    KeepButton,
                                    {{RefreshButton, QStringLiteral("刷新")}, {KeepButton, keep}}});
    // KeepButton, or any other answer, leaves the row set untouched.
    if (answer != RefreshButton || !rowSet)
        return true;
    try {
        rowSet->discardAndRefresh();
    } catch (const DbError& e) {
        // Called from an error handler: a second failure is shown, never thrown on.
        MessageBoxes::show(parent, {QStringLiteral("信息"), e.message(), MessageBoxes::Icon::Error,
                                    QMessageBox::Ok});
    }
    return true;
}

} // namespace SaveConflict
