#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <unordered_set>

// What tells one file from another on a running system: its device and inode.
struct FileIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;

    static FileIdentity of(const struct stat &st) { return {st.st_dev, st.st_ino}; }
    bool operator==(const FileIdentity &other) const { return dev == other.dev && ino == other.ino; }
};

struct FileIdentityHash
{
    size_t operator()(const FileIdentity &id) const
    {
        return std::hash<unsigned long long>()((static_cast<unsigned long long>(id.dev) << 40) ^ id.ino);
    }
};

using FileIdentitySet = std::unordered_set<FileIdentity, FileIdentityHash>;
