#include "fs/treecopier.h"

#include "fs/copyrecord.h"
#include "fs/entryattributes.h"
#include "fs/entrycopier.h"
#include "fs/entrystamp.h"
#include "fs/fileidentity.h"
#include "fs/fsprogress.h"
#include "fs/metadatacalls.h"
#include "fs/partname.h"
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
#include <vector>

namespace {

// Folders deeper than this along the current path give their descriptors back;
// on the way up they are opened again through ".." and checked, never by path.
constexpr size_t open_depth = 64;

class CopyRun
{
public:
    CopyRun(const TreeCopier::Options &options, const QString &target_text)
        : m_options(options)
        , m_follow(options.links == TreeCopier::Links::Follow)
        , m_entries(options, m_result, target_text)
    {
    }

    FsResult run(const QString &source_text, const QString &target_text, QString *built_at)
    {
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
            build(source, target, source_dir, source_leaf, target_dir, target_leaf, target_text, built_at);
        }
        close_parent(source_dir);
        close_parent(target_dir);
        if (m_cancelled || m_entries.cancelled())
            m_result.set_cancelled();
        return m_result;
    }

private:
    // The item under a part name beside the target, then under its own name.
    void build(const QByteArray &source, const QByteArray &target, int source_dir, const QByteArray &source_leaf,
               int target_dir, const QByteArray &target_leaf, const QString &target_text, QString *built_at)
    {
        struct stat st;
        const int taken = ::fstatat(target_dir, target_leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST
            : errno == ENOENT                                                                         ? 0
                                                                                                      : errno;
        if (taken != 0) {
            int error = taken;
            const QString blamed = blame_target(target_text, error);
            m_result.add(blamed, error);
            return;
        }
        // The leaf is the whole path where the path is short: only its last component changes.
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray last = target.mid(slash + 1);
        QByteArray part_leaf;
        for (int attempt = 0;; ++attempt) {
            part_leaf = target_leaf.left(target_leaf.size() - last.size()) + part_name(last, attempt);
            if (::fstatat(target_dir, part_leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || attempt == 1000)
                break; // a leftover of an earlier run is never reused, nor removed
        }
        const QByteArray part = target.left(slash + 1) + part_leaf.mid(target_leaf.size() - last.size());
        m_entries.set_built_under(target, part);

        const CopyPlace s{source_dir, source_leaf.constData(), nullptr, &source};
        const CopyPlace t{target_dir, part_leaf.constData(), nullptr, &target, true};
        if (::fstatat(s.dir, s.name, &st, m_follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
            m_result.add(QFile::decodeName(source), errno);
        else if (S_ISDIR(st.st_mode))
            copy_tree(s, t, source, target);
        else
            m_entries.copy_other(s, t, st);

        if (::fstatat(target_dir, part_leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return; // nothing was made
        if (built_at)
            *built_at = QFile::decodeName(part);
        const bool complete = !m_cancelled && !m_entries.cancelled()
            && (m_options.keep_incomplete || m_result.content_whole());
        if (!complete)
            return;
        if (TreeCopier::before_final_rename())
            TreeCopier::before_final_rename()(target_text);
        if (const int error = rename_without_replacing(target_dir, part_leaf.constData(), target_dir,
                                                       target_leaf.constData())) {
            m_result.add(target_text, error);
            return;
        }
        if (built_at)
            *built_at = target_text;
        // The rename moved a file's change time, by which a move knows its copy again.
        EntryStamp made;
        if (m_options.record && !S_ISDIR(st.st_mode)
            && stamp_at(target_dir, target_leaf.constData(), AT_SYMLINK_NOFOLLOW, made) == 0)
            m_options.record->note_made(made);
    }

    struct Folder
    {
        QByteArray source;
        QByteArray target;
        UniqueFd source_fd;
        UniqueFd target_fd;
        struct stat st;        // the source folder when it was entered
        struct stat target_st; // the folder made for it
        bool via_link = false; // entered through a symbolic link in its parent
        EntryAttributes attributes; // the source's, given to the copy with its mode
        QByteArray subfolders; // names still to enter: a byte that is 1 for a link, the name, a zero
        qsizetype next = 0;
    };

    bool stopping()
    {
        if (!m_cancelled && (m_entries.cancelled() || (m_options.progress && m_options.progress->cancel_requested())))
            m_cancelled = true;
        return m_cancelled || m_aborted;
    }

    void copy_tree(const CopyPlace &s, const CopyPlace &t, const QByteArray &source, const QByteArray &target)
    {
        m_entries.begin(s);
        UniqueFd in(m_entries.open_source(s, O_DIRECTORY));
        EntryStamp stamp;
        if (!in.valid() || (errno = stamp_of(in.get(), stamp)) != 0) {
            m_entries.fail(s, errno);
            return;
        }
        const struct stat &st = stamp.st;
        // A link below that leads up here or higher would copy the tree forever.
        collect_ancestors(in.get(), m_above);
        struct stat target_st;
        UniqueFd out = make_folder(t, target_st);
        if (!out.valid())
            return;
        note_entered(stamp, out.get());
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
    UniqueFd make_folder(const CopyPlace &t, struct stat &made)
    {
        if (::mkdirat(t.dir, t.name, 0700) != 0) {
            m_entries.fail(t, errno);
            return UniqueFd();
        }
        UniqueFd fd(::openat(t.dir, t.name, folder_open_flags));
        if (!fd.valid() || ::fstat(fd.get(), &made) != 0) {
            m_entries.fail(t, errno);
            return UniqueFd();
        }
        m_made_folders.insert(FileIdentity::of(made));
        return fd;
    }

    void note_entered(const EntryStamp &source, int made_fd)
    {
        if (!m_options.record)
            return;
        m_options.record->note_copied(source);
        EntryStamp made;
        if (stamp_of(made_fd, made) == 0)
            m_options.record->note_made(made);
    }

    void enter(size_t parent_index, const char *name, bool via_link)
    {
        const Folder &parent = m_stack[parent_index];
        const CopyPlace s{parent.source_fd.get(), name, &parent.source};
        const CopyPlace t{parent.target_fd.get(), name, &parent.target};
        m_entries.begin(s);
        UniqueFd in(m_entries.open_source(s, O_DIRECTORY));
        EntryStamp stamp;
        if (!in.valid() || (errno = stamp_of(in.get(), stamp)) != 0) {
            m_entries.fail(s, errno);
            return;
        }
        const struct stat &st = stamp.st;
        const FileIdentity id = FileIdentity::of(st);
        if (m_made_folders.count(id)) {
            // The copy being made, inside its own source: left out. A link to it
            // is an entry of the source that the copy cannot hold.
            if (via_link)
                m_entries.note(s, FsResult::Problem::LinkCycle, ELOOP);
            return;
        }
        if (m_on_path.count(id) || m_above.count(id)) {
            m_entries.note(s, FsResult::Problem::LinkCycle, ELOOP);
            return;
        }
        struct stat target_st;
        UniqueFd out = make_folder(t, target_st);
        if (!out.valid())
            return;
        note_entered(stamp, out.get());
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
        f.attributes.read(f.source_fd.get());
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
            const CopyPlace s{f.source_fd.get(), name, &f.source};
            const CopyPlace t{f.target_fd.get(), name, &f.target};
            if (type == char(DT_DIR)) {
                add_subfolder(f, name, length, false);
                continue;
            }
            if (type == char(DT_REG)) {
                m_entries.copy_regular(s, t);
                continue;
            }
            struct stat entry_st;
            bool link = type == char(DT_LNK);
            if (type == char(DT_UNKNOWN)) {
                if (::fstatat(s.dir, name, &entry_st, AT_SYMLINK_NOFOLLOW) != 0) {
                    m_entries.fail(s, errno);
                    continue;
                }
                link = S_ISLNK(entry_st.st_mode);
            }
            if (link || type != char(DT_UNKNOWN)) {
                if (::fstatat(s.dir, name, &entry_st, m_follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
                    m_entries.fail(s, errno); // a dangling link among them
                    continue;
                }
            }
            if (S_ISDIR(entry_st.st_mode))
                add_subfolder(f, name, length, link);
            else
                m_entries.copy_other(s, t, entry_st);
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
        EntryAttributes::report(f.attributes.give(f.target_fd.get(), f.st, f.target_st, f.source_fd.get()), path, m_result);
        if (calls.set_times(f.target_fd.get(), times) != 0)
            m_result.add(path, FsResult::Problem::TimesNotKept, errno);
#ifndef __linux__
        if (m_options.durable && ::fsync(f.target_fd.get()) != 0)
            m_result.add(path, errno);
#endif
        m_entries.end();
    }

    const TreeCopier::Options m_options;
    const bool m_follow;
    bool m_cancelled = false;
    bool m_aborted = false;
    FsResult m_result;
    EntryCopier m_entries; // after the result, which it adds to
    std::vector<Folder> m_stack;   // the folders on the current path, the deepest last
    FileIdentitySet m_on_path;     // the source folders in m_stack
    FileIdentitySet m_above;       // the folders above the source
    FileIdentitySet m_made_folders; // every folder the copy made
};

} // namespace

TreeCopier::TreeCopier(const Options &options)
    : m_options(options)
{
}

FsResult TreeCopier::copy(const QString &source, const QString &target, QString *built_at) const
{
    if (built_at)
        built_at->clear();
    CopyRun run(m_options, target);
    return run.run(source, target, built_at);
}

std::function<void(const QString &target)> &TreeCopier::before_final_rename()
{
    static std::function<void(const QString &target)> hook;
    return hook;
}
