#include "views/filetableview.h"

FileTableView::FileTableView(QWidget *parent)
    : FileViewBehaviour<QTableView>(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}
