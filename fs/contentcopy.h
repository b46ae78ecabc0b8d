#pragma once

#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>

#include <vector>

class FsProgress;

// Copies the content of one open regular file into a new, empty one: from the
// start to the end that the source has when the copy gets there, at least the
// size it had when it was opened; a source that became shorter meanwhile is
// not copied but reported (source_shrank). A kernel copy that ends early, as
// some network, FUSE and virtual volumes' do, is continued by reading. Holes
// stay holes, and only where the source has them. Between chunks it reports
// progress and heeds a request to stop. Every read and write names its offset:
// the files' own offsets are never used, so no call can move where the next
// one reads or writes.
class ContentCopy
{
public:
    explicit ContentCopy(FsProgress *progress);

    // What copy() returns for a source that became shorter than it was when opened.
    static constexpr int source_shrank = -1;

    // Returns 0, ECANCELED when asked to stop, source_shrank, or the errno of
    // the failed call; `at_target` then tells whether it failed on the written side.
    int copy(int in, int out, const struct stat &st, bool &at_target);

private:
    enum class Kernel
    {
        Copy,     // copy_file_range
        Sendfile, // sendfile, which needs the target's own offset at 0
        None,     // pread and pwrite
    };

    int copy_dense(int in, int out, const struct stat &st, bool &at_target);
    int copy_sparse(int in, int out, bool &unsupported, bool &at_target);
    int copy_range(int in, int out, off_t from, off_t to, off_t &reached, bool &at_target);
    int copy_by_reading(int in, int out, off_t from, off_t to, off_t &reached, bool &at_target);
    int kernel_call(int in, int out, off_t &offset, size_t length, bool &at_target, ssize_t &copied);
    int chunk_done(qint64 bytes);

    FsProgress *m_progress;
    std::vector<char> m_buffer;
    Kernel m_kernel = Kernel::Copy;
    bool m_restarted = false; // a kernel copy failed after writing: copied again from the start
    qint64 m_written = 0;     // by the current pass over the file
    qint64 m_counted = 0;     // bytes progress was told of, which a restart does not tell again
    off_t m_opened_size = 0;  // the source's size when it was opened
};
