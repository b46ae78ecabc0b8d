#include "fs/searchwalk.h"

#include "fs/freename.h"
#include "fs/namematcher.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>
#include <QUtf8StringView>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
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
    char type;         // as SearchFolderMatches::types has it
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
    // Reports each match to on_match, or each folder's matches to on_folder.
    // Goes on while both running and also_running (when given) are true.
    Walk(const QString &pattern, const std::atomic<bool> &running, const std::atomic<bool> *also_running,
         const SearchMatchCallback *on_match, const SearchFolderCallback *on_folder)
        : m_matcher(pattern), m_running(running), m_also_running(also_running), m_on_match(on_match),
          m_on_folder(on_folder)
    {
    }

    void run(const QByteArray &start)
    {
        if (!going())
            return;
        // The start may be reached through a link; folders below it never are.
        UniqueFd fd(open_path(start, O_RDONLY | O_DIRECTORY));
        if (!fd.valid())
            return;
        push(start, std::move(fd));
        while (!m_stack.empty()) {
            Folder &top = m_stack.back();
            if (top.next < top.subfolders.size()) {
                if (!going())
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
            if (!going()) {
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
                keep(name, length, true, true, match, 'd');
            } else if (match) {
                // Where a link goes decides only where its match is reported.
                const bool link = type == DT_LNK || type == DT_UNKNOWN;
                keep(name, length, type == DT_LNK && leads_to_folder(f.fd.get(), name), false, true,
                     link ? 'l' : 'f');
            }
        }
        ::closedir(dir);
        if (failed)
            return; // a listing that breaks off counts as unreadable

        QString folder_path; // built only once this folder has a match
        SearchFolderMatches matches;
        for (int group = 1; group >= 0; --group) {
            for (const Kept &k : m_kept) {
                if (k.folder_group != bool(group))
                    continue;
                if (!going())
                    return;
                if (!k.match)
                    continue;
                if (folder_path.isNull())
                    folder_path = QFile::decodeName(f.path);
                const char *name = m_names.constData() + k.offset;
                if (m_on_folder) {
                    matches.names.append(name, qsizetype(std::strlen(name)) + 1);
                    matches.types.append(k.type);
                } else
                    (*m_on_match)(join_path(folder_path, QFile::decodeName(name)));
            }
        }
        if (m_on_folder && !matches.names.isEmpty()) {
            matches.folder_path = folder_path;
            // Without a descriptor of its own, the receiver reads by path.
            matches.fd.reset(::fcntl(f.fd.get(), F_DUPFD_CLOEXEC, 0));
            (*m_on_folder)(std::move(matches));
        }
        for (const Kept &k : m_kept) {
            if (k.enter) {
                const char *name = m_names.constData() + k.offset;
                f.subfolders.append(name, qsizetype(std::strlen(name)) + 1);
            }
        }
    }

    bool going() const
    {
        return m_running.load(std::memory_order_acquire)
            && (!m_also_running || m_also_running->load(std::memory_order_acquire));
    }

    void keep(const char *name, size_t length, bool folder_group, bool enter, bool match, char type)
    {
        m_kept.push_back({m_names.size(), folder_group, enter, match, type});
        m_names.append(name, qsizetype(length) + 1); // with its terminating zero
    }

    NameMatcher m_matcher;
    const std::atomic<bool> &m_running;
    const std::atomic<bool> *m_also_running;
    const SearchMatchCallback *m_on_match;
    const SearchFolderCallback *m_on_folder;
    std::vector<Folder> m_stack; // the folders on the current path, the deepest last
    QByteArray m_names;
    std::vector<Kept> m_kept;
};

} // namespace

