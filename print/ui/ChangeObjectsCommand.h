#pragma once

#include "ReportObject.h"

#include <QUndoCommand>

class LayoutEditModel;

// Replaces some objects of a page by changed copies; undo puts the earlier ones back. Commands
// of the same non-zero run (arrow-key moves of one selection) merge into one step.
class ChangeObjectsCommand : public QUndoCommand {
public:
    ChangeObjectsCommand(LayoutEditModel* model, int page, const QList<int>& indices,
                         const QList<ReportObject>& before, const QList<ReportObject>& after,
                         const QString& text, int run = 0);
    void undo() override;
    void redo() override;
    int id() const override { return run_ ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LayoutEditModel* model_;
    int page_;
    QList<int> indices_;
    QList<ReportObject> before_;
    QList<ReportObject> after_;
    int run_;
};
