#include "fs/fileops.h"

#include "fs/posixio.h"
#include "fs/treecopier.h"
#include "fs/treeremover.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of a new name and its last component, for the *at calls.
class Parent
{
public:
    explicit Parent(const QByteArray &path) : m_fd(open_parent(path, m_leaf)) {}
    ~Parent() { close_parent(m_fd); }
    Parent(const Parent &) = delete;
    Parent &operator=(const Parent &) = delete;

    bool valid() const { return m_fd != -1; }
    int fd() const { return m_fd; }
    const char *leaf() const { return m_leaf.constData(); }

private:
    QByteArray m_leaf;
    int m_fd;
};

// Renames without ever replacing the target. Returns 0 or errno.
int rename_no_replace(const Parent &from, const Parent &to)
{
#if defined(__APPLE__)
    return ::renameatx_np(from.fd(), from.leaf(), to.fd(), to.leaf(), RENAME_EXCL) == 0 ? 0 : errno;
#else
#ifdef RENAME_NOREPLACE
    if (::renameat2(from.fd(), from.leaf(), to.fd(), to.leaf(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL is also the answer for a folder moved into itself: the plain
    // rename below gives it again. Other errors are final.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
#endif
    // Without the flag: a hard link cannot replace anything; only folders, which
    // cannot be linked, are left to a test just before the rename.
    if (::linkat(from.fd(), from.leaf(), to.fd(), to.leaf(), 0) == 0)
        return ::unlinkat(from.fd(), from.leaf(), 0) == 0 ? 0 : errno;
    if (errno == EEXIST || errno == EXDEV)
        return errno;
    struct stat st;
    if (::fstatat(to.fd(), to.leaf(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(from.fd(), from.leaf(), to.fd(), to.leaf()) == 0 ? 0 : errno;
#endif
}

} // namespace

FsResult copy_item(const QString &source, const QString &target)
{
    return TreeCopier(TreeCopier::Links::Follow, false).copy(source, target);
}

FsResult copy_file(const QString &source, const QString &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(source).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return FsResult::failure(source, EISDIR);
    return copy_item(source, target);
}

FsResult copy_folder(const QString &source, const QString &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(source).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        return FsResult::failure(source, ENOTDIR);
    return copy_item(source, target);
}

FsResult move_item(const QString &source, const QString &target)
{
    const QByteArray from_path = QFile::encodeName(source);
    const QByteArray to_path = QFile::encodeName(target);
    {
        const Parent from(from_path);
        if (!from.valid())
            return FsResult::failure(source, errno);
        const Parent to(to_path);
        if (!to.valid())
            return FsResult::failure(target, errno);
        const int error = rename_no_replace(from, to);
        if (error == 0)
            return FsResult();
        if (error != EXDEV)
            return FsResult::failure(error == EEXIST || error == ENOTEMPTY ? target : source, error);
    }
    // Another volume. A source that cannot be removed afterwards would leave the
    // item in both places, so that is found out before anything is copied.
    {
        UniqueFd holder(open_containing_folder(from_path));
        if (!holder.valid() || ::faccessat(holder.get(), ".", W_OK, 0) != 0) {
            const int error = errno;
            const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
            return FsResult::failure(slash > 0 ? source.left(slash) : QStringLiteral("/"), error);
        }
    }
    const FsResult copied = TreeCopier(TreeCopier::Links::Keep, true).copy(source, target);
    if (!copied.ok())
        return copied;
    return TreeRemover().remove(source);
}

FsResult create_folder(const QString &path)
{
    const Parent parent(QFile::encodeName(path));
    if (!parent.valid() || ::mkdirat(parent.fd(), parent.leaf(), 0777) != 0)
        return FsResult::failure(path, errno);
    return FsResult();
}

FsResult remove_tree(const QString &path)
{
    return TreeRemover().remove(path);
}
