#include "pane/folderrefresh.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QTimer>

#include <algorithm>

FolderRefresh *FolderRefresh::of(QFileSystemModel *model)
{
    if (auto *existing = model->findChild<FolderRefresh *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FolderRefresh(model);
}

FolderRefresh::FolderRefresh(QFileSystemModel *shared_model)
    : QObject(shared_model)
    , model(shared_model)
    , watcher(new QFileSystemWatcher(this))
    , timer(new QTimer(this))
{
    model->setOption(QFileSystemModel::DontWatchForChanges);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &FolderRefresh::read_pending);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &FolderRefresh::changed);
}

QStringList FolderRefresh::shown() const
{
    QSet<QString> all;
    for (const QStringList &folders : shown_by)
        all.unite(QSet<QString>(folders.cbegin(), folders.cend()));
    QStringList list(all.cbegin(), all.cend());
    list.sort();
    return list;
}

void FolderRefresh::set_shown(QObject *owner, const QStringList &folders)
{
    if (!shown_by.contains(owner)) {
        connect(owner, &QObject::destroyed, this, [this, owner] {
            shown_by.remove(owner);
            update_watches();
        });
    }
    shown_by.insert(owner, folders);
    update_watches();
}

void FolderRefresh::update_watches()
{
    const QStringList before = watcher->directories();
    QStringList now;
    for (const QString &folder : shown()) {
        if (QFileInfo(folder).isDir())
            now.append(folder);
    }
    QStringList gone;
    for (const QString &folder : before) {
        if (!now.contains(folder)) {
            gone.append(folder);
            // Its listing stays in the model, unwatched from here on.
            unwatched.insert(folder);
        }
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    QStringList added;
    for (const QString &folder : std::as_const(now)) {
        if (!before.contains(folder))
            added.append(folder);
    }
    if (added.isEmpty())
        return;
    watcher->addPaths(added);
    bool stale = false;
    for (const QString &folder : std::as_const(added)) {
        if (!unwatched.remove(folder))
            continue;
        // A listing the model dropped is read in full when a view asks for it.
        const QModelIndex index = model->index(folder);
        if (index.isValid() && !model->canFetchMore(index)) {
            pending.insert(folder);
            stale = true;
        }
    }
    if (stale)
        timer->start(0);
}

void FolderRefresh::changed(const QString &folder)
{
    pending.insert(folder);
    if (timer->isActive())
        return;
    const qint64 since = since_read.isValid() ? since_read.elapsed() : refresh_spacing_ms;
    timer->start(static_cast<int>(std::max<qint64>(first_delay_ms, refresh_spacing_ms - since)));
}

void FolderRefresh::read_pending()
{
    const QStringList watched = watcher->directories();
    QStringList folders;
    for (const QString &folder : std::as_const(pending)) {
        if (watched.contains(folder))
            folders.append(folder);
    }
    pending.clear();
    if (!folders.isEmpty())
        read_again(folders);
}

void FolderRefresh::read_again(const QStringList &folders)
{
    QStringList dirs;
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir() && !dirs.contains(folder))
            dirs.append(folder);
    }
    if (dirs.isEmpty())
        return;
    // A watch stays with the folder it was set on: one deleted and made again, or
    // covered by a volume mounted there, is watched afresh before it is listed.
    const QStringList watched = watcher->directories();
    QStringList renewed;
    for (const QString &folder : std::as_const(dirs)) {
        if (watched.contains(folder))
            renewed.append(folder);
    }
    if (!renewed.isEmpty()) {
        watcher->removePaths(renewed);
        watcher->addPaths(renewed);
    }
    // The model has no call that reads a folder again; leaving a root path marks
    // that folder unread, so that its next fetch lists it anew. The root itself
    // is left for the drives' pseudo-folder, and is read again on return.
    const QString root = model->rootPath();
    for (const QString &folder : std::as_const(dirs)) {
        if (folder != root)
            model->setRootPath(folder);
    }
    if (dirs.contains(root))
        model->setRootPath(QString());
    model->setRootPath(root);
    for (const QString &folder : std::as_const(dirs))
        model->fetchMore(model->index(folder));
    since_read.restart();
}
