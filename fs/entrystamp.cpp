/*
 * Fills an EntryStamp for a name in an open folder or for an open descriptor. On Linux builds that
 * have STATX_BTIME, both ways try statx first, and turn to fstatat or fstat only when it fails
 * with ENOSYS. After such a plain stat call the birth time comes from the stat structure on macOS
 * and is marked absent elsewhere.
 */
#include "fs/entrystamp.h"

#include "fs/posixio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>


namespace {

#if defined(__linux__) && defined(STATX_BTIME)
struct timespec from_statx(const struct statx_timestamp &t)
{
    return {time_t(t.tv_sec), long(t.tv_nsec)};
}

// -1 with errno ENOSYS where the kernel has no statx.
int stamp_statx(int dir, const char *name, int flags, EntryStamp &out)
{
    struct statx sx;
    if (::statx(dir, name, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return -1;
    stat_from_statx(sx, out.st);
    // statx may succeed without a birth time, so the returned mask decides, not the return value.
    out.has_birth = (sx.stx_mask & STATX_BTIME) != 0;
    out.birth = out.has_birth ? from_statx(sx.stx_btime) : timespec{};
    return 0;
}
#endif

void birth_from_stat(EntryStamp &out)
{
#ifdef __APPLE__
    out.birth = out.st.st_birthtimespec;
    out.has_birth = true;
#else
    out.has_birth = false;
#endif
}

} // namespace

struct timespec EntryStamp::mtime() const
{
#ifdef __APPLE__
    return st.st_mtimespec;
#else
    return st.st_mtim;
#endif
}

struct timespec EntryStamp::ctime() const
{
#ifdef __APPLE__
    return st.st_ctimespec;
#else
    return st.st_ctim;
#endif
}

int stamp_at(int dir, const char *name, int flags, EntryStamp &out)
{
#if defined(__linux__) && defined(STATX_BTIME)
    if (stamp_statx(dir, name, flags, out) == 0)
        return 0;
    // Any other errno, such as ENOENT, is the answer for this entry and goes back unchanged.
    if (errno != ENOSYS)
        return errno;
#endif
    if (::fstatat(dir, name, &out.st, flags) != 0)
        return errno;
    birth_from_stat(out);
    return 0;
}

int stamp_of(int fd, EntryStamp &out)
{
#if defined(__linux__) && defined(STATX_BTIME)
    // The empty name with AT_EMPTY_PATH makes statx describe fd itself.
    if (stamp_statx(fd, "", AT_EMPTY_PATH, out) == 0)
        return 0;
    if (errno != ENOSYS)
        return errno;
#endif
    if (::fstat(fd, &out.st) != 0)
        return errno;
    birth_from_stat(out);
    return 0;
}

bool same_time(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}
