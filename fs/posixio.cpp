/*
 * Wraps the system's file calls so that overlong paths and platform differences come down to
 * descriptors and errno values. A long path is split at its last separator, its front is opened
 * piece by piece, and the last component is then used relative to that descriptor. Some functions
 * return a descriptor or -1 with errno set, others return 0 or the error number itself, so a
 * caller must keep the two conventions apart. Several save errno before a cleanup call that could
 * overwrite it.
 */
#include "fs/posixio.h"

#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#ifdef __APPLE__
#include <stdio.h>
#endif

namespace {

// Flags for the intermediate folders of a long path: only a handle, never read.
int walk_flags()
{
#ifdef O_PATH
    return O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    return O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
}

// Opens the long `path` up to (not including) byte `end` as a folder, in pieces
// that each fit PATH_MAX. Returns a descriptor, or -1 with errno set.
int open_prefix(const QByteArray &path, qsizetype end)
{
    qsizetype pos = 0;
    UniqueFd dir;
    if (path.startsWith('/')) {
        dir.reset(::open("/", walk_flags()));
        if (!dir.valid())
            return -1;
        pos = 1;
    }
    while (pos < end) {
        qsizetype piece_end = end;
        // PATH_MAX counts the closing NUL, so with a limit of 4096 a piece holds at most 4095
        // bytes. The search runs backwards for the last "/" that fits; finding none means a single
        // component exceeds the limit.
        if (piece_end - pos >= PATH_MAX) {
            piece_end = path.lastIndexOf('/', pos + PATH_MAX - 1);
            if (piece_end <= pos) {
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const QByteArray piece = path.mid(pos, piece_end - pos);
        const int fd = ::openat(dir.valid() ? dir.get() : AT_FDCWD, piece.constData(), walk_flags());
        if (fd < 0)
            return -1;
        // The old handle is closed only here, after openat has resolved the next piece against it.
        dir.reset(fd);
        pos = piece_end + 1;
    }
    if (!dir.valid())
        return ::open(".", walk_flags());
    return dir.release();
}

// Index of the "/" before the last component, ignoring trailing separators; -1 if none.
qsizetype last_separator(const QByteArray &path, qsizetype &leaf_end)
{
    // For "a/b//" `leaf_end` drops from 5 to 3 and the result is 1, so the last component is "b".
    // The lone "/" is kept, giving 0.
    leaf_end = path.size();
    while (leaf_end > 1 && path.at(leaf_end - 1) == '/')
        --leaf_end;
    return path.lastIndexOf('/', leaf_end - 1);
}

} // namespace

int open_path(const QByteArray &path, int flags, mode_t mode)
{
    if (path.size() < PATH_MAX)
        return ::open(path.constData(), flags | O_CLOEXEC, mode);
    QByteArray leaf;
    const int dir = open_parent(path, leaf);
    // AT_FDCWD is itself negative, so a negative value alone does not mean failure.
    if (dir < 0 && dir != AT_FDCWD)
        return -1;
    const int fd = ::openat(dir, leaf.constData(), flags | O_CLOEXEC, mode);
    const int saved = errno;
    close_parent(dir);
    errno = saved;
    return fd;
}

int open_folder_handle(const QByteArray &path)
{
    if (path.isEmpty())
        return ::open(".", walk_flags());
    return open_path(path, walk_flags());
}

int open_parent(const QByteArray &path, QByteArray &leaf)
{
    if (path.size() < PATH_MAX) {
        leaf = path;
        return AT_FDCWD;
    }
    qsizetype leaf_end = 0;
    const qsizetype sep = last_separator(path, leaf_end);
    leaf = path.mid(sep + 1, leaf_end - sep - 1);
    if (sep < 0)
        return AT_FDCWD;
    return open_prefix(path, sep);
}

void close_parent(int fd)
{
    // Both AT_FDCWD and a failed -1 are negative and own nothing, so any result of open_parent can
    // be passed here.
    if (fd >= 0)
        ::close(fd);
}

int open_containing_folder(const QByteArray &path)
{
    qsizetype leaf_end = 0;
    const qsizetype sep = last_separator(path, leaf_end);
    if (sep < 0)
        return ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Cutting at 0 would leave an empty path, which the system refuses to open.
    if (sep == 0)
        return ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return open_path(path.left(sep), O_RDONLY | O_DIRECTORY);
}

QByteArray join_native(const QByteArray &folder, const char *name, size_t length)
{
    QByteArray joined;
    joined.reserve(folder.size() + qsizetype(length) + 1);
    joined.append(folder);
    if (!folder.endsWith('/'))
        joined.append('/');
    joined.append(name, qsizetype(length));
    return joined;
}

QString join_native_to_path(const QByteArray &folder, const char *name)
{
    return QFile::decodeName(join_native(folder, name, std::strlen(name)));
}

int list_folder(int fd, QByteArray &entries)
{
    // closedir also closes the descriptor that fdopendir took over, so the listing runs on a
    // duplicate and `fd` stays open. The two share one read position, so listing moves that of
    // `fd` as well.
    const int listing = ::dup(fd);
    DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!dir) {
        const int error = errno;
        if (listing >= 0)
            ::close(listing);
        return error;
    }
    int error = 0;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // The type byte can be 0 (DT_UNKNOWN), so a reader must step over it before looking for
        // the NUL that ends the name.
        entries.append(char(entry->d_type));
        entries.append(name, qsizetype(std::strlen(name)) + 1);
    }
    ::closedir(dir);
    return error;
}

