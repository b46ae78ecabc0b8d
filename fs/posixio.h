#pragma once

#include "fs/fileidentity.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// Small portable helpers over the system calls that the walk, copy and move share.
// Paths here are the file system's own bytes (QFile::encodeName).

// Opens a path of any length; one longer than PATH_MAX is resolved a piece at a
// time, so trees deeper than the system's path limit stay reachable.
int open_path(const QByteArray &path, int flags, mode_t mode = 0);

// A folder of any path length opened only to name entries in it (for fstatat
// and the like), which needs no permission to read it. -1 with errno set.
int open_folder_handle(const QByteArray &path);

// The folder that holds `path`, opened for the *at calls, with the last component
// in `leaf`. A path within PATH_MAX gives AT_FDCWD and the whole path, so nothing
// is opened. Release the result with close_parent.
int open_parent(const QByteArray &path, QByteArray &leaf);
void close_parent(int fd);

// A descriptor of the folder that holds `path` (always a real one, for syncfs and
// fsync), or -1 with errno set.
int open_containing_folder(const QByteArray &path);

// `folder` and `name` joined by one "/"; none is added after a trailing "/".
QByteArray join_native(const QByteArray &folder, const char *name, size_t length);
QString join_native_to_path(const QByteArray &folder, const char *name);

// Lists the folder open at `fd` (which stays open) into
// `entries`: per entry its d_type byte, then its name and a NUL; "." and ".." left
// out. Listing all first lets the caller change the folder while going through it.
// Returns 0, or the errno of a failed listing; what was read until then stays.
int list_folder(int fd, QByteArray &entries);

// Access and modification times to the nanosecond, in the order futimens takes them.
void file_times(const struct stat &st, struct timespec times[2]);

// Flags that open a source for reading without updating its access time where
// the system allows it; `allowed` turns false after the first refusal.
int read_open_flags(bool allowed);
bool refused_noatime(int error);

// A folder's identity and the mount it belongs to. Two mounts of one file
// system (bind mounts) share a device; only the mount number tells them apart,
// where the system gives it (0 elsewhere, and then the device alone counts).
struct FolderStat
{
    struct stat st;
    std::uint64_t mount = 0;
};
// 0, or the errno of the failed call.
int folder_stat(int fd, FolderStat &out);
bool same_mount(const FolderStat &a, const FolderStat &b);

// Opens the folder that holds the open folder `child` through its ".." entry,
// never by path, and checks that it is still the folder `expected` was taken
// from. Returns a descriptor, or -1: with `replaced` set when another folder is
// there now (the tree was changed meanwhile), else with errno set.
int reopen_parent(int child, const struct stat &expected, bool &replaced);

// The folders above the open folder `fd`, up to the root, through ".." entries.
// Returns 0 or the errno of a failed step; the ones found until then stay.
int collect_ancestors(int fd, FileIdentitySet &ancestors);

// Renames in one step, never replacing what is at `to`. Returns 0 or errno;
// ENOTSUP where the volume or system cannot rename without replacing.
int rename_no_replace_at(int from_dir, const char *from, int to_dir, const char *to);

// The same, and where the one step is not to be had, a hard link and an unlink
// (which cannot replace anything either), else for folders, which cannot be
// linked, a test just before the rename. Returns 0 or errno.
int rename_without_replacing(int from_dir, const char *from, int to_dir, const char *to);

// The flags that open a folder for listing, relative to its parent, never through a link.
constexpr int folder_open_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

#if defined(__linux__) && defined(STATX_BASIC_STATS)
// The fields of `sx` that a stat gives, in `st`; the rest of `st` is zero.
void stat_from_statx(const struct statx &sx, struct stat &st);
#endif