namespace {

template<typename Callback>
FsResult walk_from(const QString &start_path, const QString &pattern, const std::atomic<bool> &running,
                   const Callback &on_found, const std::atomic<bool> *also_running = nullptr)
{
    if (!path_is_unambiguous(start_path))
        return FsResult::failure(start_path, FsResult::Problem::AmbiguousName);
    try {
        const QByteArray start = QFile::encodeName(start_path);
        if constexpr (std::is_same_v<Callback, SearchMatchCallback>)
            Walk(pattern, running, also_running, &on_found, nullptr).run(start);
        else
            Walk(pattern, running, also_running, nullptr, &on_found).run(start);
    } catch (const std::bad_alloc &) {
        return FsResult::failure(start_path, ENOMEM);
    }
    return FsResult();
}

// Folders whose matches wait for their information, handed from the walk's
// thread to the reading one. A bounded few: each holds a descriptor open.
class FolderQueue
{
public:
    // Dropped once the reader has given up.
    void push(SearchFolderMatches &&matches)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_queue.size() < capacity || m_abandoned; });
        if (m_abandoned)
            return;
        m_queue.push_back(std::move(matches));
        m_changed.notify_all();
    }

    // False once the walk has ended and every folder is taken.
    bool pop(SearchFolderMatches &matches)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closed; });
        if (m_queue.empty())
            return false;
        matches = std::move(m_queue.front());
        m_queue.pop_front();
        m_changed.notify_all();
        return true;
    }

    void close()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_closed = true;
        m_changed.notify_all();
    }

    void abandon()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_abandoned = true;
        m_queue.clear();
        m_changed.notify_all();
    }

private:
    static constexpr size_t capacity = 64;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<SearchFolderMatches> m_queue;
    bool m_closed = false;
    bool m_abandoned = false;
};

// The folder's path and the name joined by one "/", in one allocation: a search
// makes one of these for every match, and nearly every name is ASCII.
QString match_path(const QString &folder, const char *name, qsizetype length)
{
    const bool ascii = std::all_of(name, name + length, [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    if (!ascii)
        return join_path(folder, QFile::decodeName(name));
    QString path;
    path.reserve(folder.size() + 1 + length);
    path += folder;
    if (!folder.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += QLatin1StringView(name, length);
    return path;
}

} // namespace

FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchCallback &on_match)
{
    return walk_from(start_path, pattern, running, on_match);
}

FsResult search_walk_folders(const QString &start_path, const QString &pattern,
                             const std::atomic<bool> &running, const SearchFolderCallback &on_folder)
{
    return walk_from(start_path, pattern, running, on_folder);
}

void report_folder_matches(const SearchFolderMatches &matches, const std::atomic<bool> &running,
                           const SearchMatchInfoCallback &on_match, SearchDetails details)
{
    const char *names = matches.names.constData();
    for (qsizetype at = 0, i = 0; at < matches.names.size(); ++i) {
        if (!running.load(std::memory_order_acquire))
            return;
        const char *name = names + at;
        const qsizetype length = qsizetype(std::strlen(name));
        at += length + 1;
        const QString path = match_path(matches.folder_path, name, length);
        const char type = i < matches.types.size() ? matches.types.at(i) : 'l';
        if (details == SearchDetails::Later && type != 'l') {
            // The listing told what it is; a link needs reading to know where it leads.
            EntryInfo kind;
            kind.exists = true;
            kind.is_folder = type == 'd';
            kind.details = false;
            on_match(path, kind);
            continue;
        }
        on_match(path, matches.fd.valid() ? entry_info_at(matches.fd.get(), name) : read_entry_info(path));
    }
}

FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchInfoCallback &on_match,
                     SearchDetails details)
{
    if (!path_is_unambiguous(start_path))
        return FsResult::failure(start_path, FsResult::Problem::AmbiguousName);
    // Reading each match's information costs nearly as much as the walk: a second
    // thread walks on while this one reads, in the walk's order. The walk also ends
    // when this thread gives up reading.
    std::atomic<bool> reading{true};
    FolderQueue queue;
    FsResult walked;
    const SearchFolderCallback hand_over = [&](SearchFolderMatches &&matches) { queue.push(std::move(matches)); };
    std::thread walker([&] {
        walked = walk_from(start_path, pattern, running, hand_over, &reading);
        queue.close();
    });
    bool out_of_memory = false;
    try {
        SearchFolderMatches matches;
        while (running.load(std::memory_order_acquire) && queue.pop(matches))
            report_folder_matches(matches, running, on_match, details);
    } catch (const std::bad_alloc &) {
        out_of_memory = true;
    }
    reading.store(false, std::memory_order_release);
    queue.abandon();
    walker.join();
    if (out_of_memory)
        return FsResult::failure(start_path, ENOMEM);
    return walked;
}
