#include "views/filelistview.h"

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
