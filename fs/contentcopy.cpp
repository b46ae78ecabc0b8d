#include "fs/contentcopy.h"

#include "fs/fsprogress.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sendfile.h>
#endif

namespace {

constexpr size_t buffer_size = 256 * 1024;

#ifdef __linux__
// Large enough that the kernel's copy runs at full speed, small enough that a
// request to stop is heeded soon on a slow volume.
constexpr size_t chunk_size = 8 * 1024 * 1024;
// From this size on the target's blocks are reserved before the copy: one
// allocation instead of many as the data arrives.
constexpr off_t reserve_from = 1024 * 1024;

// Errors of a copy call that belong to the written side.
bool target_error(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// Answers of copy_file_range that only mean it cannot copy between these two files.
bool kernel_copy_unavailable(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM
        || error == ETXTBSY;
}
#endif

// A file with fewer blocks than its size needs has holes worth keeping.
bool has_holes(const struct stat &st)
{
    return st.st_size > 0 && qint64(st.st_blocks) * 512 < qint64(st.st_size);
}

} // namespace

ContentCopy::ContentCopy(FsProgress *progress)
    : m_progress(progress)
{
}

int ContentCopy::copy(int in, int out, const struct stat &st, bool &at_target)
{
#ifdef SEEK_DATA
    if (has_holes(st)) {
        const int error = copy_sparse(in, out, at_target);
        if (error != EINVAL) // EINVAL: the file system cannot tell data from holes
            return error;
    }
#endif
    return copy_dense(in, out, st, at_target);
}

int ContentCopy::chunk_done(qint64 bytes)
{
    m_written += bytes;
    if (!m_progress)
        return 0;
    m_progress->add_bytes(bytes);
    return m_progress->cancel_requested() ? ECANCELED : 0;
}

int ContentCopy::copy_dense(int in, int out, const struct stat &st, bool &at_target)
{
    bool reserved = false;
#ifdef __linux__
    // Reserved without changing the size, which the data alone sets.
    if (st.st_size >= reserve_from) {
        reserved = ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, st.st_size) == 0;
        if (!reserved && errno == ENOSPC) {
            at_target = true;
            return ENOSPC; // it does not fit: said before anything is written
        }
    }
#else
    Q_UNUSED(st);
    Q_UNUSED(reserved);
#endif
    m_written = 0;
    const int error = copy_stream(in, out, at_target);
#ifdef __linux__
    // A file that shrank meanwhile gives back the blocks reserved beyond its
    // end: setting the size it has frees them.
    if (error == 0 && reserved && m_written < st.st_size && ::ftruncate(out, m_written) != 0) {
        at_target = true;
        return errno;
    }
#endif
    return error;
}

// At the files' own positions, until a read finds the end.
int ContentCopy::copy_stream(int in, int out, bool &at_target)
{
#ifdef __linux__
    bool started = false;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, chunk_size, 0);
        if (n > 0) {
            started = true;
            if (const int stop = chunk_done(n))
                return stop;
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (!started && kernel_copy_unavailable(errno))
            break;
        at_target = target_error(errno);
        return errno;
    }
    for (;;) {
        const ssize_t n = ::sendfile(out, in, nullptr, chunk_size);
        if (n > 0) {
            started = true;
            if (const int stop = chunk_done(n))
                return stop;
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (!started && (errno == EINVAL || errno == ENOSYS))
            break;
        at_target = target_error(errno);
        return errno;
    }
#endif
    return copy_by_reading(in, out, at_target);
}

int ContentCopy::copy_by_reading(int in, int out, bool &at_target)
{
    if (m_buffer.empty())
        m_buffer.resize(buffer_size);
    for (;;) {
        const ssize_t got = ::read(in, m_buffer.data(), m_buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            at_target = false;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, m_buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                at_target = true;
                return errno;
            }
            done += put;
        }
        if (const int stop = chunk_done(got))
            return stop;
    }
}

#ifdef SEEK_DATA
// Only the data regions, each at its own offset; the size is set at the end,
// which leaves a hole wherever nothing was written.
int ContentCopy::copy_sparse(int in, int out, bool &at_target)
{
    off_t pos = 0;
    for (;;) {
        const off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // no data after pos
            at_target = false;
            return pos == 0 && errno == EINVAL ? EINVAL : errno;
        }
        const off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0) {
            at_target = false;
            return errno;
        }
        off_t reached = data;
        if (const int error = copy_range(in, out, data, hole, reached, at_target))
            return error;
        pos = reached;
        if (reached < hole)
            break; // the file ended early: it shrank meanwhile
    }
    // The end as the file has it now: past the written data a trailing hole,
    // and a file that shrank meanwhile keeps no tail from its earlier size.
    struct stat now;
    if (::fstat(in, &now) != 0) {
        at_target = false;
        return errno;
    }
    if (::ftruncate(out, now.st_size) != 0) {
        at_target = true;
        return errno;
    }
    return 0;
}

int ContentCopy::copy_range(int in, int out, off_t from, off_t to, off_t &reached, bool &at_target)
{
    off_t in_offset = from;
#ifdef __linux__
    off_t out_offset = from;
    bool started = false;
    while (in_offset < to) {
        const size_t want = size_t(std::min<off_t>(to - in_offset, off_t(chunk_size)));
        const ssize_t n = ::copy_file_range(in, &in_offset, out, &out_offset, want, 0);
        if (n > 0) {
            started = true;
            reached = in_offset;
            if (const int stop = chunk_done(n))
                return stop;
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (!started && kernel_copy_unavailable(errno))
            break;
        at_target = target_error(errno);
        return errno;
    }
    if (in_offset >= to)
        return 0;
#endif
    if (m_buffer.empty())
        m_buffer.resize(buffer_size);
    while (in_offset < to) {
        const size_t want = size_t(std::min<off_t>(to - in_offset, off_t(m_buffer.size())));
        const ssize_t got = ::pread(in, m_buffer.data(), want, in_offset);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            at_target = false;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, m_buffer.data() + done, size_t(got - done), in_offset + done);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                at_target = true;
                return errno;
            }
            done += put;
        }
        in_offset += got;
        reached = in_offset;
        if (const int stop = chunk_done(got))
            return stop;
    }
    return 0;
}
#else
int ContentCopy::copy_sparse(int, int, bool &)
{
    return EINVAL;
}

int ContentCopy::copy_range(int, int, off_t, off_t, off_t &, bool &)
{
    return EINVAL;
}
#endif
