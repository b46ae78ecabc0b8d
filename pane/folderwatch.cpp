/*
 * Tracks the shown folder by path, by persistent model index and by device and inode, so its loss
 * or replacement is noticed whichever source tells first. follow() sets all three; afterwards the
 * file system watcher leads to check_on_disk() and row removals in the model to rows_removed().
 * Both clear shown_path before emitting vanished(), so a loss is reported once until the next
 * follow(). The shared FolderRefresh is told anew whenever the folder or the open part of the tree
 * changes.
 */
#include "pane/folderwatch.h"

#include "pane/folderrefresh.h"
#include "views/explorerproxymodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QTreeView>

#include <sys/stat.h>

FolderWatch::FolderWatch(QFileSystemModel *shared_model, QObject *parent)
    : QObject(parent)
    , model(shared_model)
    , refresh(FolderRefresh::of(shared_model))
    , watcher(new QFileSystemWatcher(this))
{
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::check_on_disk);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &FolderWatch::check_on_disk);
    // By the time rowsRemoved is emitted the model has updated its persistent indexes, so
    // shown_index already tells whether the folder went.
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent) { rows_removed(parent); });
}

bool FolderWatch::identity_of(const QString &path, Identity &identity)
{
    struct stat st;
    // stat() follows symbolic links, so a link has the identity of its target. On failure
    // `identity` is left untouched.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    identity = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
    return true;
}

bool FolderWatch::is_mount_point(const QString &path)
{
    Identity here;
    Identity above;
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent and never counts. With /mnt on device 5 and /mnt/disk on device
    // 8, /mnt/disk does.
    return parent != path && identity_of(path, here) && identity_of(parent, above)
        && here.first != above.first;
}

bool FolderWatch::follow(const QString &path, const QModelIndex &index)
{
    shown_path = path;
    shown_index = QPersistentModelIndex(index);
    refresh->set_shown(this, shown_folders());

    QStringList chain;
    // For /a/b this gives /a/b, /a and /. Going on to /a/c then swaps only /a/b for /a/c and keeps
    // the other watches.
    for (QString p = path;; p = QFileInfo(p).absolutePath()) {
        chain.append(p);
        if (p == QDir::rootPath() || p.isEmpty())
            break;
    }
    const QStringList watched = watcher->files() + watcher->directories();
    QStringList gone;
    for (const QString &p : watched) {
        if (!chain.contains(p))
            gone.append(p);
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    QStringList added;
    for (const QString &p : chain) {
        if (!watched.contains(p))
            added.append(p);
    }
    if (!added.isEmpty())
        watcher->addPaths(added);

    Identity now;
    if (!QFileInfo(path).isDir() || !identity_of(path, now))
        return false;
    const auto seen = shown_identities.constFind(path);
    // A folder this pane has not shown may still be listed from before a mount,
    // by the other pane or the tree: a volume's top is read once more.
    const bool stale = seen == shown_identities.constEnd() ? is_mount_point(path) : *seen != now;
    // Stored only after the comparison, since this overwrites the value `seen` points to.
    shown_identities.insert(path, now);
    return stale;
}

void FolderWatch::read_again(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    refresh->read_again({folder});
    Identity now;
    // A folder not shown before gets no entry, so its first follow() still makes the mount point
    // test.
    if (identity_of(folder, now) && shown_identities.contains(folder))
        shown_identities.insert(folder, now);
}

void FolderWatch::follow_tree(QTreeView *tree, ExplorerProxyModel *proxy)
{
    tree_proxy = proxy;
    // Read once, so the tree needs its root index set before this call.
    tree_root = model->filePath(proxy->mapToFileSystem(tree->rootIndex()));
    connect(tree, &QTreeView::expanded, this, [this](const QModelIndex &index) { tree_changed(index, true); });
    connect(tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) { tree_changed(index, false); });
}

void FolderWatch::tree_changed(const QModelIndex &index, bool open)
{
    const QString path = model->filePath(tree_proxy->mapToFileSystem(index));
    if (path.isEmpty())
        return;
    if (open)
        expanded.insert(path);
    else
        expanded.remove(path);
    refresh->set_shown(this, shown_folders());
}

QStringList FolderWatch::shown_folders() const
{
    QStringList folders;
    if (!shown_path.isEmpty())
        folders.append(shown_path);
    // The tree always lists what its top folder holds.
    if (!tree_root.isEmpty() && !folders.contains(tree_root))
        folders.append(tree_root);
    for (const QString &path : expanded) {
        // Under a collapsed folder, an expanded one shows nothing.
        bool open = true;
        // Climbs until an ancestor is closed or the tree's root is reached. With root /home and
        // /home/a/b expanded but /home/a not, p becomes /home/a, open turns false and /home/a/b is
        // left out.
        for (QString p = path; open && p != tree_root && p != QDir::rootPath() && !p.isEmpty();) {
            p = QFileInfo(p).absolutePath();
            open = p == tree_root || expanded.contains(p);
        }
        if (open && !folders.contains(path))
            folders.append(path);
    }
    return folders;
}

void FolderWatch::rows_removed(const QModelIndex &parent)
{
    // Only a valid index can become invalid: a folder not yet shown is no loss.
    if (shown_path.isEmpty() || shown_index.isValid())
        return;
    // Cleared before the signal, because a slot may call follow(), whose new path must stand.
    shown_path.clear();
    emit vanished(parent);
}

void FolderWatch::check_on_disk()
{
    if (shown_path.isEmpty())
        return;
    // A path given up by the watcher (deleted, moved, unmounted) is watched again
    // at the next follow().
    if (!QFileInfo::exists(shown_path)) {
        shown_path.clear();
        emit vanished(QModelIndex());
        return;
    }
    Identity now;
    const auto seen = shown_identities.constFind(shown_path);
    // Changes in the folders above also arrive here and end at this test while the identity is
    // unchanged. After a replacement, read_again() stores the new one, so the next signal does not
    // read again.
    if (seen != shown_identities.constEnd() && identity_of(shown_path, now) && *seen != now) {
        read_again(shown_path);
        // The watch on the old folder went with it.
        watcher->removePath(shown_path);
        watcher->addPath(shown_path);
    }
}
