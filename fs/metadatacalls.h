#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// The calls that give a copy its permission bits and times. Many FAT, exFAT and
// network volumes refuse them, which no test machine can mount; tests put calls
// that fail in their place to act such a volume out.
struct MetadataCalls
{
    int (*set_mode)(int fd, mode_t mode);
    int (*set_times)(int fd, const struct timespec times[2]);
    int (*set_mode_at)(int dir, const char *name, mode_t mode, int flags);
    int (*set_times_at)(int dir, const char *name, const struct timespec times[2], int flags);
};

// The calls in use, process-wide; the system's own unless a test changed them.
MetadataCalls &metadata_calls();
// The system's own calls.
MetadataCalls system_metadata_calls();
