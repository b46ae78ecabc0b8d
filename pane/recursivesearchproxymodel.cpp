/*
 * Sorts a source model's rows for the views and lets each row through. Over a SearchResultsModel,
 * lessThan() compares by source row numbers in that model, optionally grouping folders first; over
 * another model it leaves the comparison to the base class.
 */
#include "pane/recursivesearchproxymodel.h"

#include "pane/searchresultsmodel.h"

RecursiveSearchProxyModel::RecursiveSearchProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void RecursiveSearchProxyModel::setSourceModel(QAbstractItemModel *source)
{
    // Set before the base call, which may lead to lessThan() on the new source before it returns;
    // null when the source is of another type.
    results = qobject_cast<const SearchResultsModel *>(source);
    QSortFilterProxyModel::setSourceModel(source);
}

bool RecursiveSearchProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    Q_UNUSED(source_row);
    Q_UNUSED(source_parent);
    return true;
}

bool RecursiveSearchProxyModel::lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const
{
    if (!results)
        return QSortFilterProxyModel::lessThan(source_left, source_right);
    if (folders_first) {
        const bool left_folder = results->is_folder(source_left.row());
        if (left_folder != results->is_folder(source_right.row()))
            // The base class reverses the comparison for a descending order.
            return sortOrder() == Qt::AscendingOrder ? left_folder : !left_folder;
    }
    return results->compare_rows(source_left.row(), source_right.row(), source_left.column()) < 0;
}

void RecursiveSearchProxyModel::setFoldersFirst(bool first)
{
    if (first == folders_first)
        return;
    folders_first = first;
    invalidate();
}
