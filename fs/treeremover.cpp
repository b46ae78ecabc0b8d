#include "fs/treeremover.h"

#include "fs/fsprogress.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As in the copy: folders this far up the current path give back their
// descriptors, and get them again through ".." on the way up.
constexpr size_t open_depth = 64;

// A name in the entry's own folder that nothing else uses: the entry is held
// there between its last check and its removal.
QByteArray private_name()
{
    static std::atomic<unsigned> counter{0};
    return ".vantrel-removing-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(counter.fetch_add(1));
}

// A descriptor that tells an entry's change time after one of its names went,
// by the same calls on Linux and macOS: a file opened for reading (never
// blocking), a link as itself; only where neither serves, Linux's O_PATH.
// Devices and pipes are never opened for reading, which could act on them.
int open_to_stamp(int dir, const char *name, mode_t mode)
{
    int fd = -1;
    if (S_ISREG(mode)) {
        fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } else if (S_ISLNK(mode)) {
#ifdef O_SYMLINK
        fd = ::openat(dir, name, O_RDONLY | O_SYMLINK | O_CLOEXEC);
#endif
    }
#ifdef O_PATH
    // A file its owner may not read, a link, a device.
    if (fd < 0)
        fd = ::openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
#endif
    return fd;
}

// The entry renamed is the one that was checked: no other entry took its name
// in between. Its change time moved with the rename itself.
bool same_entry(const EntryStamp &checked, const EntryStamp &now)
{
    return checked.st.st_dev == now.st.st_dev && checked.st.st_ino == now.st.st_ino
        && (checked.st.st_mode & S_IFMT) == (now.st.st_mode & S_IFMT) && checked.st.st_size == now.st.st_size
        && same_time(checked.mtime(), now.mtime())
        && (!checked.has_birth || !now.has_birth || same_time(checked.birth, now.birth));
}

class RemoveRun
{
public:
    RemoveRun(const TreeRemover::Guard &guard, FsProgress *progress) : m_guard(guard), m_progress(progress) {}

    FsResult run(const QByteArray &path)
    {
        // The folder that really holds the item, whose private names are its own.
        qsizetype end = path.size();
        while (end > 1 && path.at(end - 1) == '/')
            --end;
        const QByteArray leaf = path.mid(path.lastIndexOf('/', end - 1) + 1, end - path.lastIndexOf('/', end - 1) - 1);
        UniqueFd holder(open_containing_folder(path));
        if (!holder.valid() || leaf.isEmpty()) {
            m_result.add(QFile::decodeName(path), holder.valid() ? EINVAL : errno);
            return m_result;
        }
        const int parent = holder.get();
        EntryStamp entry;
        if (const int error = stamp_at(parent, leaf.constData(), AT_SYMLINK_NOFOLLOW, entry)) {
            m_result.add(QFile::decodeName(path), error);
        } else if (guarded() && !m_guard.allows(entry)) {
            m_result.add(QFile::decodeName(path), FsResult::Problem::ChangedDuringMove);
        } else if (!S_ISDIR(entry.st.st_mode)) {
            if (remove_entry(parent, leaf.constData(), entry, path))
                removed();
        } else {
            // Between the check and the opening: remove_below must find the folder checked.
            if (guarded() && TreeRemover::checked_hook())
                TreeRemover::checked_hook()(QFile::decodeName(path));
            if (remove_below(parent, leaf.constData(), entry.st, path) && remove_folder(parent, leaf.constData(), entry.st, path))
                removed();
        }
        return m_result;
    }

private:
    struct Folder
    {
        QByteArray path;
        UniqueFd fd;
        FolderStat st;
        QByteArray subfolders; // names still to remove, each ending in a zero byte
        qsizetype next = 0;
        const char *entered = nullptr; // the sub-folder being removed, within `subfolders`
        bool failed = false;           // something below stays, so this folder cannot go
    };

    bool guarded() const { return bool(m_guard.allows); }

    // Takes `name` out of `dir` under a private name, which then holds `checked`
    // and nothing else. Returns the name, or an empty one after reporting why.
    // Where the volume cannot rename without replacing, the name is used as it is.
    QByteArray hold(int dir, const char *name, const EntryStamp &checked, const QByteArray &path)
    {
        QByteArray held;
        int error = EEXIST;
        for (int attempt = 0; error == EEXIST && attempt < 100; ++attempt) {
            held = private_name();
            error = rename_no_replace_at(dir, name, dir, held.constData());
        }
        if (error == ENOTSUP)
            return QByteArray(name);
        if (error != 0) {
            m_result.add(QFile::decodeName(path), error);
            return QByteArray();
        }
        EntryStamp now;
        if (stamp_at(dir, held.constData(), AT_SYMLINK_NOFOLLOW, now) == 0 && same_entry(checked, now))
            return held;
        // Another entry took the name after the check: it goes back, untouched.
        put_back(dir, held, name, path);
        m_result.add(QFile::decodeName(path), FsResult::Problem::ChangedDuringMove);
        return QByteArray();
    }

