#include "fs/treeremover.h"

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

// As in the copy: folders this far up the current path give back their descriptors.
constexpr size_t open_depth = 64;

class RemoveRun
{
public:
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
        } else if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(parent, leaf.constData(), 0) != 0)
                m_result.add(QFile::decodeName(path), errno);
        } else {
            remove_tree(path);
            if (::unlinkat(parent, leaf.constData(), AT_REMOVEDIR) != 0 && !m_below_failed)
                m_result.add(QFile::decodeName(path), errno);
        }
        close_parent(parent);
        return m_result;
    }

private:
    struct Folder
    {
        QByteArray path;
        UniqueFd fd;
        QByteArray subfolders; // names still to remove, each ending in a zero byte
        qsizetype next = 0;
        bool failed = false;   // something below stays, so this folder cannot go
    };

    void remove_tree(const QByteArray &path)
    {
        UniqueFd fd(open_path(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        if (!fd.valid()) {
            m_result.add(QFile::decodeName(path), errno);
            m_below_failed = true;
            return;
        }
        push(path, std::move(fd));
        while (!m_stack.empty()) {
            Folder &top = m_stack.back();
            if (top.next < top.subfolders.size()) {
                const char *name = top.subfolders.constData() + top.next;
                top.next += qsizetype(std::strlen(name)) + 1;
                if (!top.fd.valid())
                    top.fd.reset(open_path(top.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
                if (!top.fd.valid()) {
                    m_result.add(QFile::decodeName(top.path), errno);
                    top.failed = true;
                    top.next = top.subfolders.size();
                    continue;
                }
                enter(top, name);
                continue;
            }
            const bool failed = top.failed;
            m_stack.pop_back();
            if (m_stack.empty()) {
                m_below_failed = failed;
                break;
            }
            Folder &parent = m_stack.back();
            const char *name = last_name_before(parent);
            if (!parent.fd.valid())
                parent.fd.reset(open_path(parent.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            if (failed) {
                parent.failed = true;
            } else if (!parent.fd.valid() || ::unlinkat(parent.fd.get(), name, AT_REMOVEDIR) != 0) {
                m_result.add(join_native_to_path(parent.path, name), errno);
                parent.failed = true;
            }
        }
    }

    static const char *last_name_before(const Folder &f)
    {
        // `next` has already moved past the name entered last; find it again.
        qsizetype start = f.next - 1; // the zero that ends it
        while (start > 0 && f.subfolders.at(start - 1) != 0)
            --start;
        return f.subfolders.constData() + start;
    }

    void enter(Folder &parent, const char *name)
    {
        UniqueFd fd(::openat(parent.fd.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            m_result.add(join_native_to_path(parent.path, name), errno);
            parent.failed = true;
            return;
        }
        QByteArray path = join_native(parent.path, name, std::strlen(name));
        if (m_stack.size() >= open_depth)
            m_stack[m_stack.size() - open_depth].fd.reset();
        push(std::move(path), std::move(fd));
    }

    // Removes the folder's other entries at once and notes its sub-folders.
    void push(QByteArray path, UniqueFd fd)
    {
        m_stack.emplace_back();
        Folder &f = m_stack.back();
        f.path = std::move(path);
        f.fd = std::move(fd);
        // Unlinking while listing could make the listing skip entries; list first.
        QByteArray entries;
        if (const int error = list_folder(f.fd.get(), entries)) {
            m_result.add(QFile::decodeName(f.path), error);
            f.failed = true;
        }
        for (const char *p = entries.constData(), *end = p + entries.size(); p < end;) {
            const char type = *p++;
            bool folder = type == char(DT_DIR);
            if (type == char(DT_UNKNOWN)) {
                struct stat st;
                folder = ::fstatat(f.fd.get(), p, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            const size_t length = std::strlen(p);
            if (folder) {
                f.subfolders.append(p, qsizetype(length) + 1);
            } else if (::unlinkat(f.fd.get(), p, 0) != 0) {
                m_result.add(join_native_to_path(f.path, p), errno);
                f.failed = true;
            }
            p += length + 1;
        }
    }

    FsResult m_result;
    std::vector<Folder> m_stack;
    bool m_below_failed = false;
};

} // namespace

FsResult TreeRemover::remove(const QString &path) const
{
    RemoveRun run;
    return run.run(QFile::encodeName(path));
}
