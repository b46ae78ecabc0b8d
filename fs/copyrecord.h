#pragma once

#include "fs/fileidentity.h"

#include <sys/stat.h>

#include <unordered_map>

// What the copy behind a move took and made: the source entries it copied
// whole, which the move may then remove, and the entries it made in the target,
// which are the only ones an undone move takes away again.
class CopyRecord
{
public:
    void note_copied(const struct stat &source);
    void note_made(const struct stat &target);

    // The entry as it is now is one that was copied, and, for a file, has kept
    // its size and modification time since it was read.
    bool was_copied(const struct stat &now) const;
    bool was_made(const struct stat &now) const;

private:
    struct Copied
    {
        bool file;
        off_t size;
        struct timespec mtime;
    };
    std::unordered_map<FileIdentity, Copied, FileIdentityHash> m_copied;
    FileIdentitySet m_made;
};
