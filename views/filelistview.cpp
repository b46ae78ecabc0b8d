/*
 * Sets up an icon view that takes and gives drags, and selects the items a rubber band crosses.
 * The band's first line is found by binary search and the walk ends below the band, so a large
 * folder is not measured row by row.
 */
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

void FileListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || !model())
        return;
    const QRect area = rect.normalized();
    const QModelIndex root = rootIndex();
    const int rows = model()->rowCount(root);
    const auto top_of = [&](int row) { return visualRect(model()->index(row, modelColumn(), root)).top(); };
    // Both modes lay items out in reading order, line by line, so tops never
    // decrease: the first candidate opens the line in which the rectangle begins.
    const auto first_row_from = [&](int top) {
        int low = 0;
        int high = rows;
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (top_of(middle) < top)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    // The + 1 makes the search pass rows whose top equals the band's, so the row before the result
    // lies in the line wanted. With tops 0, 0, 0, 50, 50, 50, 100 and a band from 60 this gives
    // row 6; row 5 has top 50, and the second search then gives row 3, the first of its line.
    int first = first_row_from(area.top() + 1);
    if (first > 0)
        first = first_row_from(top_of(first - 1));

    QItemSelection crossed;
    for (int row = first; row < rows; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), root);
        const QRect item = visualRect(index);
        if (item.top() > area.bottom())
            break;
        if (item.intersects(area))
            crossed.select(index, index);
    }
    // An empty selection still clears what ClearAndSelect replaces.
    selectionModel()->select(crossed, command);
}

QItemSelectionModel::SelectionFlags FileListView::band_row_flags() const
{
    return QItemSelectionModel::NoUpdate;
}

QModelIndex FileListView::name_item(const QModelIndex &hovered) const
{
    return hovered;
}
