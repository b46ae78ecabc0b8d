#pragma once

#include "fs/fsresult.h"

#include <QString>

// Moves an item to the platform's Trash, from which the desktop can restore it:
// on Linux the freedesktop Trash of the item's own volume. Where no usable Trash
// can be reached it fails, says why, and leaves the item where it is; it never
// deletes.
//
// `where`, if given, learns where the item went, for putting it back: its path
// in the Trash and, on Linux, its record in the Trash's info folder.
struct TrashedItem
{
    QString path;
    QString info;
};
FsResult move_to_trash(const QString &path, TrashedItem *where = nullptr);
