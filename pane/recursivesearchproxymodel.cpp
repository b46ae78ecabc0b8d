#include "pane/recursivesearchproxymodel.h"

#include "pane/searchresultsmodel.h"
#include "views/filesortkey.h"

namespace {

FileSortKey sort_key(const QModelIndex &index)
{
    FileSortKey key;
    key.name = index.siblingAtColumn(0).data(SearchResultsModel::SortKeyRole).toString();
    switch (index.column()) {
    case 1:
    case 3:
        key.number = index.data(SearchResultsModel::SortKeyRole).toLongLong();
        break;
    case 2:
        key.kind = index.data(SearchResultsModel::SortKeyRole).toString();
        break;
    default:
        break;
    }
    return key;
}

} // namespace

RecursiveSearchProxyModel::RecursiveSearchProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

bool RecursiveSearchProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    Q_UNUSED(source_row);
    Q_UNUSED(source_parent);
    return true;
}

bool RecursiveSearchProxyModel::lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const
{
    const int column = source_left.column();
    return compare_file_keys(sort_key(source_left), sort_key(source_right), column) < 0;
}
