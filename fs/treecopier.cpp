#include "fs/treecopier.h"

#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef __linux__
#include <sys/sendfile.h>
#endif

namespace {

// Folders deeper than this along the current path give their descriptors back
// and reopen them by path when the walk returns, so any depth fits the fd limit.
constexpr size_t open_depth = 64;

// An entry named relative to an open folder. For messages, `folder` holds that
// folder's path; the top item has none and gives its whole path instead.
struct Place
{
    int dir;
    const char *name;
    const QByteArray *folder;
    const QByteArray *whole = nullptr;

    QString path() const
    {
        return folder ? join_native_to_path(*folder, name) : QFile::decodeName(*whole);
    }
};

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Errors of a copy call that belong to the written side.
bool target_error(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

// Plain reads and writes: the way for sources that report no size (/proc) and
// for systems without an in-kernel copy.
int copy_by_reading(int in, int out, std::vector<char> &buffer, bool &at_target)
{
    if (buffer.empty())
        buffer.resize(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            at_target = false;
            return errno;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                at_target = true;
                return errno;
            }
            done += put;
        }
    }
}

// Copies `size` bytes (the size when the source was opened). Returns 0 or errno.
int copy_contents(int in, int out, off_t size, std::vector<char> &buffer, bool &at_target)
{
#ifdef __linux__
    if (size > 0) {
        off_t done = 0;
        bool in_kernel = true;
        while (done < size) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0)
                return 0; // the source shrank meanwhile
            if (errno == EINTR)
                continue;
            if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS
                              || errno == EOPNOTSUPP || errno == EPERM || errno == ETXTBSY)) {
                in_kernel = false; // different file systems, or one that cannot
                break;
            }
            at_target = target_error(errno);
            return errno;
        }
        if (in_kernel)
            return 0;
        while (done < size) {
            const ssize_t n = ::sendfile(out, in, nullptr, size_t(size - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n == 0)
                return 0;
            if (errno == EINTR)
                continue;
            if (done == 0 && (errno == EINVAL || errno == ENOSYS))
                break;
            at_target = target_error(errno);
            return errno;
        }
        if (done == size)
            return 0;
    }
#else
    Q_UNUSED(size);
#endif
    return copy_by_reading(in, out, buffer, at_target);
}

class CopyRun
{
public:
    CopyRun(TreeCopier::Links links, bool durable)
        : m_follow(links == TreeCopier::Links::Follow), m_durable(durable)
    {
    }

