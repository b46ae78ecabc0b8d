#include "views/explorerproxymodel.h"

#include "fs/filename.h"
#include "fs/hiddenentry.h"
#include "fs/namekey.h"
#include "fs/visibletext.h"
#include "views/filesortkey.h"
#include "views/foldersortmodel.h"

#include <QFileSystemModel>

#include <algorithm>

ExplorerProxyModel::ExplorerProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setRecursiveFilteringEnabled(false);
}

void ExplorerProxyModel::setSourceModel(QAbstractItemModel *source)
{
    fs_model = qobject_cast<QFileSystemModel *>(source);
    connect_source();
}

void ExplorerProxyModel::setOwnFolderOrder(bool own)
{
    if (own == (folder_order != nullptr))
        return;
    delete folder_order;
    folder_order = own ? new FolderSortModel(this) : nullptr;
    if (folder_order)
        folder_order->setFoldersOnly(folders_only);
    connect_source();
}

void ExplorerProxyModel::connect_source()
{
    _root_source_index = QPersistentModelIndex();
    root_chain.clear();
    kept_chain.clear();
    if (folder_order) {
        folder_order->setSourceModel(fs_model);
        QSortFilterProxyModel::setSourceModel(folder_order);
    } else {
        QSortFilterProxyModel::setSourceModel(fs_model);
    }
}

QFileSystemModel *ExplorerProxyModel::fileSystemModel() const
{
    return fs_model;
}

QModelIndex ExplorerProxyModel::to_file_system(const QModelIndex &direct_source_index) const
{
    return folder_order ? folder_order->mapToSource(direct_source_index) : direct_source_index;
}

QModelIndex ExplorerProxyModel::mapToFileSystem(const QModelIndex &proxy_index) const
{
    return to_file_system(mapToSource(proxy_index));
}

QModelIndex ExplorerProxyModel::mapFromFileSystem(const QModelIndex &source_index) const
{
    return mapFromSource(folder_order ? folder_order->mapFromSource(source_index) : source_index);
}

bool ExplorerProxyModel::has_waiting_rows(const QModelIndex &source_folder) const
{
    return folder_order && folder_order->has_waiting_rows(source_folder);
}

void ExplorerProxyModel::setRootSourceIndex(const QModelIndex &index)
{
    const QModelIndex root = folder_order ? folder_order->mapFromSource(index) : index;
    _root_source_index = QPersistentModelIndex(root);
    root_chain.clear();
    for (QModelIndex i = root; i.isValid(); i = i.parent())
        root_chain.append({QPersistentModelIndex(i), QPersistentModelIndex(i.parent())});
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
    if (folder_order)
        folder_order->setFoldersOnly(only);
    invalidateFilter();
}

void ExplorerProxyModel::setShowHidden(bool show)
{
    if (show == show_hidden)
        return;
    show_hidden = show;
    invalidateFilter();
}

void ExplorerProxyModel::setKeptSourceIndexes(const QModelIndexList &indexes)
{
    QList<KeptLink> chain;
    const auto holds = [](const QList<KeptLink> &links, const QModelIndex &index) {
        return std::any_of(links.cbegin(), links.cend(), [&](const KeptLink &link) { return link.index == index; });
    };
    for (const QModelIndex &index : indexes) {
        for (QModelIndex i = folder_order ? folder_order->mapFromSource(index) : index; i.isValid(); i = i.parent()) {
            if (!holds(chain, i))
                chain.append({QPersistentModelIndex(i), QPersistentModelIndex(i.parent())});
        }
    }
    // Filtering again visits every row this proxy holds, in the tree the whole of
    // a huge folder shown: only worth it when a folder that comes into the chain or
    // leaves it would not pass on its own, as a hidden one would not.
    const auto changes_rows = [&](const QList<KeptLink> &links, const QList<KeptLink> &others) {
        for (const KeptLink &link : links) {
            if (link.index.isValid() && !holds(others, link.index)
                && !accepts(link.index.row(), link.parent, false))
                return true;
        }
        return false;
    };
    const bool refilter = changes_rows(chain, kept_chain) || changes_rows(kept_chain, chain);
    kept_chain = chain;
    if (refilter)
        invalidateFilter();
}

bool ExplorerProxyModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    return accepts(source_row, source_parent, true);
}

bool ExplorerProxyModel::holds_row(const QList<KeptLink> &links, int source_row, const QModelIndex &source_parent)
{
    return std::any_of(links.cbegin(), links.cend(), [&](const KeptLink &link) {
        return link.index.row() == source_row && link.parent == source_parent && link.index.isValid();
    });
}

