#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// The calls that give a copy its permission bits, group and times, and the ones
// that end its content. Many FAT, exFAT and network volumes refuse the first,
// network and FUSE volumes fail the others part-way, and no test machine can
// mount such a volume; tests put calls that fail in their place to act one out.
struct MetadataCalls
{
    int (*set_mode)(int fd, mode_t mode);
    int (*set_times)(int fd, const struct timespec times[2]);
    int (*set_mode_at)(int dir, const char *name, mode_t mode, int flags);
    int (*set_times_at)(int dir, const char *name, const struct timespec times[2], int flags);
    int (*set_owner)(int fd, uid_t owner, gid_t group);
    int (*set_owner_at)(int dir, const char *name, uid_t owner, gid_t group, int flags);
    // The kernel's copy between two files, with explicit offsets (copy_file_range
    // on Linux; null elsewhere).
    ssize_t (*copy_range)(int in, off_t *in_offset, int out, off_t *out_offset, size_t length, unsigned flags);
    // Closes a written file: the last chance for a volume to report a failed write.
    int (*close_file)(int fd);
};

// The calls in use, process-wide; the system's own unless a test changed them.
MetadataCalls &metadata_calls();
// The system's own calls.
MetadataCalls system_metadata_calls();
