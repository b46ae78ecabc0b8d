/*
 * Takes files dragged over a folder tree and hands an acceptable drop to carry_out_drop. The
 * current index doubles as the drop highlight: the first accepted drag event saves it with the
 * selection, accepted moves over a folder change it, and leaving or dropping puts both back. None
 * of the drag handlers calls QTreeView's own.
 */
#include "views/foldertreeview.h"

#include "views/dropdecision.h"
#include "views/fileviewbehaviour.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QMimeData>

FolderTreeView::FolderTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void FolderTreeView::keep_current()
{
    // Accepted moves call this again and again; only the first may save, since a later one would
    // store the hovered folder as the tree's own.
    if (keeping)
        return;
    keeping = true;
    kept_current = currentIndex();
    kept_selection = selectionModel() ? selectionModel()->selection() : QItemSelection();
}

void FolderTreeView::give_back_current()
{
    if (!keeping)
        return;
    keeping = false;
    if (!selectionModel())
        return;
    selectionModel()->setCurrentIndex(kept_current, QItemSelectionModel::NoUpdate);
    selectionModel()->select(kept_selection, QItemSelectionModel::ClearAndSelect);
}

void FolderTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (offer_file_transfer(event))
        keep_current();
}

void FolderTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    const QModelIndex hovered = indexAt(event->position().toPoint());
    // Only a folder takes a drop here: the tree has no folder of its own to fall back on.
    if (!hovered.isValid()) {
        event->ignore();
        return;
    }
    if (!offer_file_transfer(event))
        return;
    keep_current();
    setCurrentIndex(hovered);
}

void FolderTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    give_back_current();
    event->accept();
}

void FolderTreeView::dropEvent(QDropEvent *event)
{
    // Comes before the early returns, so a refused drop also gives the tree its own folder back;
    // the target is found from the pointer, not the current index.
    give_back_current();
    // Refused first, so that each early return below leaves the drop ignored.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    const Qt::DropActions allowed = event->possibleActions() & (Qt::CopyAction | Qt::MoveAction);
    const QModelIndex hovered = indexAt(event->position().toPoint());
    if (!event->mimeData()->hasUrls() || !allowed || !hovered.isValid())
        return;
    const QString folder = hovered.siblingAtColumn(0).data(QFileSystemModel::FilePathRole).toString();
    if (folder.isEmpty())
        return;
    const QString destination = drop_destination(folder, QString(), QString());
    const QStringList sources = drop_sources(event->mimeData()->urls());
    if (destination.isEmpty() || sources.isEmpty() || all_lie_in(sources, destination))
        return;

    carry_out_drop(this, event, sources, destination, allowed);
}
