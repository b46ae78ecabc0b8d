#include "fs/entrycopier.h"

#include "fs/copyrecord.h"
#include "fs/entryattributes.h"
#include "fs/fsprogress.h"
#include "fs/metadatacalls.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __APPLE__
#include <sys/clonefile.h>
#endif

QByteArray CopyPlace::native() const
{
    return folder ? join_native(*folder, name, std::strlen(name)) : *whole;
}

QString CopyPlace::path() const
{
    return QFile::decodeName(native());
}

EntryCopier::EntryCopier(const TreeCopier::Options &options, FsResult &result, const QString &target_text)
    : m_options(options)
    , m_follow(options.links == TreeCopier::Links::Follow)
    , m_target_text(target_text)
    , m_result(result)
    , m_content(options.progress)
{
}

bool EntryCopier::cancelled() const
{
    return m_cancelled;
}

void EntryCopier::set_built_under(const QByteArray &target, const QByteArray &part)
{
    m_target_native = target;
    m_part_native = part;
}

void EntryCopier::begin(const CopyPlace &s)
{
    if (m_options.progress)
        m_options.progress->begin_entry(s.native());
}

void EntryCopier::end()
{
    if (m_options.progress)
        m_options.progress->end_entry();
}

void EntryCopier::fail(const CopyPlace &place, int error)
{
    if (place.top_target) {
        const QString blamed = blame_target(m_target_text, error);
        m_result.add(blamed, error);
        return;
    }
    m_result.add(place.path(), error);
}

void EntryCopier::note(const CopyPlace &place, FsResult::Problem problem, int error)
{
    m_result.add(place.path(), problem, error);
}

int EntryCopier::open_source(const CopyPlace &s, int flags)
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
void EntryCopier::copy_other(const CopyPlace &s, const CopyPlace &t, const struct stat &st)
{
    if (S_ISREG(st.st_mode))
        copy_regular(s, t);
    else if (S_ISLNK(st.st_mode))
        copy_link(s, t, st);
    else
        copy_special(s, t, st);
}

void EntryCopier::copy_regular(const CopyPlace &s, const CopyPlace &t)
{
    begin(s);
    // Non-blocking, so that a pipe put in the file's place cannot hang the copy.
    UniqueFd in(open_source(s, O_NONBLOCK | O_NOCTTY));
    EntryStamp stamp;
    if (!in.valid()) {
        fail(s, errno);
        return;
    }
    if (const int error = stamp_of(in.get(), stamp)) {
        fail(s, error);
        return;
    }
    const struct stat &st = stamp.st;
    if (!S_ISREG(st.st_mode)) {
        in.reset();
        if (S_ISDIR(st.st_mode))
            fail(s, EISDIR);
        else
            copy_special(s, t, st);
        return;
    }
    if (m_options.keep_hard_links && st.st_nlink > 1 && link_again(stamp, t))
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
    EntryStamp made_stamp;
    EntryAttributes::Kept kept;
    int times_error = 0;
    if (error == 0) {
        at_target = true;
        if (::fstat(out.get(), &made) != 0) {
            error = errno;
        } else {
            const MetadataCalls &calls = metadata_calls();
            EntryAttributes attributes;
            attributes.read(in.get());
            kept = attributes.give(out.get(), st, made, in.get());
            struct timespec times[2];
            file_times(st, times);
            if (calls.set_times(out.get(), times) != 0)
                times_error = errno;
#ifndef __linux__
            if (m_options.durable && ::fsync(out.get()) != 0)
                error = errno;
#endif
            // As it stays: a later change of it is someone else's.
            if (error == 0 && m_options.record)
                error = stamp_of(out.get(), made_stamp);
            if (error == 0 && calls.close_file(out.release()) != 0 && errno != EINTR)
                error = errno;
        }
    }
    if (error != 0) {
        // Half a file looks whole to whoever finds it: take it away again.
        out.reset();
        ::unlinkat(t.dir, t.name, 0);
        if (error == ECANCELED)
            m_cancelled = true;
        else if (error == ContentCopy::source_shrank)
            note(s, FsResult::Problem::ShrankWhileCopied, 0);
        else
            fail(at_target ? t : s, error);
        return;
    }
    // The content is whole, so the file stays even where its metadata could not be set.
    EntryAttributes::report(kept, t.path(), m_result);
    if (times_error)
        note(t, FsResult::Problem::TimesNotKept, times_error);
    if (m_options.record) {
        m_options.record->note_copied(stamp);
        m_options.record->note_made(made_stamp);
    }
    if (m_options.keep_hard_links && st.st_nlink > 1)
        m_hard_links.emplace(FileIdentity::of(st), t.native());
    end();
}

// Another name of a file already copied: one more name of its copy. False
// when that cannot be done here and the file is to be copied instead.
bool EntryCopier::link_again(const EntryStamp &st, const CopyPlace &t)
{
    const auto it = m_hard_links.find(FileIdentity::of(st.st));
    if (it == m_hard_links.end())
        return false;
    // Paths below the target name it as it will be; the copy is still at its part name.
    QByteArray made = it->second;
    if (!m_target_native.isEmpty() && made.startsWith(QByteArray(m_target_native + '/')))
        made.replace(0, m_target_native.size(), m_part_native);
    QByteArray leaf;
    const int dir = open_parent(made, leaf);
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
    note_made_at(st, t);
    end();
    return true;
}

void EntryCopier::copy_link(const CopyPlace &s, const CopyPlace &t, const struct stat &st)
{
    begin(s);
    // Taken before the link is read: a link put in its place afterwards is not this one.
    const EntryStamp stamp = source_stamp(s, st);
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
    struct stat made;
    if (::fstatat(t.dir, t.name, &made, AT_SYMLINK_NOFOLLOW) == 0)
        EntryAttributes::report(EntryAttributes::give_at(t.dir, t.name, st, made), t.path(), m_result);
    struct timespec times[2];
    file_times(st, times);
    if (metadata_calls().set_times_at(t.dir, t.name, times, AT_SYMLINK_NOFOLLOW) != 0 && errno != EOPNOTSUPP)
        note(t, FsResult::Problem::TimesNotKept, errno);
    note_made_at(stamp, t);
    end();
}

// Pipes, sockets and devices are made anew: reading one could block or never end.
void EntryCopier::copy_special(const CopyPlace &s, const CopyPlace &t, const struct stat &st)
{
    begin(s);
    const EntryStamp stamp = source_stamp(s, st);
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
    EntryAttributes::report(EntryAttributes::give_at(t.dir, t.name, st, now), t.path(), m_result);
    struct timespec times[2];
    file_times(st, times);
    if (calls.set_times_at(t.dir, t.name, times, AT_SYMLINK_NOFOLLOW) != 0)
        note(t, FsResult::Problem::TimesNotKept, errno);
    note_made_at(stamp, t);
    end();
}

void EntryCopier::note_made_at(const EntryStamp &source, const CopyPlace &t)
{
    if (!m_options.record)
        return;
    m_options.record->note_copied(source);
    EntryStamp made;
    if (stamp_at(t.dir, t.name, AT_SYMLINK_NOFOLLOW, made) == 0)
        m_options.record->note_made(made);
}

// What a move notes of a source that is no regular file: taken again with the
// birth time, or stat's own answer where that cannot be had.
EntryStamp EntryCopier::source_stamp(const CopyPlace &s, const struct stat &st) const
{
    EntryStamp stamp;
    if (!m_options.record || stamp_at(s.dir, s.name, m_follow ? 0 : AT_SYMLINK_NOFOLLOW, stamp) != 0)
        stamp.st = st;
    return stamp;
}

