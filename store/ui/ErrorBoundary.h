#pragma once

#include <functional>

class DbError;
class QWidget;

// Qt's event handling is not exception-safe: an error thrown through it leaves a half-closed
// cell editor or a half-run handler behind. Every window therefore stops a failed step at its
// own edge (a handler, a grid's commit) and shows the error there, the same way everywhere.
namespace ErrorBoundary {

// Shows a failed step's error over `window`: a save refused because another workstation
// changed the row first offers to refresh it; anything else is an error box "信息".
void show(QWidget* window, const DbError& error);
// Runs `step`; a DbError is shown over `window` and goes no further. Returns whether the step
// ran through.
bool run(QWidget* window, const std::function<void()>& step);

} // namespace ErrorBoundary
