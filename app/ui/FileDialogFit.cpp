#include "FileDialogFit.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

// The timer that fits a dialog's columns again, a child of its file list.
const QString FitTimer = QStringLiteral("fapiaoColumnFit");

// Room for a name column beside the others at the widest Chinese date, as far as the screen
// allows. Only the size: the dialog centres itself on its window afterwards.
void makeRoom(QFileDialog* dialog) {
    const QRect screen = dialog->screen()->availableGeometry();
    const QSize wanted(std::min(860, screen.width() - 40), std::min(540, screen.height() - 60));
    dialog->resize(dialog->size().expandedTo(wanted));
}

// Columns never narrower than what they show (a width the user chose wider stays); the name
// column takes what is left, a long name elided rather than the date pushed out of sight.
void widenColumns(QTreeView* tree) {
    QHeaderView* header = tree->header();
    int others = 0;
    for (int c = 1; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int needed = std::max(static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c),
                                    header->sectionSizeHint(c));
        if (header->sectionSize(c) < needed)
            header->resizeSection(c, needed);
        others += header->sectionSize(c);
    }
    const int least = tree->fontMetrics().horizontalAdvance(QStringLiteral("购货单位资料.xlsx"));
    header->resizeSection(0, std::max(least, tree->viewport()->width() - others));
}

void widenSideBar(QFileDialog* dialog) {
    auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!sideBar || !splitter || splitter->count() != 2)
        return;
    const int needed = sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth() +
                       sideBar->verticalScrollBar()->sizeHint().width();
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    const int side = std::min(needed, total / 4);
    if (sizes[0] >= side)
        return;
    splitter->setSizes({side, total - side});
}

} // namespace

void FileDialogFit::install(QObject* application) {
    application->installEventFilter(new FileDialogFit(application));
}

bool FileDialogFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (dialog && !dialog->findChild<QTimer*>(FitTimer))
            fit(dialog);
    } else if (event->type() == QEvent::Resize && watched->parent() &&
               watched->objectName() == u"qt_scrollarea_viewport") {
        // The list got its width (laid out, or the dialog resized): the name column follows.
        if (auto* later =
                watched->parent()->findChild<QTimer*>(FitTimer, Qt::FindDirectChildrenOnly))
            later->start();
    }
    return QObject::eventFilter(watched, event);
}

void FileDialogFit::fit(QFileDialog* dialog) {
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!tree || !model)
        return; // a desktop's own dialog sizes itself
    makeRoom(dialog);
    // A folder's sizes, types and dates arrive after its names: the columns follow each reading,
    // once the view has laid out the rows it got.
    auto* later = new QTimer(tree);
    later->setObjectName(FitTimer);
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, tree, [dialog, tree] {
        widenColumns(tree);
        widenSideBar(dialog);
    });
    const auto widen = [later] { later->start(); };
    connect(model, &QFileSystemModel::directoryLoaded, later, widen);
    connect(model, &QAbstractItemModel::dataChanged, later, widen);
    widen();
}
