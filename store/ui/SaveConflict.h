#pragma once

#include <QMessageBox>

class DbError;

// A save or delete refused because another workstation changed or deleted the row first. The
// refusal tells the user to refresh; the box offers it: "刷新" drops this row's unsaved change
// and shows what the other desk saved (the current row stays current by its key), the other
// button — the default, also on Esc — keeps the typing on screen as it is.
namespace SaveConflict {

// Answers of the box (for tests answering it in the user's place).
inline constexpr QMessageBox::StandardButton RefreshButton = QMessageBox::Retry;
inline constexpr QMessageBox::StandardButton KeepButton = QMessageBox::Cancel;

// Shows the choice for a conflict and acts on it; returns false, showing nothing, for any other
// error, which the caller shows as it always has.
bool offer(QWidget* parent, const DbError& error);

} // namespace SaveConflict
