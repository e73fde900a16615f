#pragma once

#include "ReportPage.h"

#include <QUndoCommand>

class LayoutEditModel;

// Replaces a page as a whole: its paper, orientation and margins, or its bands together with
// the objects a band edit moves or takes away.
class ChangePageCommand : public QUndoCommand {
public:
    ChangePageCommand(LayoutEditModel* model, int page, const ReportPage& before,
                      const ReportPage& after, const QString& text);
    void undo() override;
    void redo() override;

private:
    LayoutEditModel* model_;
    int page_;
    ReportPage before_;
    ReportPage after_;
};
