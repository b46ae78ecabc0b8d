#include "fs/searchwalk.h"

#include "fs/freename.h"
#include "fs/namematcher.h"
#include "fs/posixio.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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

class Walk
{
public:
    Walk(const QString &pattern, const std::atomic<bool> &running, const SearchMatchCallback &on_match)
        : m_matcher(pattern), m_running(running), m_on_match(on_match)
    {
    }

    void run(const QByteArray &start)
    {
        m_pending.push_back(start);
        while (!m_pending.empty()) {
            if (!m_running.load(std::memory_order_acquire))
                return;
            QByteArray folder = std::move(m_pending.back());
            m_pending.pop_back();
            visit(folder, m_first);
            m_first = false;
        }
    }

private:
    // Lists one folder, reports its matches and queues its sub-folders.
    void visit(const QByteArray &folder, bool is_start)
    {
        // The start may be reached through a link; folders below it never are.
        const int fd = open_path(folder, O_RDONLY | O_DIRECTORY | (is_start ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return;
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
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
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
            }
            const bool match = m_matcher.matches(name, length);
            if (type == DT_DIR) {
                keep(name, length, true, true, match);
            } else if (match) {
                // Where a link goes decides only where its match is reported.
                keep(name, length, type == DT_LNK && leads_to_folder(fd, name), false, true);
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
                    folder_path = QFile::decodeName(folder);
                m_on_match(join_path(folder_path, QFile::decodeName(m_names.constData() + k.offset)));
            }
        }
        // Pushed in reverse, so the first listed sub-folder is walked next.
        for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
            if (it->enter) {
                const char *name = m_names.constData() + it->offset;
                m_pending.push_back(join_native(folder, name, std::strlen(name)));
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
    const SearchMatchCallback &m_on_match;
    std::vector<QByteArray> m_pending; // folders still to walk; the last one next
    QByteArray m_names;
    std::vector<Kept> m_kept;
    bool m_first = true;
};

} // namespace

FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchCallback &on_match)
{
    try {
        Walk walk(pattern, running, on_match);
        walk.run(QFile::encodeName(start_path));
    } catch (const std::bad_alloc &) {
        return FsResult::failure(start_path, ENOMEM);
    }
    return FsResult();
}
