#pragma once

#include "fs/entrystamp.h"
#include "fs/fsresult.h"

#include <QString>

#include <functional>

class FsProgress;

// Removes an item with everything below it, never following symbolic links and
// never entering another mount, without recursion on the call stack, however
// deep the tree. Every folder is opened relative to its parent; one opened again
// on the way up must still be the folder it was, or the removal stops there.
class TreeRemover
{
public:
    // Which entries may go. Without one, all go; with one, an entry that is not
    // allowed stays (with every folder above it) and is reported, and each entry
    // is first renamed to a private name in its folder and removed only if what
    // was renamed is still the entry that was allowed; otherwise it is renamed
    // back. A file saved over the entry meanwhile then stays.
    struct Guard
    {
        std::function<bool(const EntryStamp &entry)> allows;
        // Told of an entry with several names after one of them went.
        std::function<void(const EntryStamp &entry)> name_removed;
        // The folders the guard allows were made by this program (an unfinished
        // copy): one its owner may not write to is made writable before it is
        // emptied, as the copy may have given it a read-only mode already.
        bool own_folders;
    };

    // With a progress, every removed entry counts, and each folder is named as
    // it is entered; a removal is not cancelled halfway.
    explicit TreeRemover(Guard guard = {}, FsProgress *progress = nullptr);

    // Removes what it can and returns every path it could not remove.
    FsResult remove(const QString &path) const;

    // Called with an entry's path once it passed the guard and before it goes:
    // tests change the entry there, as another program could.
    static std::function<void(const QString &path)> &checked_hook();

private:
    Guard m_guard;
    FsProgress *m_progress;
};
