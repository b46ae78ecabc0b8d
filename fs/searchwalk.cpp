#include "fs/searchwalk.h"

#include "fs/freename.h"
#include "fs/namematcher.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>
#include <QUtf8StringView>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Folders deeper than this along the current path give their descriptors back
// and get them again through "..", checked to be the same folder.
constexpr size_t open_depth = 64;

// A name kept from one folder's listing: every sub-folder (to enter it) and
// every match (to report it).
struct Kept
{
    qsizetype offset; // into the folder's name buffer
    bool folder_group; // tested among the sub-folders
    bool enter;        // a real folder, not a link to one
    bool match;
};

bool leads_to_folder(int dir, const char *name)
{
    struct stat st;
    return ::fstatat(dir, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// A name that is not valid UTF-8 reads like another name once decoded, so its
// path would lead to a different file.
bool readable_name(const char *name, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(name[i]) & 0x80)
            return QUtf8StringView(name, qsizetype(length)).isValidUtf8();
    }
    return true;
}

class Walk
{
public:
    Walk(const QString &pattern, const std::atomic<bool> &running, const SearchMatchInfoCallback &on_match,
         bool read_info)
        : m_matcher(pattern), m_running(running), m_on_match(on_match), m_read_info(read_info)
    {
    }

    void run(const QByteArray &start)
    {
        if (!m_running.load(std::memory_order_acquire))
            return;
        // The start may be reached through a link; folders below it never are.
        UniqueFd fd(open_path(start, O_RDONLY | O_DIRECTORY));
        if (!fd.valid())
            return;
        push(start, std::move(fd));
        while (!m_stack.empty()) {
            Folder &top = m_stack.back();
            if (top.next < top.subfolders.size()) {
                if (!m_running.load(std::memory_order_acquire))
                    return;
                const char *name = top.subfolders.constData() + top.next;
                const size_t length = std::strlen(name);
                top.next += qsizetype(length) + 1;
                UniqueFd sub(::openat(top.fd.get(), name, folder_open_flags));
                if (!sub.valid())
                    continue; // unreadable or gone: skipped
                QByteArray path = join_native(top.path, name, length);
                if (m_stack.size() >= open_depth && !give_back(m_stack[m_stack.size() - open_depth]))
                    return;
                push(std::move(path), std::move(sub));
                continue;
            }
            if (m_stack.size() > 1 && !take_back(m_stack[m_stack.size() - 2], top))
                return; // the tree was changed above: the walk cannot go on safely
            m_stack.pop_back();
        }
    }

private:
    struct Folder
    {
        QByteArray path;
        UniqueFd fd;
        struct stat st;        // noted when the descriptor is given back
        QByteArray subfolders; // names still to walk, each ending in a zero byte
        qsizetype next = 0;
    };

    bool give_back(Folder &far)
    {
        if (!far.fd.valid())
            return true; // given back already, for a sibling of this folder
        if (::fstat(far.fd.get(), &far.st) != 0)
            return false;
        far.fd.reset();
        return true;
    }

    bool take_back(Folder &parent, const Folder &child)
    {
        if (parent.fd.valid())
            return true;
        bool replaced = false;
        parent.fd.reset(reopen_parent(child.fd.get(), parent.st, replaced));
        return parent.fd.valid();
    }

    void push(QByteArray path, UniqueFd fd)
    {
        m_stack.emplace_back();
        Folder &f = m_stack.back();
        f.path = std::move(path);
        f.fd = std::move(fd);
        visit(f);
    }

    // Lists one folder, reports its matches and notes its sub-folders.
    void visit(Folder &f)
    {
        const int listing = ::dup(f.fd.get());
        DIR *dir = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!dir) {
            if (listing >= 0)
                ::close(listing);
            return;
        }
        m_names.clear();
        m_kept.clear();
        bool failed = false;
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                failed = errno != 0;
                break;
            }
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            // Names are tested here, as they are listed, and reported below in
            // their groups; a stop is heeded at both places.
            if (!m_running.load(std::memory_order_relaxed)) {
                ::closedir(dir);
                return;
            }
            const size_t length = std::strlen(name);
            if (!readable_name(name, length))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(f.fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
            }
            const bool match = m_matcher.matches(name, length);
            if (type == DT_DIR) {
                keep(name, length, true, true, match);
            } else if (match) {
                // Where a link goes decides only where its match is reported.
                keep(name, length, type == DT_LNK && leads_to_folder(f.fd.get(), name), false, true);
            }
        }
        ::closedir(dir);
        if (failed)
            return; // a listing that breaks off counts as unreadable

        QString folder_path; // built only once this folder has a match
        for (int group = 1; group >= 0; --group) {
            for (const Kept &k : m_kept) {
                if (k.folder_group != bool(group))
                    continue;
                if (!m_running.load(std::memory_order_acquire))
                    return;
                if (!k.match)
                    continue;
                if (folder_path.isNull())
                    folder_path = QFile::decodeName(f.path);
                const char *name = m_names.constData() + k.offset;
                m_on_match(join_path(folder_path, QFile::decodeName(name)),
                           m_read_info ? entry_info_at(f.fd.get(), name) : EntryInfo());
            }
        }
        for (const Kept &k : m_kept) {
            if (k.enter) {
                const char *name = m_names.constData() + k.offset;
                f.subfolders.append(name, qsizetype(std::strlen(name)) + 1);
            }
        }
    }

    void keep(const char *name, size_t length, bool folder_group, bool enter, bool match)
    {
        m_kept.push_back({m_names.size(), folder_group, enter, match});
        m_names.append(name, qsizetype(length) + 1); // with its terminating zero
    }

    NameMatcher m_matcher;
    const std::atomic<bool> &m_running;
    const SearchMatchInfoCallback &m_on_match;
    const bool m_read_info;
    std::vector<Folder> m_stack; // the folders on the current path, the deepest last
    QByteArray m_names;
    std::vector<Kept> m_kept;
};

} // namespace

namespace {

FsResult walk_from(const QString &start_path, const QString &pattern, const std::atomic<bool> &running,
                   const SearchMatchInfoCallback &on_match, bool read_info)
{
    if (!path_is_unambiguous(start_path))
        return FsResult::failure(start_path, FsResult::Problem::AmbiguousName);
    try {
        Walk walk(pattern, running, on_match, read_info);
        walk.run(QFile::encodeName(start_path));
    } catch (const std::bad_alloc &) {
        return FsResult::failure(start_path, ENOMEM);
    }
    return FsResult();
}

} // namespace

FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchCallback &on_match)
{
    return walk_from(start_path, pattern, running,
                     [&on_match](const QString &path, const EntryInfo &) { on_match(path); }, false);
}

FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchInfoCallback &on_match)
{
    return walk_from(start_path, pattern, running, on_match, true);
}
