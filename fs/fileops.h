#pragma once

#include "fs/fsresult.h"

#include <QString>

// Copy, move, create and remove for the pane's commands and drops. None of them
// ever replaces an existing file or folder: a taken target makes the item fail.

// A folder (symbolic links followed) as a whole tree, anything else as a file.
FsResult copy_item(const QString &source, const QString &target);

// A file's content (a symbolic link is followed) with its permission bits and
// access and modification times. A partly written target is removed again.
FsResult copy_file(const QString &source, const QString &target);

// A folder tree, following symbolic links; failures of single entries come back
// together once the rest is copied, and what was copied stays.
FsResult copy_folder(const QString &source, const QString &target);

// Renames; on one volume the item keeps its inode. Across volumes the item is
// copied whole (links inside re-created as links), flushed to the disk, and only
// then, when nothing failed, is the source removed; otherwise it stays whole.
FsResult move_item(const QString &source, const QString &target);

// One new folder.
FsResult create_folder(const QString &path);

// An item and everything below it, not following symbolic links.
FsResult remove_tree(const QString &path);
