/*
 * Keeps a three-column tree in step with the model's current page, one row per object in the
 * page's order: a name cell whose text, tool tip and colour carry any problems, and check boxes
 * for visible and locked. The model's changed signal rebuilds the rows, and its selectionChanged
 * signal copies the selection onto them. Rows the user picks go back as a new selection, and
 * check-box clicks go back as one undo step each. The updating_ flag is raised while the panel
 * writes its own items, so the itemSelectionChanged and itemChanged signals those writes raise are
 * not sent back to the model.
 */
#include "ObjectListPanel.h"

#include <QHeaderView>

namespace {

// The kind shown in brackets after the caption; a text is split into rich and plain by isRich(),
// and a kind outside the switch gets an empty label.
QString kindName(const ReportObject& o) {
    switch (o.kind) {
    case ReportObject::Kind::Text:
        return o.isRich() ? QStringLiteral("格式文本") : QStringLiteral("文本");
    case ReportObject::Kind::Picture:
        return QStringLiteral("图片");
    case ReportObject::Kind::Line:
        return QStringLiteral("直线");
    case ReportObject::Kind::Rectangle:
        return QStringLiteral("矩形");
    }
    return QString();
}

Qt::CheckState checkState(bool on) {
    return on ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// Signals are connected before the first rebuild, and the rebuild fills the list so it is correct
// before any model signal arrives.
ObjectListPanel::ObjectListPanel(LayoutEditModel* model, QWidget* parent)
    : QTreeWidget(parent), model_(model) {
    setObjectName(QStringLiteral("objectList"));
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("对象"), QStringLiteral("可见"), QStringLiteral("锁定")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    // The stretch goes to the name column rather than the last one, so the two check-box columns
    // stay as narrow as their contents.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(VisibleColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(LockedColumn, QHeaderView::ResizeToContents);
    connect(model_, &LayoutEditModel::changed, this, &ObjectListPanel::rebuild);
    connect(model_, &LayoutEditModel::selectionChanged, this, &ObjectListPanel::showSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ObjectListPanel::takeSelection);
    connect(this, &QTreeWidget::itemChanged, this, &ObjectListPanel::flagChanged);
    rebuild();
}

// Existing items are reused and only trimmed or added to, so row i is always object i. updating_
// is raised because setText and setCheckState emit itemChanged, which would otherwise reach
// flagChanged and push an undo step for every row.
void ObjectListPanel::rebuild() {
    updating_ = true;
    const int count = model_->objectCount();
    while (topLevelItemCount() > count)
        delete takeTopLevelItem(topLevelItemCount() - 1);
    while (topLevelItemCount() < count)
        addTopLevelItem(new QTreeWidgetItem);
    for (int i = 0; i < count; ++i) {
        const ReportObject& o = model_->object(i);
        QTreeWidgetItem* item = topLevelItem(i);
        // What would be lost is flagged: off the paper, or a field too small to show anything.
        QStringList problems;
        if (model_->isOffPaper(i))
            problems << QStringLiteral("在纸张外，用“把纸外的对象移回纸内”移回");
        if (model_->isTooSmall(i))
            problems << QStringLiteral("太小，打印不出内容");
        const QString caption = model_->caption(i);
        item->setText(NameColumn, QStringLiteral("%1%2 (%3)")
                                      .arg(problems.isEmpty() ? QString() : QStringLiteral("⚠ "),
                                           caption, kindName(o)));
        // In full where the list is too narrow, with the name the printing code and the file
        // know it by, for whoever looks further.
        const QStringList tip = {caption, QStringLiteral("对象名：%1").arg(o.name)};
        item->setToolTip(NameColumn, (tip + problems).join(u'\n'));
        // Checkable and selectable but not editable, so the name cannot be typed over in the list.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(VisibleColumn, checkState(o.visible));
        item->setCheckState(LockedColumn, checkState(o.locked));
        // Red wins over the grey of a hidden object: a hidden object that is off the paper is
        // shown red.
        item->setForeground(NameColumn, !problems.isEmpty() ? QBrush(QColor(200, 0, 0))
                                        : o.visible         ? palette().text()
                                                            : palette().mid());
    }
    updating_ = false;
    // A change in the row count can leave item selection out of step, so the model's selection is
    // laid on again.
    showSelection();
}

void ObjectListPanel::showSelection() {
    updating_ = true;
    const QList<int>& selected = model_->selection();
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setSelected(selected.contains(i));
    // The first selected object is the reference one, so it is scrolled into view; an index beyond
    // the rows is skipped.
    if (!selected.isEmpty() && selected.first() < topLevelItemCount())
        scrollToItem(topLevelItem(selected.first()));
    updating_ = false;
}

// For example, with the model's selection [5, 2] and row 7 picked as well, the result is [5, 2,
// 7]; if row 2 is then deselected, it becomes [5, 7].
void ObjectListPanel::takeSelection() {
    if (updating_)
        return;
    // Keep the order in which the model had them; rows picked anew come last.
    QList<int> indices;
    for (int i : model_->selection())
        if (i < topLevelItemCount() && topLevelItem(i)->isSelected())
            indices.append(i);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected() && !indices.contains(i))
            indices.append(i);
    // The model answers with selectionChanged, and the row writes that follow must not come back
    // here as a new pick.
    updating_ = true;
    model_->setSelection(indices);
    updating_ = false;
}

// A click on a check box changes that one object as one undo step; the model's changed signal then
// rebuilds the list, so the box shows the stored state.
void ObjectListPanel::flagChanged(QTreeWidgetItem* item, int column) {
    if (updating_ || (column != VisibleColumn && column != LockedColumn))
        return;
    const int index = indexOfTopLevelItem(item);
    const bool on = item->checkState(column) == Qt::Checked;
    if (column == VisibleColumn)
        model_->changeObjects({index}, on ? QStringLiteral("显示") : QStringLiteral("隐藏"),
                              [on](ReportObject& o) { o.visible = on; });
    else
        model_->changeObjects({index}, on ? QStringLiteral("锁定") : QStringLiteral("解锁"),
                              [on](ReportObject& o) { o.locked = on; });
}
