#pragma once

#include "ReportPage.h"

#include <QUndoCommand>

class LayoutEditModel;

// Changes a page's paper, orientation and margins; its objects stay as they are.
class ChangePageCommand : public QUndoCommand {
public:
    ChangePageCommand(LayoutEditModel* model, int page, const ReportPage& before,
                      const ReportPage& after, const QString& text);
    void undo() override;
    void redo() override;

private:
    LayoutEditModel* model_;
    int page_;
    ReportPage before_; // without objects
    ReportPage after_;
};
