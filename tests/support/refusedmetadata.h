#pragma once

#include "fs/metadatacalls.h"

#include <cerrno>

// The calls that set permissions and times, replaced for one test by calls that
// fail as many FAT, exFAT and network volumes answer them (EPERM), and put back
// when this goes. Header only: it needs the file-system layer that each test
// links, which the shared fixtures do not.
class RefusedMetadata
{
public:
    RefusedMetadata(bool mode, bool times)
    {
        MetadataCalls &calls = metadata_calls();
        if (mode) {
            calls.set_mode = [](int, mode_t) { return errno = EPERM, -1; };
            calls.set_mode_at = [](int, const char *, mode_t, int) { return errno = EPERM, -1; };
        }
        if (times) {
            calls.set_times = [](int, const struct timespec *) { return errno = EPERM, -1; };
            calls.set_times_at = [](int, const char *, const struct timespec *, int) { return errno = EPERM, -1; };
        }
    }
    ~RefusedMetadata() { metadata_calls() = system_metadata_calls(); }
    RefusedMetadata(const RefusedMetadata &) = delete;
    RefusedMetadata &operator=(const RefusedMetadata &) = delete;
};
