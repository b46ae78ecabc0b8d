/*
 * Narrows a view's selection to what the view displays, in two stages. One function keeps the
 * selected cells that pass a visibility test against the view's model, root and hidden columns or
 * rows; the other reduces those cells to one index per row. Both only read the selection and give
 * an empty list where nothing passes.
 */
#include "views/shownselection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListView>
#include <QSet>
#include <QTableView>

namespace {

bool shows(const QAbstractItemView *view, const QModelIndex &index)
{
    if (!index.isValid() || index.model() != view->model() || index.parent() != view->rootIndex())
        return false;
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return !table->isColumnHidden(index.column()) && !table->isRowHidden(index.row());
    if (const auto *list = qobject_cast<const QListView *>(view))
        return index.column() == list->modelColumn() && !list->isRowHidden(index.row());
    // Any other view, such as a tree, counts by column 0, so a row selected across its columns
    // passes once.
    return index.column() == 0;
}

} // namespace

QModelIndexList shown_selected_indexes(const QAbstractItemView *view)
{
    QModelIndexList shown;
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return shown;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        if (shows(view, index))
            shown.append(index);
    }
    return shown;
}

QModelIndexList shown_selected_items(const QAbstractItemView *view)
{
    const auto *list = qobject_cast<const QListView *>(view);
    const int name_column = list ? list->modelColumn() : 0;
    QModelIndexList items;
    // All share the view's root, so a row stands for its item.
    QSet<int> rows;
    for (const QModelIndex &index : shown_selected_indexes(view)) {
        if (!rows.contains(index.row())) {
            rows.insert(index.row());
            // If only cell (3, 2) of a table is selected, this still yields (3, 0).
            items.append(index.siblingAtColumn(name_column));
        }
    }
    return items;
}
