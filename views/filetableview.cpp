#include "views/filetableview.h"

#include <set>

FileTableView::FileTableView(QWidget *parent)
    : FileViewBehaviour<QTableView>(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void FileTableView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    if (indexAt(area.topLeft()).isValid() && indexAt(area.bottomRight()).isValid()) {
        QTableView::setSelection(rect, command);
        return;
    }
    if (!selectionModel() || !model())
        return;

    // The rows and columns whose cells the rectangle crosses.
    const QModelIndex root = rootIndex();
    const int rows = model()->rowCount(root);
    const int columns = model()->columnCount(root);
    int first_row = -1;
    int last_row = -1;
    for (int row = 0; row < rows; ++row) {
        if (isRowHidden(row))
            continue;
        const int top = rowViewportPosition(row);
        if (top <= area.bottom() && top + rowHeight(row) - 1 >= area.top()) {
            if (first_row < 0)
                first_row = row;
            last_row = row;
        }
    }
    int first_column = -1;
    int last_column = -1;
    for (int column = 0; column < columns; ++column) {
        if (isColumnHidden(column))
            continue;
        const int left = columnViewportPosition(column);
        if (left <= area.right() && left + columnWidth(column) - 1 >= area.left()) {
            if (first_column < 0)
                first_column = column;
            last_column = column;
        }
    }

    QItemSelection crossed;
    if (first_row >= 0 && first_column >= 0) {
        crossed.select(model()->index(first_row, first_column, root),
                       model()->index(last_row, last_column, root));
    }
    // An empty selection still clears what ClearAndSelect replaces.
    selectionModel()->select(crossed, command);
}

QItemSelectionModel::SelectionFlags FileTableView::band_row_flags() const
{
    return QItemSelectionModel::Rows;
}

QModelIndex FileTableView::name_item(const QModelIndex &hovered) const
{
    if (!hovered.isValid() || !model())
        return QModelIndex();
    return model()->index(hovered.row(), 0, rootIndex());
}

QModelIndexList FileTableView::drag_items() const
{
    std::set<int> rows;
    for (const QModelIndex &index : selectedIndexes())
        rows.insert(index.row());
    QModelIndexList items;
    for (int row : rows)
        items.append(model()->index(row, 0, rootIndex()));
    return items;
}
