#include "views/explorerproxymodel.h"

#include "fs/filename.h"

#include <QFileSystemModel>

ExplorerProxyModel::ExplorerProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setRecursiveFilteringEnabled(false);
}

void ExplorerProxyModel::setSourceModel(QAbstractItemModel *source)
{
    fs_model = qobject_cast<QFileSystemModel *>(source);
    QSortFilterProxyModel::setSourceModel(source);
}

void ExplorerProxyModel::setRootSourceIndex(const QModelIndex &index)
{
    _root_source_index = QPersistentModelIndex(index);
    root_chain.clear();
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        root_chain.append(QPersistentModelIndex(i));
    invalidateFilter();
}

void ExplorerProxyModel::setHideExtensions(bool hide)
{
    hide_extensions = hide;
    invalidate();
}

void ExplorerProxyModel::setFoldersOnly(bool only)
{
    folders_only = only;
    invalidateFilter();
}

bool ExplorerProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
    if (_root_source_index.isValid()) {
        for (const QPersistentModelIndex &link : root_chain) {
            if (link == index)
                return true;
        }
    }
    if (folders_only && fs_model && !fs_model->isDir(index))
        return false;
    return QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
}

QVariant ExplorerProxyModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.column() == 0 && hide_extensions) {
        const QString name = sourceModel()->data(mapToSource(index), Qt::DisplayRole).toString();
        if (!name.isEmpty()) {
            const NameParts parts = split_name(name);
            if (!parts.extension.isEmpty())
                return parts.base;
        }
        return name;
    }
    return QSortFilterProxyModel::data(index, role);
}

void ExplorerProxyModel::setSortInSource(bool in_source)
{
    sort_in_source = in_source;
}

void ExplorerProxyModel::sort(int column, Qt::SortOrder order)
{
    if (!sort_in_source || !sourceModel()) {
        QSortFilterProxyModel::sort(column, order);
        return;
    }
    // The file-system model sorts sizes by bytes and dates by time, and it re-sorts
    // every batch of a folder it is still loading anyway; a sorting proxy on top
    // would rebuild and re-sort its whole mapping after each of those batches.
    QSortFilterProxyModel::sort(-1, order);
    sourceModel()->sort(column, order);
}
