#include "fs/contentcopy.h"

#include "fs/fsprogress.h"
#include "fs/metadatacalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#ifdef __linux__
#include <sys/sendfile.h>
#endif

namespace {

// Large enough that the kernel's copy runs at full speed, small enough that a
// request to stop is heeded soon on a slow volume.
constexpr size_t chunk_size = 8 * 1024 * 1024;
constexpr size_t buffer_size = 256 * 1024;
constexpr off_t to_the_end = std::numeric_limits<off_t>::max();

#ifdef __linux__
// From this size on the target's blocks are reserved before the copy: one
// allocation instead of many as the data arrives.
constexpr off_t reserve_from = 1024 * 1024;

// Errors of a copy call that belong to the written side.
bool target_error(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// Answers of the kernel's copy calls that only mean they cannot copy between
// these two files; network and FUSE volumes give them also after some data.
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
    m_counted = 0;
    m_written = 0;
    m_restarted = false;
    m_opened_size = st.st_size;
    // A kernel copy that failed for one file may work for the next.
    m_kernel = metadata_calls().copy_range ? Kernel::Copy : Kernel::None;
    for (;;) {
        const bool restarted = m_restarted;
        int error = EINVAL;
        bool unsupported = true;
        if (has_holes(st))
            error = copy_sparse(in, out, unsupported, at_target);
        if (unsupported)
            error = copy_dense(in, out, st, at_target);
        // A kernel copy that failed part-way: the target is written again from
        // its start, by reading, once.
        if (m_restarted && !restarted) {
            m_written = 0;
            continue;
        }
        return error;
    }
}

int ContentCopy::chunk_done(qint64 bytes)
{
    m_written += bytes;
    if (!m_progress)
        return 0;
    if (m_written > m_counted) {
        m_progress->add_bytes(m_written - m_counted);
        m_counted = m_written;
    }
    return m_progress->cancel_requested() ? ECANCELED : 0;
}

// One call of the kernel's copy at `offset` of both files. Returns 0 with the
// bytes copied (0 at the end), or an error. An unavailable copy at offset 0
// switches to the next way; after that it asks for a restart.
int ContentCopy::kernel_call(int in, int out, off_t &offset, size_t length, bool &at_target, ssize_t &copied)
{
#ifdef __linux__
    for (;;) {
        if (m_kernel == Kernel::Copy) {
            off_t in_offset = offset;
            off_t out_offset = offset;
            copied = metadata_calls().copy_range(in, &in_offset, out, &out_offset, length, 0);
        } else {
            // The target's own offset follows the data, which starts at 0 and has no gaps here.
            off_t in_offset = offset;
            copied = ::sendfile(out, in, &in_offset, length);
        }
        if (copied >= 0) {
            offset += copied;
            return 0;
        }
        if (errno == EINTR)
            continue;
        const int error = errno;
        if (!kernel_copy_unavailable(error)) {
            at_target = target_error(error);
            return error;
        }
        if (offset != 0 || m_kernel == Kernel::Sendfile) {
            m_kernel = Kernel::None;
            m_restarted = offset != 0 || m_restarted;
            return offset != 0 ? EAGAIN : 0;
        }
        m_kernel = Kernel::Sendfile;
    }
#else
    Q_UNUSED(in);
    Q_UNUSED(out);
    Q_UNUSED(offset);
    Q_UNUSED(length);
    Q_UNUSED(at_target);
    copied = -1;
    m_kernel = Kernel::None;
    return 0;
#endif
}

int ContentCopy::copy_dense(int in, int out, const struct stat &st, bool &at_target)
{
    bool reserved = false;
#ifdef __linux__
    // Reserved without changing the size, which the data alone sets.
    if (!m_restarted && st.st_size >= reserve_from) {
        reserved = ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, st.st_size) == 0;
        if (!reserved && errno == ENOSPC) {
            at_target = true;
            return ENOSPC; // it does not fit: said before anything is written
        }
    }
#else
    Q_UNUSED(st);
#endif
    off_t reached = 0;
    const int error = copy_range(in, out, 0, to_the_end, reached, at_target);
    if (error != 0)
        return error;
    if (reached < m_opened_size) {
        at_target = false;
        return source_shrank;
    }
    // A copy written again keeps nothing beyond its end; a reserve beyond it is given back.
    if ((reserved || m_restarted) && ::ftruncate(out, reached) != 0) {
        at_target = true;
        return errno;
    }
    return 0;
}

#ifdef SEEK_DATA
// Only the data regions, each at its own offset; the size is set at the end,
// which leaves a hole wherever nothing was written.
int ContentCopy::copy_sparse(int in, int out, bool &unsupported, bool &at_target)
{
    unsupported = false;
    off_t pos = 0;
    for (;;) {
        const off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // no data after pos
            if (pos == 0 && errno == EINVAL) {
                unsupported = true; // the volume cannot tell data from holes
                return EINVAL;
            }
            at_target = false;
            return errno;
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
        if (reached < hole) {
            at_target = false;
            return source_shrank; // the file ended before its data did
        }
    }
    // The end as the file has it now: past the written data a trailing hole.
    struct stat now;
    if (::fstat(in, &now) != 0) {
        at_target = false;
        return errno;
    }
    if (now.st_size < m_opened_size) {
        at_target = false;
        return source_shrank;
    }
    if (::ftruncate(out, now.st_size) != 0) {
        at_target = true;
        return errno;
    }
    return 0;
}
#else
int ContentCopy::copy_sparse(int, int, bool &unsupported, bool &)
{
    unsupported = true;
    return EINVAL;
}
#endif

// From `from` up to `to` or the end of the file, whichever comes first.
int ContentCopy::copy_range(int in, int out, off_t from, off_t to, off_t &reached, bool &at_target)
{
    off_t offset = from;
    reached = from;
    // sendfile writes at the target's own offset, which is right only for a
    // copy that starts at 0 and has no holes.
    if (m_kernel == Kernel::Sendfile && from != 0)
        m_kernel = Kernel::None;
    while (m_kernel != Kernel::None && offset < to) {
        const size_t want = size_t(std::min<off_t>(to - offset, off_t(chunk_size)));
        ssize_t copied = 0;
        const int error = kernel_call(in, out, offset, want, at_target, copied);
        if (error == EAGAIN)
            return EAGAIN; // written again from the start
        if (error != 0)
            return error;
        if (m_kernel == Kernel::None)
            break; // unavailable before anything was written
        // The end, unless the file was longer when opened: some volumes' kernel
        // copy stops early, and only reading tells.
        if (copied == 0) {
            if (offset >= m_opened_size)
                return 0;
            break;
        }
        reached = offset;
        if (const int stop = chunk_done(copied))
            return stop;
    }
    return copy_by_reading(in, out, offset, to, reached, at_target);
}

int ContentCopy::copy_by_reading(int in, int out, off_t from, off_t to, off_t &reached, bool &at_target)
{
    if (m_buffer.empty())
        m_buffer.resize(buffer_size);
    off_t offset = from;
    while (offset < to) {
        const size_t want = size_t(std::min<off_t>(to - offset, off_t(m_buffer.size())));
        const ssize_t got = ::pread(in, m_buffer.data(), want, offset);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            at_target = false;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, m_buffer.data() + done, size_t(got - done), offset + done);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                at_target = true;
                return errno;
            }
            done += put;
        }
        offset += got;
        reached = offset;
        if (const int stop = chunk_done(got))
            return stop;
    }
    return 0;
}
