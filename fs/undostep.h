#pragma once

#include "fs/entrystamp.h"
#include "fs/fsresult.h"
#include "fs/uniquefd.h"

#include <QString>

class FsProgress;

// What one item of a finished file operation left behind, for taking it back.
struct UndoItem
{
    QString now;     // where the operation left it; for the Trash, its path in the Trash
    QString before;  // where it was before; empty for a copy or a new folder
    QString info;    // a trashed item's record in the Trash's info folder (Linux)
    EntryStamp left; // the entry the operation left at `now`
    // The entry at `before` just before the operation, where it was taken: an
    // earlier operation's item that it still matched is the same item, and once
    // this one is undone, that one is still what its own operation left.
    EntryStamp was;
    bool has_was = false;
};

enum class UndoKind
{
    Rename,
    NewFolder,
    Copy,
    Move,
    Trash,
};

// The entry at `path` itself, a link not followed: 0 or errno.
int stamp_path(const QString &path, EntryStamp &out);

// Takes the items of one operation back, one after another. An item is touched
// only while it is provably the entry the operation left (the same device,
// inode, type and birth time; a file also the same change time, size and
// modification time; a copied folder the same change time), and it only ever
// goes to a free name: nothing is replaced, and a copy goes to the Trash, never
// away for good. An item that cannot go back stays where it is, and its result
// says why:
//  - Problem::ChangedDuringMove at `now`: changed since, or another entry by now;
//  - ENOENT at `now`: gone (from the Trash: the Trash was emptied);
//  - EEXIST at `before`: the old name is taken by now;
//  - ENOTEMPTY at `now`: a new folder that holds something by now;
//  - any other errno at the path it belongs to (ENOENT at the old folder: it is gone).
class Undoer
{
public:
    explicit Undoer(UndoKind kind, FsProgress *progress = nullptr);

    FsResult take_back(const UndoItem &item);

    // Whether the entry `now` is still the one the operation left, `left`.
    static bool still_left(UndoKind kind, const EntryStamp &left, const EntryStamp &now);

private:
    // A folder kept open while one item after another goes from or into it.
    struct OpenFolder
    {
        QString path;
        UniqueFd fd;
        int error = 0;
    };

    // The folder's descriptor, or -1 with the error in `open.error`.
    static int folder_fd(OpenFolder &open, const QString &path);
    // Whether the item's entry is still what the operation left; the folder
    // that holds it open at `dir`, its name in `leaf`.
    FsResult check(const UndoItem &item, int &dir, QByteArray &leaf);
    FsResult put_back(const UndoItem &item);
    FsResult rename_back(const UndoItem &item);
    FsResult to_trash(const UndoItem &item);
    FsResult remove_folder(const UndoItem &item);

    const UndoKind m_kind;
    FsProgress *m_progress;
    OpenFolder m_from;
    OpenFolder m_to;
};
