#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// What stat says of an entry, with its birth time where the system gives one
// (statx on Linux, st_birthtimespec on macOS). Change and birth times are set by
// the system alone: a writer cannot put them back, so together with the device,
// inode and type they tell an entry from a later one that got its inode number.
struct EntryStamp
{
    struct stat st = {};
    struct timespec birth = {};
    bool has_birth = false;

    struct timespec mtime() const;
    struct timespec ctime() const;
};

// 0, or the errno of the failed call. `flags` as fstatat takes them.
int stamp_at(int dir, const char *name, int flags, EntryStamp &out);
int stamp_of(int fd, EntryStamp &out);

bool same_time(const struct timespec &a, const struct timespec &b);