    void put_back(int dir, const QByteArray &held, const char *name, const QByteArray &path)
    {
        const int error = rename_no_replace_at(dir, held.constData(), dir, name);
        if (error == 0 || error == ENOTSUP)
            return;
        // The name was taken again meanwhile: the entry stays under the private name.
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray held_path = slash < 0 ? held : path.left(slash + 1) + held;
        m_result.add(QFile::decodeName(held_path), error);
    }

    // Removes an entry that is not a folder. True when it went.
    bool remove_entry(int dir, const char *name, const EntryStamp &checked, const QByteArray &path)
    {
        if (!guarded()) {
            if (::unlinkat(dir, name, 0) == 0)
                return true;
            m_result.add(QFile::decodeName(path), errno);
            return false;
        }
        if (TreeRemover::checked_hook())
            TreeRemover::checked_hook()(QFile::decodeName(path));
        const QByteArray held = hold(dir, name, checked, path);
        if (held.isEmpty())
            return false;
        // A file of several names changes for its other names when one goes.
        UniqueFd other_names;
        if (checked.st.st_nlink > 1 && m_guard.name_removed)
            other_names.reset(open_to_stamp(dir, held.constData(), checked.st.st_mode));
        if (::unlinkat(dir, held.constData(), 0) != 0) {
            const int error = errno;
            if (held != name)
                put_back(dir, held, name, path);
            m_result.add(QFile::decodeName(path), error);
            return false;
        }
        EntryStamp after;
        if (other_names.valid() && stamp_of(other_names.get(), after) == 0)
            m_guard.name_removed(after);
        return true;
    }

    // Removes an emptied folder, the one that was entered as `entered`.
    bool remove_folder(int dir, const char *name, const struct stat &entered, const QByteArray &path)
    {
        if (!guarded()) {
            if (::unlinkat(dir, name, AT_REMOVEDIR) == 0)
                return true;
            m_result.add(QFile::decodeName(path), errno);
            return false;
        }
        EntryStamp checked;
        checked.st = entered;
        if (const int error = stamp_at(dir, name, AT_SYMLINK_NOFOLLOW, checked)) {
            m_result.add(QFile::decodeName(path), error);
            return false;
        }
        if (checked.st.st_dev != entered.st_dev || checked.st.st_ino != entered.st_ino) {
            m_result.add(QFile::decodeName(path), FsResult::Problem::Replaced);
            return false;
        }
        const QByteArray held = hold(dir, name, checked, path);
        if (held.isEmpty())
            return false;
        if (::unlinkat(dir, held.constData(), AT_REMOVEDIR) != 0) {
            const int error = errno;
            if (held != name)
                put_back(dir, held, name, path);
            m_result.add(QFile::decodeName(path), error);
            return false;
        }
        return true;
    }

    // Empties the folder `name` in `parent`; true when nothing below it stays.
    bool remove_below(int parent, const char *name, const struct stat &seen, const QByteArray &path)
    {
        UniqueFd fd(::openat(parent, name, folder_open_flags));
        FolderStat st;
        if (!fd.valid() || folder_stat(fd.get(), st) != 0) {
            m_result.add(QFile::decodeName(path), errno);
            return false;
        }
        if (st.st.st_dev != seen.st_dev || st.st.st_ino != seen.st_ino) {
            m_result.add(QFile::decodeName(path), FsResult::Problem::Replaced);
            return false;
        }
        push(path, std::move(fd), st);
        while (!m_stack.empty()) {
            Folder &top = m_stack.back();
            if (!m_aborted && top.next < top.subfolders.size()) {
                const char *sub = top.subfolders.constData() + top.next;
                top.next += qsizetype(std::strlen(sub)) + 1;
                enter(top, sub);
                continue;
            }
            if (m_stack.size() == 1) {
                const bool whole = !top.failed && !m_aborted;
                m_stack.pop_back();
                return whole;
            }
            leave();
        }
        return false;
    }

