/*
 * Hands copies, moves and removals to TreeCopier, MoveBatch and TreeRemover, and makes single
 * folders itself with mkdirat. copy_file and copy_folder look at the source's kind first and then
 * share copy_item. When a copy with a progress ends up somewhere other than its target, copy_item
 * removes it again, using the CopyRecord handed to the copier to tell its own entries from others.
 */
#include "fs/fileops.h"

#include "fs/copyrecord.h"
#include "fs/entrystamp.h"
#include "fs/movebatch.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/treecopier.h"
#include "fs/treeremover.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The paths' own problem, if any, before anything is touched.
FsResult check_paths(const QString &source, const QString &target)
{
    if (!path_is_unambiguous(source))
        return FsResult::failure(source, FsResult::Problem::AmbiguousName);
    if (!path_is_unambiguous(target))
        return FsResult::failure(target, FsResult::Problem::AmbiguousName);
    return FsResult();
}

// stat of a path of any length, links followed.
bool followed_stat(const QString &path, struct stat &st)
{
    QByteArray leaf;
    const int parent = open_parent(QFile::encodeName(path), leaf);
    const bool found = parent != -1 && ::fstatat(parent, leaf.constData(), &st, 0) == 0;
    close_parent(parent);
    return found;
}

} // namespace

FsResult copy_item(const QString &source, const QString &target, FsProgress *progress)
{
    const FsResult checked = check_paths(source, target);
    if (!checked.ok())
        return checked;
    TreeCopier::Options options;
    options.links = TreeCopier::Links::Follow;
    options.progress = progress;
    // Only a copy that can be cancelled needs to know what it made.
    CopyRecord made;
    if (progress)
        options.record = &made;
    options.keep_incomplete = true;
    QString built_at;
    FsResult result = TreeCopier(options).copy(source, target, &built_at);
    // Without a progress no record was handed over, so nothing could be recognised as this copy's
    // own and no removal is tried.
    if (built_at.isEmpty() || built_at == target || !progress)
        return result;
    // Cancelled, or its name was taken meanwhile: what the copy made under its
    // part name goes again. The source is untouched, so nothing is lost.
    QByteArray leaf;
    const QByteArray native = QFile::encodeName(built_at);
    const int parent = open_parent(native, leaf);
    EntryStamp st;
    // The name alone proves nothing: an entry at built_at that the record does not know is left
    // standing.
    const bool made_any = parent != -1 && stamp_at(parent, leaf.constData(), AT_SYMLINK_NOFOLLOW, st) == 0
        && made.was_made(st);
    close_parent(parent);
    if (made_any) {
        // Both lambdas borrow `made`, so it has to outlive the remover.
        TreeRemover::Guard guard{[&made](const EntryStamp &entry) { return made.was_made(entry); },
                                 [&made](const EntryStamp &entry) { made.note_name_removed(entry); }, true};
        const FsResult removed = TreeRemover(guard).remove(built_at);
        result.add(removed);
        // Names built_at in the result, so that the remains of the copy can be found.
        if (!removed.ok())
            result.set_move_state(FsResult::MoveState::CopyPartlyStays, source, built_at);
    }
    return result;
}

FsResult copy_file(const QString &source, const QString &target, FsProgress *progress)
{
    struct stat st;
    // A source that cannot be looked at passes this check and is left to copy_item. A link to a
    // folder is refused here, since the stat follows it.
    if (followed_stat(source, st) && S_ISDIR(st.st_mode))
        return FsResult::failure(source, EISDIR);
    return copy_item(source, target, progress);
}

FsResult copy_folder(const QString &source, const QString &target, FsProgress *progress)
{
    struct stat st;
    if (followed_stat(source, st) && !S_ISDIR(st.st_mode))
        return FsResult::failure(source, ENOTDIR);
    return copy_item(source, target, progress);
}

FsResult move_item(const QString &source, const QString &target, FsProgress *progress)
{
    MoveBatch batch(progress);
    batch.move(source, target);
    // Only one item was given to the batch, so the first result is the one for it.
    return batch.finish().constFirst();
}

FsResult create_folder(const QString &path)
{
    if (!path_is_unambiguous(path))
        return FsResult::failure(path, FsResult::Problem::AmbiguousName);
    QByteArray leaf;
    const QByteArray native = QFile::encodeName(path);
    const int parent = open_parent(native, leaf);
    int error = 0;
    // mkdirat fails with EEXIST on any taken name, even a dangling link, so nothing is replaced.
    // errno is saved before close_parent, which could overwrite it.
    if (parent == -1 || ::mkdirat(parent, leaf.constData(), 0777) != 0)
        error = errno;
    close_parent(parent);
    if (error == 0)
        return FsResult();
    const QString blamed = blame_target(path, error);
    return FsResult::failure(blamed, error);
}

FsResult remove_tree(const QString &path)
{
    if (!path_is_unambiguous(path))
        return FsResult::failure(path, FsResult::Problem::AmbiguousName);
    // No guard is passed: unlike the removal in copy_item, this one is not tied to a record.
    return TreeRemover().remove(path);
}