void file_times(const struct stat &st, struct timespec times[2])
{
#ifdef __APPLE__
    times[0] = st.st_atimespec;
    times[1] = st.st_mtimespec;
#else
    times[0] = st.st_atim;
    times[1] = st.st_mtim;
#endif
}

int read_open_flags(bool allowed)
{
#ifdef O_NOATIME
    if (allowed)
        return O_RDONLY | O_CLOEXEC | O_NOATIME;
#else
    Q_UNUSED(allowed);
#endif
    return O_RDONLY | O_CLOEXEC;
}

bool refused_noatime(int error)
{
#ifdef O_NOATIME
    // Only the owner (or a privileged user) may ask for O_NOATIME.
    return error == EPERM;
#else
    Q_UNUSED(error);
    return false;
#endif
}

#if defined(__linux__) && defined(STATX_BASIC_STATS)
void stat_from_statx(const struct statx &sx, struct stat &st)
{
    auto time = [](const struct statx_timestamp &t) { return timespec{time_t(t.tv_sec), long(t.tv_nsec)}; };
    std::memset(&st, 0, sizeof st);
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = off_t(sx.stx_size);
    st.st_blksize = blksize_t(sx.stx_blksize);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    st.st_atim = time(sx.stx_atime);
    st.st_mtim = time(sx.stx_mtime);
    st.st_ctim = time(sx.stx_ctime);
}
#endif

int folder_stat(int fd, FolderStat &out)
{
#if defined(__linux__) && defined(STATX_MNT_ID)
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_MNT_ID, &sx) == 0) {
        stat_from_statx(sx, out.st);
        // The kernel marks in `stx_mask` what it really filled in; without that bit the mount
        // number is taken as unknown.
        out.mount = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
        return 0;
    }
    // Only a kernel without statx falls through to fstat; other errors concern the descriptor and
    // are returned.
    if (errno != ENOSYS)
        return errno;
#endif
    out.mount = 0;
    return ::fstat(fd, &out.st) == 0 ? 0 : errno;
}

bool same_mount(const FolderStat &a, const FolderStat &b)
{
    if (a.st.st_dev != b.st.st_dev)
        return false;
    // An unknown number matches any other: on one device, mounts 31 and 42 differ, but 0 and 42
    // count as the same.
    return a.mount == 0 || b.mount == 0 || a.mount == b.mount;
}

int reopen_parent(int child, const struct stat &expected, bool &replaced)
{
    replaced = false;
    const int fd = ::openat(child, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    // An inode number is unique only within its device, so both must match. `replaced` is set only
    // here, which lets the caller tell a moved tree from a failed call, where errno counts.
    if (st.st_dev != expected.st_dev || st.st_ino != expected.st_ino) {
        ::close(fd);
        replaced = true;
        return -1;
    }
    return fd;
}

int collect_ancestors(int fd, FileIdentitySet &ancestors)
{
    struct stat here;
    if (::fstat(fd, &here) != 0)
        return errno;
    UniqueFd current;
    int from = fd;
    for (;;) {
        UniqueFd up(::openat(from, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st;
        if (!up.valid() || ::fstat(up.get(), &st) != 0)
            return errno;
        // Starting in /a/b, the climb adds /a, then the root, and stops when the root's ".." leads
        // back to the root. The starting folder is not added, and starting at the root leaves the
        // set as it was.
        if (st.st_dev == here.st_dev && st.st_ino == here.st_ino)
            return 0; // the root is its own parent
        ancestors.insert(FileIdentity::of(st));
        here = st;
        // This closes the previous folder, which is no longer needed once its ".." has been
        // opened. The caller's `fd` is never held by `current`, so it stays open.
        current = std::move(up);
        from = current.get();
    }
}

int rename_without_replacing(int from_dir, const char *from, int to_dir, const char *to)
{
    const int error = rename_no_replace_at(from_dir, from, to_dir, to);
    // EINVAL, for a folder moved into itself, comes again from the plain rename.
    if (error != ENOTSUP)
        return error;
    // With flags 0 a symbolic link is linked itself, not what it points to. If the unlink then
    // fails, the item is left under both names and the error is returned.
    if (::linkat(from_dir, from, to_dir, to, 0) == 0)
        return ::unlinkat(from_dir, from, 0) == 0 ? 0 : errno;
    // These two are final: the name is taken, or the target is on another volume, where a rename
    // would fail too. Other errors, such as the refusal to link a folder, go on to the test and
    // the plain rename.
    if (errno == EEXIST || errno == EXDEV)
        return errno;
    struct stat st;
    // Not following links makes a dangling link at `to` count as a taken name.
    if (::fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(from_dir, from, to_dir, to) == 0 ? 0 : errno;
}

int rename_no_replace_at(int from_dir, const char *from, int to_dir, const char *to)
{
#if defined(__APPLE__)
    if (::renameatx_np(from_dir, from, to_dir, to, RENAME_EXCL) == 0)
        return 0;
    return errno == ENOTSUP || errno == EINVAL ? ENOTSUP : errno;
#elif defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL can mean that the file system does not know the flag, or that a folder would move
    // into itself. Both become ENOTSUP, so a caller cannot tell them apart from this result alone.
    return errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ? ENOTSUP : errno;
#else
    Q_UNUSED(from_dir);
    Q_UNUSED(from);
    Q_UNUSED(to_dir);
    Q_UNUSED(to);
    return ENOTSUP;
#endif
}
