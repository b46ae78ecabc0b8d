#pragma once

#include "fs/entrystamp.h"
#include "fs/fileidentity.h"

#include <unordered_map>

// What the copy behind a move took and made: the source entries it copied
// whole, which the move may then remove, and the entries it made in the target,
// which are the only ones an undone move takes away again.
class CopyRecord
{
public:
    void note_copied(const EntryStamp &source);
    void note_made(const EntryStamp &target);

    // The entry as it is now is the very one that was copied (or made): the
    // same device, inode and type, the same birth time where the system keeps
    // one, and for anything but a folder the same change time, which no writer
    // can put back; a file also kept its size and modification time. A folder's
    // change time moves as its entries come and go, and each of those is judged
    // on its own before the folder, empty, may go.
    bool was_copied(const EntryStamp &now) const;
    bool was_made(const EntryStamp &now) const;

    // One name of an entry with several went, which moved the entry's change
    // time: its other names still count as what they were.
    void note_name_removed(const EntryStamp &now);

private:
    struct Seen
    {
        mode_t type;
        off_t size;
        struct timespec mtime;
        struct timespec ctime;
        struct timespec birth;
        bool has_birth;
    };
    using Entries = std::unordered_map<FileIdentity, Seen, FileIdentityHash>;

    static Seen seen(const EntryStamp &stamp);
    static bool matches(const Entries &entries, const EntryStamp &now);
    static void renew_ctime(Entries &entries, const EntryStamp &now);

    Entries m_copied;
    Entries m_made;
};
