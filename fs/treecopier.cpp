#include "fs/treecopier.h"

#include "fs/contentcopy.h"
#include "fs/copyrecord.h"
#include "fs/fileidentity.h"
#include "fs/fsprogress.h"
#include "fs/metadatacalls.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#ifdef __APPLE__
#include <sys/clonefile.h>
#endif

namespace {

// Folders deeper than this along the current path give their descriptors back;
// on the way up they are opened again through ".." and checked, never by path.
constexpr size_t open_depth = 64;

// An entry named relative to an open folder. For messages, `folder` holds that
// folder's path; the top item has none and gives its whole path instead.
struct Place
{
    int dir;
    const char *name;
    const QByteArray *folder;
    const QByteArray *whole = nullptr;
    bool top_target = false; // the item's own target: a failure there may be its folder's

    QByteArray native() const { return folder ? join_native(*folder, name, std::strlen(name)) : *whole; }
    QString path() const { return QFile::decodeName(native()); }
};

// The bits a copy may keep: set-user-ID and set-group-ID only where the copy
// has the source's owner and group, as anything else would hand out rights.
mode_t kept_mode(const struct stat &source, const struct stat &made)
{
    mode_t mode = source.st_mode & 07777;
    if ((mode & (S_ISUID | S_ISGID)) && (made.st_uid != source.st_uid || made.st_gid != source.st_gid))
        mode &= ~mode_t(S_ISUID | S_ISGID);
    return mode;
}

class CopyRun
{
public:
    explicit CopyRun(const TreeCopier::Options &options)
        : m_options(options), m_follow(options.links == TreeCopier::Links::Follow), m_content(options.progress)
    {
    }

