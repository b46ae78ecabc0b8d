/*
 * Holds the process-wide table of replaceable system calls, handed out by reference so that a
 * changed entry takes effect for everyone using it.
 */
#include "fs/metadatacalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#ifdef __linux__
ssize_t kernel_copy(int in, off_t *in_offset, int out, off_t *out_offset, size_t length, unsigned flags)
{
    return ::copy_file_range(in, in_offset, out, out_offset, length, flags);
}
#endif

} // namespace

MetadataCalls system_metadata_calls()
{
#ifdef __linux__
    return {::fchmod, ::futimens, ::fchmodat, ::utimensat, ::fchown, ::fchownat, kernel_copy, ::close};
#else
    // Values go by position, in the struct's field order; callers must check copy_range for null.
    return {::fchmod, ::futimens, ::fchmodat, ::utimensat, ::fchown, ::fchownat, nullptr, ::close};
#endif
}

MetadataCalls &metadata_calls()
{
    static MetadataCalls calls = system_metadata_calls();
    return calls;
}
