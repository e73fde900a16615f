#pragma once

#include "LayoutEditModel.h"

#include <QTreeWidget>

// Every object of the page by what the clerk knows it as (its internal name in the tool tip),
// hidden ones too, in drawing order (topmost last), with check boxes that show or hide it and
// lock it against the mouse. Picking rows selects the objects; the canvas's selection is shown
// here. Objects off the paper and invoice fields too small to print are marked in red with the
// reason in the tool tip.
class ObjectListPanel : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { NameColumn, VisibleColumn, LockedColumn };

    explicit ObjectListPanel(LayoutEditModel* model, QWidget* parent = nullptr);

private:
    void rebuild();
    void showSelection();
    void takeSelection();
    void flagChanged(QTreeWidgetItem* item, int column);

    LayoutEditModel* model_;
    bool updating_ = false;
};
