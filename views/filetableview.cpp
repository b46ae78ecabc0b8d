/*
 * Adapts the table to file rows: it sets up drag and drop and accepts a selection rectangle that
 * starts or ends in empty space. The shared behaviour passes its rubber band to setSelection()
 * with the flags from band_row_flags(), so crossing a single cell selects the whole row. For a
 * drop it asks name_item() for the column 0 item of the hovered row, whichever cell the pointer is
 * over.
 */
#include "views/filetableview.h"

#include <QHeaderView>

#include <algorithm>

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

    // The toolkit's table selects nothing unless both corners lie on cells: clip
    // the rectangle to the cells first.
    QItemSelection crossed;
    const QModelIndex root = rootIndex();
    const int rows = model()->rowCount(root);
    const int columns = model()->columnCount(root);
    if (rows > 0 && columns > 0) {
        const QHeaderView *across = horizontalHeader();
        // Header sections can be moved, so the outer edges come from the first and last visual
        // columns. The -1 keeps the corner inside the cell: a column at 100 that is 50 wide ends
        // at 149.
        const QRect cells(QPoint(columnViewportPosition(across->logicalIndex(0)), rowViewportPosition(0)),
                          QPoint(columnViewportPosition(across->logicalIndex(columns - 1))
                                     + columnWidth(across->logicalIndex(columns - 1)) - 1,
                                 rowViewportPosition(rows - 1) + rowHeight(rows - 1) - 1));
        const QRect inside = area & cells;
        if (!inside.isEmpty()) {
            // With moved sections the left edge can have the larger logical index, and a selection
            // range needs the smaller one first.
            const int first_column = columnAt(inside.left());
            const int last_column = columnAt(inside.right());
            crossed.select(model()->index(rowAt(inside.top()), std::min(first_column, last_column), root),
                           model()->index(rowAt(inside.bottom()), std::max(first_column, last_column), root));
        }
    }
    // An empty selection still clears what ClearAndSelect replaces.
    selectionModel()->select(crossed, command);
}

QModelIndex FileTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if ((cursorAction != MoveHome && cursorAction != MoveEnd) || !model())
        return QTableView::moveCursor(cursorAction, modifiers);
    const QModelIndex root = rootIndex();
    const int rows = model()->rowCount(root);
    const bool from_top = cursorAction == MoveHome;
    // Without rows, Home starts at 0 and End at -1; both fail the range check below and give an
    // invalid index.
    int row = from_top ? 0 : rows - 1;
    while (row >= 0 && row < rows && isRowHidden(row))
        row += from_top ? 1 : -1;
    if (row < 0 || row >= rows)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    const int column = current.isValid() && current.parent() == root ? current.column() : 0;
    return model()->index(row, column, root);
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
