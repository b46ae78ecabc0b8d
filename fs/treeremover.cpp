#include "fs/treeremover.h"

#include "fs/fsprogress.h"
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

namespace {

// As in the copy: folders this far up the current path give back their
// descriptors, and get them again through ".." on the way up.
constexpr size_t open_depth = 64;

class RemoveRun
{
public:
    RemoveRun(const TreeRemover::Filter &only, FsProgress *progress) : m_only(only), m_progress(progress) {}

    FsResult run(const QByteArray &path)
    {
        QByteArray leaf;
        const int parent = open_parent(path, leaf);
        if (parent == -1) {
            m_result.add(QFile::decodeName(path), errno);
            return m_result;
        }
        struct stat st;
        if (::fstatat(parent, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            m_result.add(QFile::decodeName(path), errno);
        } else if (m_only && !m_only(st)) {
            m_result.add(QFile::decodeName(path), FsResult::Problem::ChangedDuringMove);
        } else if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(parent, leaf.constData(), 0) != 0)
                m_result.add(QFile::decodeName(path), errno);
            else
                removed();
        } else if (remove_below(parent, leaf.constData(), st, path)) {
            if (::unlinkat(parent, leaf.constData(), AT_REMOVEDIR) != 0)
                m_result.add(QFile::decodeName(path), errno);
            else
                removed();
        }
        close_parent(parent);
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
        if (m_only && !m_only(st.st)) {
            m_result.add(QFile::decodeName(path), FsResult::Problem::ChangedDuringMove);
            parent.failed = true;
            return;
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
        m_stack.pop_back();
        Folder &holder = m_stack.back();
        if (failed) {
            holder.failed = true;
        } else if (::unlinkat(holder.fd.get(), holder.entered, AT_REMOVEDIR) != 0) {
            m_result.add(join_native_to_path(holder.path, holder.entered), errno);
            holder.failed = true;
        } else {
            removed();
        }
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
            if (type == char(DT_UNKNOWN) || (m_only && !folder)) {
                struct stat entry;
                if (::fstatat(f.fd.get(), name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno != ENOENT) {
                        m_result.add(join_native_to_path(f.path, name), errno);
                        f.failed = true;
                    }
                    continue;
                }
                folder = S_ISDIR(entry.st_mode);
                if (!folder && m_only && !m_only(entry)) {
                    m_result.add(join_native_to_path(f.path, name), FsResult::Problem::ChangedDuringMove);
                    f.failed = true;
                    continue;
                }
            }
            if (folder) {
                f.subfolders.append(name, qsizetype(length) + 1);
            } else if (::unlinkat(f.fd.get(), name, 0) != 0) {
                m_result.add(join_native_to_path(f.path, name), errno);
                f.failed = true;
            } else {
                removed();
            }
        }
    }

    const TreeRemover::Filter &m_only;
    FsProgress *m_progress;
    FsResult m_result;
    std::vector<Folder> m_stack;
    bool m_aborted = false;
};

} // namespace

TreeRemover::TreeRemover(Filter only, FsProgress *progress)
    : m_only(std::move(only)), m_progress(progress)
{
}

FsResult TreeRemover::remove(const QString &path) const
{
    RemoveRun run(m_only, m_progress);
    return run.run(QFile::encodeName(path));
}
