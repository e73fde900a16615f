/*
 * An undo step that swaps copies of chosen objects of one page. undo and redo both hand the stored
 * list to putObjects for the same indices. mergeWith folds later commands of the same run into
 * this one.
 */
#include "ChangeObjectsCommand.h"

#include "LayoutEditModel.h"

ChangeObjectsCommand::ChangeObjectsCommand(LayoutEditModel* model, int page,
                                           const QList<int>& indices,
                                           const QList<ReportObject>& before,
                                           const QList<ReportObject>& after, const QString& text,
                                           int run)
    : QUndoCommand(text), model_(model), page_(page), indices_(indices), before_(before),
      after_(after), run_(run) {}

bool ChangeObjectsCommand::mergeWith(const QUndoCommand* other) {
    // QUndoStack offers a merge only between commands of equal id(), and only commands with a run
    // return 1.
    const auto* next = static_cast<const ChangeObjectsCommand*>(other);
    if (next->run_ != run_ || next->page_ != page_ || next->indices_ != indices_)
        return false;
    // This command keeps its own before_ and takes the newer after_, so one undo returns to the
    // state before the first nudge of the run.
    after_ = next->after_;
    return true;
}

void ChangeObjectsCommand::undo() {
    model_->putObjects(page_, indices_, before_);
}

void ChangeObjectsCommand::redo() {
    model_->putObjects(page_, indices_, after_);
}