    FsResult run(const QString &source_text, const QString &target_text)
    {
        m_target_text = target_text;
        const QByteArray source = QFile::encodeName(source_text);
        const QByteArray target = QFile::encodeName(target_text);
        QByteArray source_leaf;
        QByteArray target_leaf;
        const int source_dir = open_parent(source, source_leaf);
        const int target_dir = open_parent(target, target_leaf);
        if (source_dir == -1) {
            m_result.add(source_text, errno);
        } else if (target_dir == -1) {
            int error = errno;
            const QString blamed = blame_target(target_text, error);
            m_result.add(blamed, error);
        } else {
            const Place s{source_dir, source_leaf.constData(), nullptr, &source};
            const Place t{target_dir, target_leaf.constData(), nullptr, &target, true};
            struct stat st;
            if (::fstatat(s.dir, s.name, &st, m_follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
                m_result.add(source_text, errno);
            else if (S_ISDIR(st.st_mode))
                copy_tree(s, t, source, target);
            else
                copy_other(s, t, st);
        }
        close_parent(source_dir);
        close_parent(target_dir);
        if (m_cancelled)
            m_result.set_cancelled();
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
        struct stat target_st; // the folder made for it
        bool via_link = false; // entered through a symbolic link in its parent
        QByteArray subfolders; // names still to enter: a byte that is 1 for a link, the name, a zero
        qsizetype next = 0;
    };

    bool stopping()
    {
        if (!m_cancelled && m_options.progress && m_options.progress->cancel_requested())
            m_cancelled = true;
        return m_cancelled || m_aborted;
    }

    void begin(const Place &s)
    {
        if (m_options.progress)
            m_options.progress->begin_entry(s.native());
    }

    void end()
    {
        if (m_options.progress)
            m_options.progress->end_entry();
    }

    void fail(const Place &place, int error)
    {
        if (place.top_target) {
            const QString blamed = blame_target(m_target_text, error);
            m_result.add(blamed, error);
            return;
        }
        m_result.add(place.path(), error);
    }

    void note(const Place &place, FsResult::Problem problem, int error)
    {
        m_result.add(place.path(), problem, error);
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
        begin(s);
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
        if (m_options.keep_hard_links && st.st_nlink > 1 && link_again(st, t))
            return;
        UniqueFd out;
        bool cloned = false;
#ifdef __APPLE__
        // A clone shares the blocks until either side changes: instant, and no space used.
        if (::fclonefileat(in.get(), t.dir, t.name, 0) == 0) {
            cloned = true;
            out.reset(::openat(t.dir, t.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            if (!out.valid()) {
                const int error = errno;
                ::unlinkat(t.dir, t.name, 0);
                fail(t, error);
                return;
            }
        } else if (errno == EEXIST) {
            fail(t, EEXIST);
            return;
        }
#endif
        if (!cloned) {
            out.reset(::openat(t.dir, t.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
            if (!out.valid()) {
                fail(t, errno);
                return;
            }
        }
        bool at_target = true;
        int error = 0;
        if (cloned) {
            if (m_options.progress)
                m_options.progress->add_bytes(st.st_size);
        } else {
            error = m_content.copy(in.get(), out.get(), st, at_target);
        }
        struct stat made = {};
        int mode_error = 0;
        int times_error = 0;
        if (error == 0) {
            at_target = true;
            if (::fstat(out.get(), &made) != 0) {
                error = errno;
            } else {
                const MetadataCalls &calls = metadata_calls();
                struct timespec times[2];
                file_times(st, times);
                if (calls.set_mode(out.get(), kept_mode(st, made)) != 0)
                    mode_error = errno;
                if (calls.set_times(out.get(), times) != 0)
                    times_error = errno;
#ifndef __linux__
                if (m_options.durable && ::fsync(out.get()) != 0)
                    error = errno;
#endif
                if (error == 0)
                    error = out.close_checked();
            }
        }
        if (error != 0) {
            // Half a file looks whole to whoever finds it: take it away again.
            out.reset();
            ::unlinkat(t.dir, t.name, 0);
            if (error == ECANCELED)
                m_cancelled = true;
            else
                fail(at_target ? t : s, error);
            return;
        }
        // The content is whole, so the file stays even where its metadata could not be set.
        if (mode_error)
            note(t, FsResult::Problem::PermissionsNotKept, mode_error);
        if (times_error)
            note(t, FsResult::Problem::TimesNotKept, times_error);
        if (m_options.record) {
            m_options.record->note_copied(st);
            m_options.record->note_made(made);
        }
        if (m_options.keep_hard_links && st.st_nlink > 1)
            m_hard_links.emplace(FileIdentity::of(st), t.native());
        end();
    }

    // Another name of a file already copied: one more name of its copy. False
    // when that cannot be done here and the file is to be copied instead.
    bool link_again(const struct stat &st, const Place &t)
    {
        const auto it = m_hard_links.find(FileIdentity::of(st));
        if (it == m_hard_links.end())
            return false;
        QByteArray leaf;
        const int dir = open_parent(it->second, leaf);
        if (dir == -1)
            return false;
        const int linked = ::linkat(dir, leaf.constData(), t.dir, t.name, 0);
        const int error = errno;
        close_parent(dir);
        if (linked != 0) {
            if (error != EEXIST)
                return false; // no hard links on this volume, or too many: copy
            fail(t, EEXIST);
            return true;
        }
        struct stat made;
        if (m_options.record) {
            m_options.record->note_copied(st);
            if (::fstatat(t.dir, t.name, &made, AT_SYMLINK_NOFOLLOW) == 0)
                m_options.record->note_made(made);
        }
        end();
        return true;
    }

    void copy_link(const Place &s, const Place &t, const struct stat &st)
    {
        begin(s);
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
        if (metadata_calls().set_times_at(t.dir, t.name, times, AT_SYMLINK_NOFOLLOW) != 0 && errno != EOPNOTSUPP)
            note(t, FsResult::Problem::TimesNotKept, errno);
        note_made_at(st, t);
        end();
    }

    // Pipes, sockets and devices are made anew: reading one could block or never end.
    void copy_special(const Place &s, const Place &t, const struct stat &st)
    {
        begin(s);
#ifdef __APPLE__
        const int made = S_ISFIFO(st.st_mode) ? ::mkfifo(t.native().constData(), 0600) : (errno = ENOTSUP, -1);
#else
        const int made = ::mknodat(t.dir, t.name, (st.st_mode & S_IFMT) | 0600, st.st_rdev);
#endif
        if (made != 0) {
            fail(t, errno);
            return;
        }
        struct stat now;
        if (::fstatat(t.dir, t.name, &now, AT_SYMLINK_NOFOLLOW) != 0) {
            fail(t, errno);
            return;
        }
        const MetadataCalls &calls = metadata_calls();
        struct timespec times[2];
        file_times(st, times);
        if (calls.set_mode_at(t.dir, t.name, kept_mode(st, now), 0) != 0)
            note(t, FsResult::Problem::PermissionsNotKept, errno);
        if (calls.set_times_at(t.dir, t.name, times, AT_SYMLINK_NOFOLLOW) != 0)
            note(t, FsResult::Problem::TimesNotKept, errno);
        note_made_at(st, t);
        end();
    }

    void note_made_at(const struct stat &source, const Place &t)
    {
        if (!m_options.record)
            return;
        m_options.record->note_copied(source);
        struct stat made;
        if (::fstatat(t.dir, t.name, &made, AT_SYMLINK_NOFOLLOW) == 0)
            m_options.record->note_made(made);
    }

    void copy_tree(const Place &s, const Place &t, const QByteArray &source, const QByteArray &target)
    {
        begin(s);
        UniqueFd in(open_source(s, O_DIRECTORY));
        struct stat st;
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            fail(s, errno);
            return;
        }
        // A link below that leads up here or higher would copy the tree forever.
        collect_ancestors(in.get(), m_above);
        struct stat target_st;
        UniqueFd out = make_folder(t, target_st);
        if (!out.valid())
            return;
        note_entered(st, target_st);
        push(source, target, std::move(in), std::move(out), st, target_st, false);
        while (!m_stack.empty()) {
            Folder &top = m_stack.back();
            if (!stopping() && top.next < top.subfolders.size()) {
                const bool via_link = top.subfolders.at(top.next) == 1;
                const char *name = top.subfolders.constData() + top.next + 1;
                top.next += qsizetype(std::strlen(name)) + 2;
                enter(m_stack.size() - 1, name, via_link);
                continue;
            }
            finish(top);
            if (m_stack.size() > 1)
                reopen_parent_of(top, m_stack[m_stack.size() - 2]);
            m_on_path.erase(FileIdentity::of(top.st));
            m_stack.pop_back();
        }
    }

    // Creates a folder that only its owner may use until its own bits are set.
    UniqueFd make_folder(const Place &t, struct stat &made)
    {
        if (::mkdirat(t.dir, t.name, 0700) != 0) {
            fail(t, errno);
            return UniqueFd();
        }
        UniqueFd fd(::openat(t.dir, t.name, folder_open_flags));
        if (!fd.valid() || ::fstat(fd.get(), &made) != 0) {
            fail(t, errno);
            return UniqueFd();
        }
        m_made_folders.insert(FileIdentity::of(made));
        return fd;
    }

    void note_entered(const struct stat &source, const struct stat &made)
    {
        if (!m_options.record)
            return;
        m_options.record->note_copied(source);
        m_options.record->note_made(made);
    }

    void enter(size_t parent_index, const char *name, bool via_link)
    {
        const Folder &parent = m_stack[parent_index];
        const Place s{parent.source_fd.get(), name, &parent.source};
        const Place t{parent.target_fd.get(), name, &parent.target};
        begin(s);
        UniqueFd in(open_source(s, O_DIRECTORY));
        struct stat st;
        if (!in.valid() || ::fstat(in.get(), &st) != 0) {
            fail(s, errno);
            return;
        }
        const FileIdentity id = FileIdentity::of(st);
        if (m_made_folders.count(id)) {
            // The copy being made, inside its own source: left out. A link to it
            // is an entry of the source that the copy cannot hold.
            if (via_link)
                note(s, FsResult::Problem::LinkCycle, ELOOP);
            return;
        }
        if (m_on_path.count(id) || m_above.count(id)) {
            note(s, FsResult::Problem::LinkCycle, ELOOP);
            return;
        }
        struct stat target_st;
        UniqueFd out = make_folder(t, target_st);
        if (!out.valid())
            return;
        note_entered(st, target_st);
        const size_t length = std::strlen(name);
        QByteArray source = join_native(parent.source, name, length);
        QByteArray target = join_native(parent.target, name, length);
        if (m_stack.size() >= open_depth) {
            const size_t far_index = m_stack.size() - open_depth;
            Folder &far = m_stack[far_index];
            far.target_fd.reset();
            // ".." of a folder reached through a link is not the folder that holds the link.
            if (!m_stack[far_index + 1].via_link)
                far.source_fd.reset();
        }
        push(std::move(source), std::move(target), std::move(in), std::move(out), st, target_st, via_link);
    }

    // Takes the folder's whole listing first, then copies its files and notes its sub-folders.
    void push(QByteArray source, QByteArray target, UniqueFd in, UniqueFd out, const struct stat &st,
              const struct stat &target_st, bool via_link)
    {
        m_stack.emplace_back();
        Folder &f = m_stack.back();
        f.source = std::move(source);
        f.target = std::move(target);
        f.source_fd = std::move(in);
        f.target_fd = std::move(out);
        f.st = st;
        f.target_st = target_st;
        f.via_link = via_link;
        m_on_path.insert(FileIdentity::of(st));

        QByteArray entries;
        if (const int error = list_folder(f.source_fd.get(), entries))
            m_result.add(QFile::decodeName(f.source), error);

        for (const char *p = entries.constData(), *end = p + entries.size(); p < end;) {
            const char type = *p++;
            const char *name = p;
            const size_t length = std::strlen(name);
            p += length + 1;
            if (stopping())
                break;
            const Place s{f.source_fd.get(), name, &f.source};
            const Place t{f.target_fd.get(), name, &f.target};
            if (type == char(DT_DIR)) {
                add_subfolder(f, name, length, false);
                continue;
            }
            if (type == char(DT_REG)) {
                copy_regular(s, t);
                continue;
            }
            struct stat entry_st;
            bool link = type == char(DT_LNK);
            if (type == char(DT_UNKNOWN)) {
                if (::fstatat(s.dir, name, &entry_st, AT_SYMLINK_NOFOLLOW) != 0) {
                    fail(s, errno);
                    continue;
                }
                link = S_ISLNK(entry_st.st_mode);
            }
            if (link || type != char(DT_UNKNOWN)) {
                if (::fstatat(s.dir, name, &entry_st, m_follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
                    fail(s, errno); // a dangling link among them
                    continue;
                }
            }
            if (S_ISDIR(entry_st.st_mode))
                add_subfolder(f, name, length, link);
            else
                copy_other(s, t, entry_st);
        }
    }

    static void add_subfolder(Folder &f, const char *name, size_t length, bool via_link)
    {
        f.subfolders.append(char(via_link ? 1 : 0));
        f.subfolders.append(name, qsizetype(length) + 1);
    }

    // The parent gave its descriptors back when the walk went deep: it is opened
    // again from the child, and must still be the folder it was.
    void reopen_parent_of(const Folder &child, Folder &parent)
    {
        if (m_aborted)
            return;
        bool replaced = false;
        if (!parent.source_fd.valid() && child.source_fd.valid()) {
            parent.source_fd.reset(reopen_parent(child.source_fd.get(), parent.st, replaced));
            if (!parent.source_fd.valid())
                return lose(parent.source, replaced);
        }
        if (!parent.target_fd.valid() && child.target_fd.valid()) {
            parent.target_fd.reset(reopen_parent(child.target_fd.get(), parent.target_st, replaced));
            if (!parent.target_fd.valid())
                return lose(parent.target, replaced);
        }
    }

    // A folder on the current path can no longer be reached safely: stop everything.
    void lose(const QByteArray &folder, bool replaced)
    {
        if (replaced)
            m_result.add(QFile::decodeName(folder), FsResult::Problem::Replaced);
        else
            m_result.add(QFile::decodeName(folder), errno);
        m_aborted = true;
    }

    // A folder's own metadata, set after its contents so that writing them does not undo it.
    void finish(Folder &f)
    {
        if (!f.target_fd.valid())
            return;
        const MetadataCalls &calls = metadata_calls();
        struct timespec times[2];
        file_times(f.st, times);
        const QString path = QFile::decodeName(f.target);
        if (calls.set_mode(f.target_fd.get(), kept_mode(f.st, f.target_st)) != 0)
            m_result.add(path, FsResult::Problem::PermissionsNotKept, errno);
        if (calls.set_times(f.target_fd.get(), times) != 0)
            m_result.add(path, FsResult::Problem::TimesNotKept, errno);
#ifndef __linux__
        if (m_options.durable && ::fsync(f.target_fd.get()) != 0)
            m_result.add(path, errno);
#endif
        end();
    }

    const TreeCopier::Options m_options;
    const bool m_follow;
    bool m_noatime = true;
    bool m_cancelled = false;
    bool m_aborted = false;
    QString m_target_text;
    FsResult m_result;
    ContentCopy m_content;
    std::vector<Folder> m_stack;   // the folders on the current path, the deepest last
    FileIdentitySet m_on_path;     // the source folders in m_stack
    FileIdentitySet m_above;       // the folders above the source
    FileIdentitySet m_made_folders; // every folder the copy made
    std::unordered_map<FileIdentity, QByteArray, FileIdentityHash> m_hard_links; // copied file -> its copy
};

} // namespace

TreeCopier::TreeCopier(const Options &options)
    : m_options(options)
{
}

FsResult TreeCopier::copy(const QString &source, const QString &target) const
{
    CopyRun run(m_options);
    return run.run(source, target);
}