bool ExplorerProxyModel::accepts(int source_row, const QModelIndex &source_parent, bool with_kept) const
{
    const bool rooted = _root_source_index.isValid();
    // The current folder's own rows are never part of its chain of ancestors, and
    // they are the only rows the views show: the only ones the name test is for.
    const bool in_current_folder = rooted && source_parent == _root_source_index;
    if (rooted && !in_current_folder && holds_row(root_chain, source_row, source_parent))
        return true;
    if (with_kept && holds_row(kept_chain, source_row, source_parent))
        return true;
    // An own folder order keeps folders only itself, looking each row up while
    // keying it, outside the model's handling of a batch.
    if (folders_only && fs_model && !folder_order
        && !fs_model->isDir(to_file_system(sourceModel()->index(source_row, 0, source_parent))))
        return false;
    if (!show_hidden && is_hidden_row(source_row, source_parent))
        return false;
    if (rooted && !in_current_folder)
        return true;
    return name_passes(source_row, source_parent);
}

// By the name the folder order already holds where there is one: a look at its
// first character is all most rows cost.
bool ExplorerProxyModel::is_hidden_row(int source_row, const QModelIndex &source_parent) const
{
    if (!fs_model)
        return false;
    const auto file_system_item = [&] {
        return to_file_system(sourceModel()->index(source_row, 0, source_parent));
    };
    const QString *known = folder_order ? folder_order->name_at(source_row, source_parent) : nullptr;
    QString read;
    if (!known)
        read = fs_model->fileName(file_system_item());
    return is_hidden_entry(known ? *known : read, [&] { return fs_model->fileInfo(file_system_item()); });
}

// The search sets its pattern in name-key form (fs/namekey.h); names are keyed
// alike so that either Unicode form of a name passes. An ASCII name is tested as
// it is, the pattern being case-insensitive: nearly every name takes that path.
bool ExplorerProxyModel::name_passes(int source_row, const QModelIndex &source_parent) const
{
    const QRegularExpression pattern = filterRegularExpression();
    if (pattern.pattern().isEmpty())
        return true;
    if (filterKeyColumn() < 0)
        return QSortFilterProxyModel::filterAcceptsRow(source_row, source_parent);
    const QString *known = folder_order && filterKeyColumn() == 0 && filterRole() == Qt::DisplayRole
        ? folder_order->name_at(source_row, source_parent)
        : nullptr;
    QString read;
    if (!known) {
        const QModelIndex cell = sourceModel()->index(source_row, filterKeyColumn(), source_parent);
        read = sourceModel()->data(cell, filterRole()).toString();
    }
    // A view, not a copy: copying would write to each name's shared header, a
    // cache miss per row that cost most of the filter's time.
    const QString &name = known ? *known : read;
    if (is_ascii_name(name))
        return pattern.match(QStringView(name)).hasMatch();
    return pattern.match(name_key(name)).hasMatch();
}

void ExplorerProxyModel::setFoldersFirst(bool first)
{
    if (first == folders_first)
        return;
    folders_first = first;
    if (folder_order)
        folder_order->setFoldersFirst(first);
    else
        invalidate();
}

bool ExplorerProxyModel::lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const
{
    if (!fs_model || folder_order)
        return QSortFilterProxyModel::lessThan(source_left, source_right);
    if (folders_first) {
        const bool left_folder = fs_model->isDir(source_left);
        if (left_folder != fs_model->isDir(source_right))
            // The base class reverses the comparison for a descending order.
            return sortOrder() == Qt::AscendingOrder ? left_folder : !left_folder;
    }
    const int column = source_left.column();
    return compare_file_keys(file_sort_key(fs_model, source_left, column),
                             file_sort_key(fs_model, source_right, column), column)
        < 0;
}

void ExplorerProxyModel::sort(int column, Qt::SortOrder order)
{
    if (!folder_order) {
        QSortFilterProxyModel::sort(column, order);
        return;
    }
    // The folder order sorts; a second sort here would redo it after every batch
    // of a loading folder.
    folder_order->sort(column, order);
}

QVariant ExplorerProxyModel::data(const QModelIndex &index, int role) const
{
    // The views draw names as the model gives them; a name that hides characters
    // or reorders itself is shown in full, escaped, when the pointer rests on it.
    if (role == Qt::ToolTipRole && index.column() == 0) {
        const QString name = sourceModel()->data(mapToSource(index), Qt::EditRole).toString();
        if (needs_visible_escape(name))
            return visible_text(name);
        return QSortFilterProxyModel::data(index, role);
    }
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
