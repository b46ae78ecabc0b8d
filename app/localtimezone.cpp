#include "app/localtimezone.h"

#include <cstdlib>
#include <unistd.h>

void pin_local_time_zone()
{
#ifdef __linux__
    // The leading colon is glibc's "read this file"; Qt takes ":/etc/localtime"
    // for the system zone, as with TZ unset.
    if (std::getenv("TZ") == nullptr && ::access("/etc/localtime", R_OK) == 0)
        ::setenv("TZ", ":/etc/localtime", 0);
#endif
    // macOS: its libc learns of a zone change by notification, without a check
    // at every conversion; nothing to do.
}
