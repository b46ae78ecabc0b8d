/*
 * Undoes a finished operation item by item: take_back picks the way back by the operation's kind,
 * and each way first has check compare the entry found now with the recorded stamp. put_back and
 * remove_folder then work relative to the folder check opened, while rename_back and to_trash go
 * by path. The folder that items leave and the one they return to stay open between calls, so
 * neighbouring items share one open.
 */
#include "fs/undostep.h"

#include "fs/copyrecord.h"
#include "fs/fileidentity.h"
#include "fs/fileops.h"
#include "fs/fsprogress.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/rename.h"
#include "fs/trash.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Expects an absolute path: "/a/b" gives "/a", and "/a", with its slash at 0, gives "/".
QString folder_of(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

QString leaf_of(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Names in ASCII cannot read like another's; only others need the whole check.
bool unambiguous(const QString &path)
{
    // One character from 0x80 up, such as é (0xE9), sends the whole path to the full check;
    // "/tmp/a.txt" never gets there.
    for (const QChar c : path) {
        if (c.unicode() >= 0x80)
            return path_is_unambiguous(path);
    }
    return true;
}

} // namespace

int stamp_path(const QString &path, EntryStamp &out)
{
    QByteArray leaf;
    const int parent = open_parent(QFile::encodeName(path), leaf);
    if (parent == -1)
        return errno;
    const int error = stamp_at(parent, leaf.constData(), AT_SYMLINK_NOFOLLOW, out);
    close_parent(parent);
    return error;
}

Undoer::Undoer(UndoKind kind, FsProgress *progress)
    : m_kind(kind)
    , m_progress(progress)
{
}

bool Undoer::still_left(UndoKind kind, const EntryStamp &left, const EntryStamp &now)
{
    if (!(FileIdentity::of(left.st) == FileIdentity::of(now.st)))
        return false;
    // A record holding this one entry, so was_made answers for `left` alone.
    CopyRecord record;
    record.note_made(left);
    if (!record.was_made(now))
        return false;
    // A copy whose own entries came or went since is no longer only the copy.
    if (kind == UndoKind::Copy && S_ISDIR(now.st.st_mode))
        return same_time(left.ctime(), now.ctime());
    // A moved, trashed or new folder may have gained entries: it goes back whole, or is removed
    // only if empty.
    return true;
}

int Undoer::folder_fd(OpenFolder &open, const QString &path)
{
    // A failed open is remembered as well: later items of the same folder get the same error
    // without another try. The second condition covers a slot not used yet.
    if (open.path != path || (!open.fd.valid() && open.error == 0)) {
        open.path = path;
        // An ambiguous path is never opened and counts as EINVAL.
        open.fd.reset(unambiguous(path) ? open_folder_handle(QFile::encodeName(path)) : -1);
        open.error = open.fd.valid() ? 0 : unambiguous(path) ? errno : EINVAL;
    }
    return open.fd.valid() ? open.fd.get() : -1;
}

FsResult Undoer::take_back(const UndoItem &item)
{
    if (!unambiguous(item.now))
        return FsResult::failure(item.now, FsResult::Problem::AmbiguousName);
    switch (m_kind) {
    case UndoKind::Rename:
        return rename_back(item);
    case UndoKind::NewFolder:
        return remove_folder(item);
    case UndoKind::Copy:
        return to_trash(item);
    case UndoKind::Move:
    case UndoKind::Trash:
        return put_back(item);
    }
    return FsResult::failure(item.now, EINVAL);
}

// `dir` is borrowed from m_from: callers must not close it, and it holds only until an item from
// another folder is checked.
FsResult Undoer::check(const UndoItem &item, int &dir, QByteArray &leaf)
{
    dir = folder_fd(m_from, folder_of(item.now));
    // If "/a/b" is a file by now, "/a/b/c" is simply gone, hence ENOENT for ENOTDIR.
    if (dir < 0)
        return FsResult::failure(item.now, m_from.error == ENOTDIR ? ENOENT : m_from.error);
    leaf = QFile::encodeName(leaf_of(item.now));
    EntryStamp now;
    if (const int error = stamp_at(dir, leaf.constData(), AT_SYMLINK_NOFOLLOW, now))
        return FsResult::failure(item.now, error);
    if (!still_left(m_kind, item.left, now))
        return FsResult::failure(item.now, FsResult::Problem::ChangedDuringMove);
    return FsResult();
}

FsResult Undoer::rename_back(const UndoItem &item)
{
    int dir = -1;
    QByteArray leaf;
    const FsResult checked = check(item, dir, leaf);
    if (!checked.ok())
        return checked;
    // The editor's own rename, which also gives back a change of letter case.
    const RenameResult renamed = rename_item(item.now, leaf_of(item.before));
    if (renamed.ok())
        return FsResult();
    if (renamed.problem() == RenameResult::Problem::Exists)
        return FsResult::failure(item.before, EEXIST);
    // A refusal without an errno becomes EINVAL, so the failure still carries one.
    return FsResult::failure(item.now, renamed.error() != 0 ? renamed.error() : EINVAL);
}

FsResult Undoer::put_back(const UndoItem &item)
{
    int from_dir = -1;
    QByteArray from_leaf;
    const FsResult checked = check(item, from_dir, from_leaf);
    if (!checked.ok())
        return checked;
    // take_back has checked only `now`; this name is about to be created.
    if (!unambiguous(item.before))
        return FsResult::failure(item.before, FsResult::Problem::AmbiguousName);
    const QString to_folder = folder_of(item.before);
    const int to_dir = folder_fd(m_to, to_folder);
    // Reported at the folder, which tells a missing old folder from a missing item.
    if (to_dir < 0)
        return FsResult::failure(to_folder, m_to.error);
    const QByteArray to_leaf = QFile::encodeName(leaf_of(item.before));
    if (m_progress)
        m_progress->begin_entry(QFile::encodeName(item.now));
    int error = rename_without_replacing(from_dir, from_leaf.constData(), to_dir, to_leaf.constData());
    // For the Trash, EXDEV is not retried as a copy and ends as a failure at `now`.
    if (error == EXDEV && m_kind == UndoKind::Move) {
        // It came across volumes, and goes back the same way: copied whole, and
        // only what was copied is removed here.
        if (::faccessat(to_dir, ".", W_OK, 0) != 0)
            return FsResult::failure(to_folder, errno);
        FsResult moved = move_item(item.now, item.before, m_progress);
        // If nothing was moved, a taken old name is the more useful answer than move_item's error.
        // Cancelled or partly done moves keep their own result.
        if (!moved.ok() && !moved.cancelled() && moved.move_state() == FsResult::MoveState::None) {
            struct stat st;
            if (::fstatat(to_dir, to_leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                return FsResult::failure(item.before, EEXIST);
        }
        return moved;
    }
    // Systems may report a taken name as either error; ENOTEMPTY is kept for a new folder that
    // holds something.
    if (error == ENOTEMPTY)
        error = EEXIST;
    if (error != 0)
        return FsResult::failure(error == EEXIST ? item.before : item.now, error);
    if (m_progress)
        m_progress->end_entry();
    // The item is back: the Trash's record of it goes.
    if (m_kind == UndoKind::Trash && !item.info.isEmpty()) {
        // A record that cannot be removed does not fail the undo, as the item is already back.
        QByteArray info_leaf;
        const int info_dir = open_parent(QFile::encodeName(item.info), info_leaf);
        if (info_dir != -1)
            ::unlinkat(info_dir, info_leaf.constData(), 0);
        close_parent(info_dir);
    }
    return FsResult();
}

FsResult Undoer::to_trash(const UndoItem &item)
{
    int dir = -1;
    QByteArray leaf;
    const FsResult checked = check(item, dir, leaf);
    if (!checked.ok())
        return checked;
    if (m_progress)
        m_progress->begin_entry(QFile::encodeName(item.now));
    FsResult trashed = move_to_trash(item.now);
    // A failed item is begun but not ended, and its result is passed on unchanged.
    if (m_progress && trashed.ok())
        m_progress->end_entry();
    return trashed;
}

FsResult Undoer::remove_folder(const UndoItem &item)
{
    int dir = -1;
    QByteArray leaf;
    const FsResult checked = check(item, dir, leaf);
    if (!checked.ok())
        return checked;
    // check has matched the types, so the recorded mode speaks for the present entry too.
    if (!S_ISDIR(item.left.st.st_mode))
        return FsResult::failure(item.now, FsResult::Problem::ChangedDuringMove);
    // Only an empty folder can go, so nothing in it is ever lost.
    if (::unlinkat(dir, leaf.constData(), AT_REMOVEDIR) == 0)
        return FsResult();
    // POSIX lets rmdir report a folder with entries as either error; callers get one.
    const int error = errno == EEXIST ? ENOTEMPTY : errno;
    return FsResult::failure(item.now, error);
}
