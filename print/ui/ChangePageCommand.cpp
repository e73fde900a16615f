/*
 * An undo step that swaps whole copies of one page through putPage. QUndoStack runs redo when the
 * command is pushed, which applies after_.
 */
#include "ChangePageCommand.h"

#include "LayoutEditModel.h"

ChangePageCommand::ChangePageCommand(LayoutEditModel* model, int page, const ReportPage& before,
                                     const ReportPage& after, const QString& text)
    : QUndoCommand(text), model_(model), page_(page), before_(before), after_(after) {}

void ChangePageCommand::undo() {
    model_->putPage(page_, before_);
}

void ChangePageCommand::redo() {
    model_->putPage(page_, after_);
}
