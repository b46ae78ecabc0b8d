#pragma once

#include "fs/fsresult.h"

#include <QString>

class FsProgress;

// Copy, move, create and remove for the pane's commands and drops. None of them
// ever replaces an existing file or folder: a taken target makes the item fail.
// Each refuses a path that could name another file (a name that is not valid
// UTF-8). With a progress, a copy or move reports how far it has come and stops
// when asked; without one it runs to the end.

// A folder (symbolic links followed) as a whole tree, anything else as a file.
FsResult copy_item(const QString &source, const QString &target, FsProgress *progress = nullptr);

// A file's content (a symbolic link is followed) with its permission bits and
// access and modification times. A partly written target is removed again.
FsResult copy_file(const QString &source, const QString &target, FsProgress *progress = nullptr);

// A folder tree, following symbolic links; failures of single entries come back
// together once the rest is copied, and what was copied stays.
FsResult copy_folder(const QString &source, const QString &target, FsProgress *progress = nullptr);

// Renames; on one volume the item keeps its inode. Across volumes the item is
// copied whole (links inside re-created as links, hard links kept), flushed to
// the disk, and only then is the source removed; a copy that fails is removed
// again and the source stays whole. For many items, MoveBatch flushes once.
FsResult move_item(const QString &source, const QString &target, FsProgress *progress = nullptr);

// One new folder.
FsResult create_folder(const QString &path);

// An item and everything below it, not following symbolic links, not entering
// other mounts.
FsResult remove_tree(const QString &path);
