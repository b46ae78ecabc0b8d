#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>

class ExplorerProxyModel;
class FolderRefresh;
class QFileSystemModel;
class QFileSystemWatcher;
class QTreeView;

// Keeps an eye on the folder a pane shows, which the shared model alone does not:
// it forgets a folder only when it happens to watch the folder's parent, and it
// keeps listing what lay under a volume mounted over a folder it has read before.
// It also tells the model's FolderRefresh which folders the pane shows (its folder
// and those open in its tree), the only ones whose changes are followed.
class FolderWatch : public QObject
{
    Q_OBJECT

public:
    FolderWatch(QFileSystemModel *model, QObject *parent = nullptr);

    // The pane now shows `path` (the model's `index`): watches it and the folders
    // above it. Returns whether the model's listing of it may be of another folder
    // than the one on disk now (a volume mounted or unmounted there since this
    // pane last showed it), so that it has to be read again.
    bool follow(const QString &path, const QModelIndex &index);

    // Makes the model list `folder` afresh and watch what is there now.
    void read_again(const QString &folder);

    // The folders open in the pane's tree are shown too: changes in them are
    // followed, changes elsewhere are not.
    void follow_tree(QTreeView *tree, ExplorerProxyModel *tree_proxy);
    // The folders this pane shows: its folder and those open in its tree.
    QStringList shown_folders() const;

signals:
    // The shown folder is gone from disk or from the model; `parent_index` is the
    // model's index of the nearest folder above it that the model still lists.
    void vanished(const QModelIndex &parent_index);

private:
    using Identity = QPair<quint64, quint64>;
    static bool identity_of(const QString &path, Identity &identity);
    static bool is_mount_point(const QString &path);

    void check_on_disk();
    void rows_removed(const QModelIndex &parent);
    void tree_changed(const QModelIndex &index, bool expanded);

    QFileSystemModel *model;
    FolderRefresh *refresh;
    QFileSystemWatcher *watcher;
    ExplorerProxyModel *tree_proxy = nullptr;
    QString tree_root;
    // Folders expanded in the tree, whether or not a collapsed folder hides them.
    QSet<QString> expanded;
    QString shown_path;
    QPersistentModelIndex shown_index;
    // Per folder this pane has shown: the device and inode it had then.
    QHash<QString, Identity> shown_identities;
};
