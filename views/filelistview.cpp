#include "views/filelistview.h"

#include <algorithm>

FileListView::FileListView(QWidget *parent)
    : FileViewBehaviour<QListView>(parent)
{
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setMovement(QListView::Snap);
    setSpacing(10);

    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QItemSelectionModel::SelectionFlags FileListView::band_row_flags() const
{
    return QItemSelectionModel::NoUpdate;
}

QModelIndex FileListView::name_item(const QModelIndex &hovered) const
{
    return hovered;
}

QModelIndexList FileListView::drag_items() const
{
    QModelIndexList items = selectedIndexes();
    std::sort(items.begin(), items.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    items.erase(std::remove_if(items.begin(), items.end(), [](const QModelIndex &index) { return index.column() != 0; }),
                items.end());
    return items;
}
