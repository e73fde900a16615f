#pragma once

#include <QString>

class QWidget;
class RowSet;

// A list row being edited or inserted when the window closes or re-reads its list.
namespace PendingChange {

// Writes the list: posts the current row (a new row left unchanged is dropped instead) and
// applies every pending change. An error is shown; returns whether it saved.
bool save(QWidget* window, RowSet& list);
// The close check: with a change pending asks "您修改了这笔记录,要保存吗?" and saves on Yes.
// Returns false only when the save after Yes failed (the window then stays open). No drops the
// change: left pending in the shared list, the next move or save would write it unasked.
bool settle(QWidget* window, RowSet& list);

} // namespace PendingChange