    void enter(Folder &parent, const char *name)
    {
        const QByteArray path = join_native(parent.path, name, std::strlen(name));
        UniqueFd fd(::openat(parent.fd.get(), name, folder_open_flags));
        FolderStat st;
        if (!fd.valid() || folder_stat(fd.get(), st) != 0) {
            m_result.add(QFile::decodeName(path), errno);
            parent.failed = true;
            return;
        }
        if (!same_mount(st, parent.st)) {
            m_result.add(QFile::decodeName(path), FsResult::Problem::MountPoint);
            parent.failed = true;
            return;
        }
        if (guarded()) {
            EntryStamp stamp;
            if (const int error = stamp_of(fd.get(), stamp)) {
                m_result.add(QFile::decodeName(path), error);
                parent.failed = true;
                return;
            }
            if (!m_guard.allows(stamp)) {
                m_result.add(QFile::decodeName(path), FsResult::Problem::ChangedDuringMove);
                parent.failed = true;
                return;
            }
        }
        parent.entered = name;
        if (m_stack.size() >= open_depth)
            m_stack[m_stack.size() - open_depth].fd.reset();
        push(path, std::move(fd), st);
    }

    // Done with the deepest folder: it goes from its parent, unless something in it stays.
    void leave()
    {
        Folder &child = m_stack.back();
        Folder &parent = m_stack[m_stack.size() - 2];
        if (!m_aborted && !parent.fd.valid()) {
            bool replaced = false;
            parent.fd.reset(reopen_parent(child.fd.get(), parent.st.st, replaced));
            if (!parent.fd.valid()) {
                // Not the folder it was: nothing more is removed anywhere.
                if (replaced)
                    m_result.add(QFile::decodeName(parent.path), FsResult::Problem::Replaced);
                else
                    m_result.add(QFile::decodeName(parent.path), errno);
                m_aborted = true;
            }
        }
        const bool failed = child.failed || m_aborted;
        const struct stat child_st = child.st.st;
        const QByteArray child_path = child.path;
        m_stack.pop_back();
        Folder &holder = m_stack.back();
        if (failed)
            holder.failed = true;
        else if (!remove_folder(holder.fd.get(), holder.entered, child_st, child_path))
            holder.failed = true;
        else
            removed();
    }

    void removed()
    {
        if (m_progress)
            m_progress->end_entry();
    }

    // Removes the folder's other entries at once and notes its sub-folders.
    void push(QByteArray path, UniqueFd fd, const FolderStat &st)
    {
        if (m_progress)
            m_progress->begin_entry(path);
        m_stack.emplace_back();
        Folder &f = m_stack.back();
        f.path = std::move(path);
        f.fd = std::move(fd);
        f.st = st;
        constexpr mode_t owner_writes = S_IRUSR | S_IWUSR | S_IXUSR;
        if (guarded() && m_guard.own_folders && (st.st.st_mode & owner_writes) != owner_writes
            && ::fchmod(f.fd.get(), (st.st.st_mode & 07777) | owner_writes) != 0) {
            m_result.add(QFile::decodeName(f.path), errno);
            f.failed = true;
            return;
        }
        // Unlinking while listing could make the listing skip entries; list first.
        QByteArray entries;
        if (const int error = list_folder(f.fd.get(), entries)) {
            m_result.add(QFile::decodeName(f.path), error);
            f.failed = true;
        }
        for (const char *p = entries.constData(), *end = p + entries.size(); p < end;) {
            const char type = *p++;
            const char *name = p;
            const size_t length = std::strlen(name);
            p += length + 1;
            bool folder = type == char(DT_DIR);
            EntryStamp entry;
            if (type == char(DT_UNKNOWN) || (guarded() && !folder)) {
                if (const int error = stamp_at(f.fd.get(), name, AT_SYMLINK_NOFOLLOW, entry)) {
                    if (error != ENOENT) {
                        m_result.add(join_native_to_path(f.path, name), error);
                        f.failed = true;
                    }
                    continue;
                }
                folder = S_ISDIR(entry.st.st_mode);
                if (!folder && guarded() && !m_guard.allows(entry)) {
                    m_result.add(join_native_to_path(f.path, name), FsResult::Problem::ChangedDuringMove);
                    f.failed = true;
                    continue;
                }
            }
            if (folder) {
                f.subfolders.append(name, qsizetype(length) + 1);
            } else if (remove_entry(f.fd.get(), name, entry, join_native(f.path, name, length))) {
                removed();
            } else {
                f.failed = true;
            }
        }
    }

    const TreeRemover::Guard &m_guard;
    FsProgress *m_progress;
    FsResult m_result;
    std::vector<Folder> m_stack;
    bool m_aborted = false;
};

} // namespace

TreeRemover::TreeRemover(Guard guard, FsProgress *progress)
    : m_guard(std::move(guard)), m_progress(progress)
{
}

std::function<void(const QString &)> &TreeRemover::checked_hook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

FsResult TreeRemover::remove(const QString &path) const
{
    RemoveRun run(m_guard, m_progress);
    return run.run(QFile::encodeName(path));
}