    FsResult run(const QByteArray &source, const QByteArray &target)
    {
        QByteArray source_leaf;
        QByteArray target_leaf;
        const int source_dir = open_parent(source, source_leaf);
        const int target_dir = open_parent(target, target_leaf);
        if (source_dir == -1) {
            m_result.add(QFile::decodeName(source), errno);
        } else if (target_dir == -1) {
            m_result.add(QFile::decodeName(target), errno);
        } else {
            const Place s{source_dir, source_leaf.constData(), nullptr, &source};
            const Place t{target_dir, target_leaf.constData(), nullptr, &target};
            struct stat st;
            if (::fstatat(s.dir, s.name, &st, m_follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
                m_result.add(QFile::decodeName(source), errno);
            else if (S_ISDIR(st.st_mode))
                copy_tree(s, t, source, target);
            else
                copy_other(s, t, st);
        }
        close_parent(source_dir);
        close_parent(target_dir);
        if (m_durable && m_result.ok())
            flush(target);
        return m_result;
    }

private:
    struct Folder
    {
        QByteArray source;
        QByteArray target;
        UniqueFd source_fd;
        UniqueFd target_fd;
        struct stat st;        // the source folder when it was entered
        QByteArray subfolders; // names still to enter, each ending in a zero byte
        qsizetype next = 0;
    };

    void fail(const Place &place, int error)
    {
        m_result.add(place.path(), error);
    }

    int open_source(const Place &s, int flags)
    {
        if (!m_follow)
            flags |= O_NOFOLLOW;
        int fd = ::openat(s.dir, s.name, read_open_flags(m_noatime) | flags);
        if (fd < 0 && m_noatime && refused_noatime(errno)) {
            m_noatime = false;
            fd = ::openat(s.dir, s.name, read_open_flags(false) | flags);
        }
        return fd;
    }

    // Anything but a folder, given what stat (or lstat) said about it.
    void copy_other(const Place &s, const Place &t, const struct stat &st)
    {
        if (S_ISREG(st.st_mode))
            copy_regular(s, t);
        else if (S_ISLNK(st.st_mode))
            copy_link(s, t, st);
        else
            copy_special(s, t, st);
    }

    void copy_regular(const Place &s, const Place &t)
    {
        // Non-blocking, so that a pipe put in the file's place cannot hang the copy.
        UniqueFd in(open_source(s, O_NONBLOCK | O_NOCTTY));
        struct stat st;
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            fail(s, errno);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            in.reset();
            if (S_ISDIR(st.st_mode))
                fail(s, EISDIR);
            else
                copy_special(s, t, st);
            return;
        }
        UniqueFd out(::openat(t.dir, t.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!out.valid()) {
            fail(t, errno);
            return;
        }
        bool at_target = true;
        int error = copy_contents(in.get(), out.get(), st.st_size, m_buffer, at_target);
        if (error == 0) {
            struct timespec times[2];
            file_times(st, times);
            if (::fchmod(out.get(), st.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0)
                error = errno;
#ifndef __linux__
            else if (m_durable && ::fsync(out.get()) != 0)
                error = errno;
#endif
            if (error == 0)
                error = out.close_checked();
            at_target = true;
        }
        if (error != 0) {
            // Half a file looks whole to whoever finds it: take it away again.
            out.reset();
            ::unlinkat(t.dir, t.name, 0);
            fail(at_target ? t : s, error);
        }
    }

    void copy_link(const Place &s, const Place &t, const struct stat &st)
    {
        QByteArray link(qsizetype(st.st_size > 0 ? st.st_size : 255) + 1, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::readlinkat(s.dir, s.name, link.data(), size_t(link.size()));
            if (n < 0) {
                fail(s, errno);
                return;
            }
            if (n < link.size()) {
                link.truncate(n);
                break;
            }
            link.resize(link.size() * 2);
        }
        if (::symlinkat(link.constData(), t.dir, t.name) != 0) {
            fail(t, errno);
            return;
        }
        struct timespec times[2];
        file_times(st, times);
        if (::utimensat(t.dir, t.name, times, AT_SYMLINK_NOFOLLOW) != 0 && errno != EOPNOTSUPP)
            fail(t, errno);
    }

    // Pipes, sockets and devices are made anew: reading one could block or never end.
    void copy_special(const Place &s, const Place &t, const struct stat &st)
    {
        Q_UNUSED(s);
#ifdef __APPLE__
        const int made = S_ISFIFO(st.st_mode) ? ::mkfifo(QFile::encodeName(t.path()).constData(), 0600)
                                              : (errno = ENOTSUP, -1);
#else
        const int made = ::mknodat(t.dir, t.name, (st.st_mode & S_IFMT) | 0600, st.st_rdev);
#endif
        if (made != 0) {
            fail(t, errno);
            return;
        }
        struct timespec times[2];
        file_times(st, times);
        if (::fchmodat(t.dir, t.name, st.st_mode & 07777, 0) != 0
            || ::utimensat(t.dir, t.name, times, AT_SYMLINK_NOFOLLOW) != 0)
            fail(t, errno);
    }

    void copy_tree(const Place &s, const Place &t, const QByteArray &source, const QByteArray &target)
    {
        UniqueFd in(open_source(s, O_DIRECTORY));
        struct stat st;
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            fail(s, errno);
            return;
        }
        UniqueFd out = make_folder(t);
        if (!out.valid())
            return;
        if (::fstat(out.get(), &m_target_root) != 0) {
            fail(t, errno);
            return;
        }
        push(source, target, std::move(in), std::move(out), st);
        while (!m_stack.empty()) {
            Folder &top = m_stack.back();
            if (top.next < top.subfolders.size()) {
                const char *name = top.subfolders.constData() + top.next;
                top.next += qsizetype(std::strlen(name)) + 1;
                if (reopen(top))
                    enter(m_stack.size() - 1, name);
                else
                    m_stack.pop_back();
                continue;
            }
            finish(top);
            m_stack.pop_back();
        }
    }

    // Creates a folder that only its owner may use until its own bits are set.
    UniqueFd make_folder(const Place &t)
    {
        if (::mkdirat(t.dir, t.name, 0700) != 0) {
            fail(t, errno);
            return UniqueFd();
        }
        UniqueFd fd(::openat(t.dir, t.name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid())
            fail(t, errno);
        return fd;
    }

    void enter(size_t parent_index, const char *name)
    {
        const Folder &parent = m_stack[parent_index];
        const Place s{parent.source_fd.get(), name, &parent.source};
        const Place t{parent.target_fd.get(), name, &parent.target};
        UniqueFd in(open_source(s, O_DIRECTORY));
        struct stat st;
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            fail(s, errno);
            return;
        }
        if (same_file(st, m_target_root))
            return; // the copy being made, inside its own source
        for (const Folder &f : m_stack) {
            if (same_file(st, f.st)) {
                fail(s, ELOOP); // leads back into its own ancestors
                return;
            }
        }
        UniqueFd out = make_folder(t);
        if (!out.valid())
            return;
        const size_t length = std::strlen(name);
        QByteArray source = join_native(parent.source, name, length);
        QByteArray target = join_native(parent.target, name, length);
        if (m_stack.size() >= open_depth) {
            Folder &far = m_stack[m_stack.size() - open_depth];
            far.source_fd.reset();
            far.target_fd.reset();
        }
        push(std::move(source), std::move(target), std::move(in), std::move(out), st);
    }

    // Takes the folder's whole listing first, then copies its files and notes its sub-folders.
    void push(QByteArray source, QByteArray target, UniqueFd in, UniqueFd out, const struct stat &st)
    {
        m_stack.emplace_back();
        Folder &f = m_stack.back();
        f.source = std::move(source);
        f.target = std::move(target);
        f.source_fd = std::move(in);
        f.target_fd = std::move(out);
        f.st = st;

        QByteArray entries;
        if (const int error = list_folder(f.source_fd.get(), entries))
            m_result.add(QFile::decodeName(f.source), error);

        for (const char *p = entries.constData(), *end = p + entries.size(); p < end;) {
            const char type = *p++;
            const char *name = p;
            const Place s{f.source_fd.get(), name, &f.source};
            const Place t{f.target_fd.get(), name, &f.target};
            const size_t length = std::strlen(name);
            if (type == char(DT_DIR)) {
                f.subfolders.append(name, qsizetype(length) + 1);
            } else if (type == char(DT_REG)) {
                copy_regular(s, t);
            } else {
                struct stat entry_st;
                if (::fstatat(s.dir, name, &entry_st, m_follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
                    fail(s, errno); // a dangling link among them
                else if (S_ISDIR(entry_st.st_mode))
                    f.subfolders.append(name, qsizetype(length) + 1);
                else
                    copy_other(s, t, entry_st);
            }
            p += length + 1;
        }
    }

    bool reopen(Folder &f)
    {
        if (f.source_fd.valid() && f.target_fd.valid())
            return true;
        f.source_fd.reset(open_path(f.source, read_open_flags(false) | O_DIRECTORY | (m_follow ? 0 : O_NOFOLLOW)));
        if (!f.source_fd.valid()) {
            m_result.add(QFile::decodeName(f.source), errno);
            return false;
        }
        f.target_fd.reset(open_path(f.target, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!f.target_fd.valid()) {
            m_result.add(QFile::decodeName(f.target), errno);
            return false;
        }
        return true;
    }

    // A folder's own metadata, set after its contents so that writing them does not undo it.
    void finish(Folder &f)
    {
        if (!f.target_fd.valid()) {
            f.target_fd.reset(open_path(f.target, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            if (!f.target_fd.valid()) {
                m_result.add(QFile::decodeName(f.target), errno);
                return;
            }
        }
        struct timespec times[2];
        file_times(f.st, times);
        if (::fchmod(f.target_fd.get(), f.st.st_mode & 07777) != 0 || ::futimens(f.target_fd.get(), times) != 0
#ifndef __linux__
            || (m_durable && ::fsync(f.target_fd.get()) != 0)
#endif
        )
            m_result.add(QFile::decodeName(f.target), errno);
    }

    // One flush of the new item: syncfs writes out its whole file system at once,
    // elsewhere every file and folder was synced as it was made and only the
    // folder that holds the new entry is left.
    void flush(const QByteArray &target)
    {
        UniqueFd folder(open_containing_folder(target));
        if (!folder.valid()) {
            m_result.add(QFile::decodeName(target), errno);
            return;
        }
#ifdef __linux__
        const int flushed = ::syncfs(folder.get());
#else
        const int flushed = ::fsync(folder.get());
#endif
        if (flushed != 0)
            m_result.add(QFile::decodeName(target), errno);
    }

    const bool m_follow;
    const bool m_durable;
    bool m_noatime = true;
    FsResult m_result;
    struct stat m_target_root = {};
    std::vector<Folder> m_stack; // the folders on the current path, the deepest last
    std::vector<char> m_buffer;
};

} // namespace

TreeCopier::TreeCopier(Links links, bool durable)
    : m_links(links), m_durable(durable)
{
}

FsResult TreeCopier::copy(const QString &source, const QString &target) const
{
    CopyRun run(m_links, m_durable);
    return run.run(QFile::encodeName(source), QFile::encodeName(target));
}
