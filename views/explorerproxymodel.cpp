#include "views/explorerproxymodel.h"

#include "fs/filename.h"

#include <QDateTime>
#include <QFileSystemModel>

namespace {
constexpr int size_column = 1;
constexpr int date_column = 3;
}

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

bool ExplorerProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (fs_model && left.column() == size_column) {
        // Folders have no size text; keep them together ahead of the files.
        const qint64 l = fs_model->isDir(left) ? -1 : fs_model->size(left);
        const qint64 r = fs_model->isDir(right) ? -1 : fs_model->size(right);
        return l < r;
    }
    if (fs_model && left.column() == date_column)
        return fs_model->lastModified(left) < fs_model->lastModified(right);
    return QSortFilterProxyModel::lessThan(left, right);
}
