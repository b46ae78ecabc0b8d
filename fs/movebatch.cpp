#include "fs/movebatch.h"

#include "fs/copyrecord.h"
#include "fs/entrystamp.h"
#include "fs/fsprogress.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/treecopier.h"
#include "fs/treeremover.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of a name and its last component, for the *at calls.
class Parent
{
public:
    explicit Parent(const QByteArray &path) : m_fd(open_parent(path, m_leaf)) {}
    ~Parent() { close_parent(m_fd); }
    Parent(const Parent &) = delete;
    Parent &operator=(const Parent &) = delete;

    bool valid() const { return m_fd != -1; }
    int fd() const { return m_fd; }
    const char *leaf() const { return m_leaf.constData(); }

private:
    QByteArray m_leaf;
    int m_fd;
};

QString folder_of(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
}

// Removal that takes only what `record` says, each entry checked again just
// before it goes.
TreeRemover::Guard only(CopyRecord *record, bool (CopyRecord::*check)(const EntryStamp &) const)
{
    return {[record, check](const EntryStamp &entry) { return (record->*check)(entry); },
            [record](const EntryStamp &entry) { record->note_name_removed(entry); },
            check == &CopyRecord::was_made};
}

// Whether the last component, `name`, of a path whose folder is known to be
// unambiguous leaves the whole path so. A name in ASCII always does; only
// others need the whole check, which converts the path and may list the folder.
bool name_is_unambiguous(const QString &path, const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return path_is_unambiguous(path);
    }
    return true;
}

} // namespace

MoveBatch::MoveBatch(FsProgress *progress)
    : m_progress(progress)
{
}

MoveBatch::~MoveBatch() = default;

FsResult MoveBatch::move(const QString &source, const QString &target)
{
    std::unique_ptr<CopyRecord> record;
    FsResult result = rename_or_copy(source, target, record);
    return add(source, target, std::move(result), std::move(record));
}

FsResult MoveBatch::move_into(const QString &source, const QString &folder, const QString &name, FreeNameRule rule,
                              QString &target)
{
    std::unique_ptr<CopyRecord> record;
    FsResult result = rename_first(source, folder, name, rule, target, record);
    return add(source, target, std::move(result), std::move(record));
}

void MoveBatch::set_before_rename(std::function<void(const QString &target)> hook)
{
    m_before_rename = std::move(hook);
}

FsResult MoveBatch::add(const QString &source, const QString &target, FsResult result,
                        std::unique_ptr<CopyRecord> record)
{
    if (record)
        m_copied.push_back({m_results.size(), source, target, std::move(record)});
    m_results.append(result);
    return result;
}

int MoveBatch::folder_fd(OpenFolder &open, const QString &path)
{
    if (!open.fd.valid() || open.path != path) {
        open.fd.reset(open_folder_handle(QFile::encodeName(path)));
        open.path = path;
        open.unambiguous = path_is_unambiguous(path);
    }
    return open.unambiguous ? open.fd.get() : -1;
}

// The common case, an item renamed onto its own free name, costs one call, as
// a rename by hand does. Everything else (another volume, a folder into
// itself, a refusal) goes the long way, which finds and reports it as before.
FsResult MoveBatch::rename_first(const QString &source, const QString &folder, const QString &name,
                                 FreeNameRule rule, QString &target, std::unique_ptr<CopyRecord> &record)
{
    if (m_progress && m_progress->cancel_requested()) {
        FsResult cancelled;
        cancelled.set_cancelled();
        return cancelled;
    }
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const QString leaf = source.mid(slash + 1);
    const int from_dir = slash < 0 || leaf.isEmpty() ? -1 : folder_fd(m_from_folder, folder_of(source));
    const int to_dir = from_dir < 0 ? -1 : folder_fd(m_to_folder, folder);
    if (to_dir < 0 || !name_is_unambiguous(source, leaf)) {
        target = free_path(folder, name, rule);
        return rename_or_copy(source, target, record);
    }
    if (m_progress)
        m_progress->begin_entry(QFile::encodeName(source));
    const QByteArray from_leaf = QFile::encodeName(leaf);
    int attempt = 0;
    for (;;) {
        const QString candidate = free_name_candidate(name, rule, attempt);
        target = join_path(folder, candidate);
        if (!name_is_unambiguous(target, candidate))
            break;
        if (m_before_rename)
            m_before_rename(target);
        // Only the one-step rename: a failed one has changed nothing, so the
        // long way can start afresh. Where there is none, the long way looks
        // for a free name first, as it always did.
        const int error =
            rename_no_replace_at(from_dir, from_leaf.constData(), to_dir, QFile::encodeName(candidate).constData());
        if (error == 0) {
            if (m_progress)
                m_progress->end_entry();
            return FsResult();
        }
        if (error != EEXIST)
            break;
        attempt = free_attempt_at(to_dir, name, rule, attempt + 1);
    }
    // A refusal, another volume (where the rename says nothing about the name),
    // or no rename in one step.
    target = join_path(folder, free_name_candidate(name, rule, free_attempt_at(to_dir, name, rule, attempt)));
    return rename_or_copy(source, target, record);
}

FsResult MoveBatch::rename_or_copy(const QString &source, const QString &target, std::unique_ptr<CopyRecord> &record)
{
    if (m_progress && m_progress->cancel_requested()) {
        FsResult cancelled;
        cancelled.set_cancelled();
        return cancelled;
    }
    if (!path_is_unambiguous(source))
        return FsResult::failure(source, FsResult::Problem::AmbiguousName);
    if (!path_is_unambiguous(target))
        return FsResult::failure(target, FsResult::Problem::AmbiguousName);
    const QByteArray from_path = QFile::encodeName(source);
    const QByteArray to_path = QFile::encodeName(target);
    {
        const Parent from(from_path);
        struct stat st;
        if (!from.valid() || ::fstatat(from.fd(), from.leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return FsResult::failure(source, errno);
        // Refused before anything is touched: the removal after a copy would
        // otherwise take the copy, and all else below the source, with it.
        if (S_ISDIR(st.st_mode) && lies_within(target, source, st))
            return FsResult::failure(source, FsResult::Problem::IntoItself);
        const Parent to(to_path);
        if (!to.valid()) {
            int error = errno;
            const QString blamed = blame_target(target, error);
            return FsResult::failure(blamed, error);
        }
        if (m_progress)
            m_progress->begin_entry(from_path);
        int error = rename_without_replacing(from.fd(), from.leaf(), to.fd(), to.leaf());
        if (error == 0) {
            if (m_progress)
                m_progress->end_entry();
            return FsResult();
        }
        if (error == EEXIST || error == ENOTEMPTY)
            return FsResult::failure(target, error);
        if (error != EXDEV) {
            const QString blamed = blame_target(target, error);
            return FsResult::failure(blamed == target ? source : blamed, error);
        }
    }
    // Another volume. A source that cannot be removed afterwards would leave the
    // item in both places, so that is found out before anything is copied.
    {
        UniqueFd holder(open_containing_folder(from_path));
        if (!holder.valid() || ::faccessat(holder.get(), ".", W_OK, 0) != 0)
            return FsResult::failure(folder_of(source), errno);
    }
    auto made = std::make_unique<CopyRecord>();
    TreeCopier::Options options;
    options.links = TreeCopier::Links::Keep;
    options.durable = true;
    options.keep_hard_links = true;
    options.progress = m_progress;
    options.record = made.get();
    QString built_at;
    FsResult copied = TreeCopier(options).copy(source, target, &built_at);
    if (!copied.cancelled() && copied.content_whole()) {
        record = std::move(made);
        return copied;
    }
    // Undone: only what this move made goes, so a target that was there already
    // stays. Looked at relative to its folder, which works at any depth.
    const Parent to(QFile::encodeName(built_at));
    EntryStamp st;
    const bool made_any = !built_at.isEmpty() && to.valid()
        && stamp_at(to.fd(), to.leaf(), AT_SYMLINK_NOFOLLOW, st) == 0 && made->was_made(st);
    if (made_any) {
        const FsResult undone = TreeRemover(only(made.get(), &CopyRecord::was_made)).remove(built_at);
        copied.add(undone);
        copied.set_move_state(undone.ok() ? FsResult::MoveState::Undone : FsResult::MoveState::PartlyUndone,
                              source, undone.ok() ? target : built_at);
    }
    return copied;
}

QList<FsResult> MoveBatch::finish()
{
    flush_copies();
    remove_sources();
    m_copied.clear();
    return std::exchange(m_results, {});
}

// Once per file system for all copies on it (elsewhere than on Linux, every
// file was synced as it was made and each new entry's folder is left).
void MoveBatch::flush_copies()
{
    std::map<dev_t, int> flushed; // file system -> 0 or the flush's errno
    for (Copied &c : m_copied) {
        UniqueFd folder(open_containing_folder(QFile::encodeName(c.target)));
        struct stat st;
        int error = 0;
        if (!folder.valid() || ::fstat(folder.get(), &st) != 0) {
            error = errno;
        } else {
#ifdef __linux__
            const auto known = flushed.find(st.st_dev);
            if (known != flushed.end()) {
                error = known->second;
            } else {
                error = ::syncfs(folder.get()) == 0 ? 0 : errno;
                flushed.emplace(st.st_dev, error);
            }
#else
            error = ::fsync(folder.get()) == 0 ? 0 : errno;
#endif
        }
        if (error != 0) {
            // Not surely on the disk: the source stays as the one sure copy.
            FsResult &result = m_results[c.index];
            result.add(c.target, error);
            result.set_move_state(FsResult::MoveState::InBothPlaces, c.source, c.target);
            c.record.reset();
        }
    }
}

void MoveBatch::remove_sources()
{
    for (Copied &c : m_copied) {
        if (!c.record)
            continue;
        const FsResult removed = TreeRemover(only(c.record.get(), &CopyRecord::was_copied)).remove(c.source);
        if (!removed.ok()) {
            FsResult &result = m_results[c.index];
            result.add(removed);
            result.set_move_state(FsResult::MoveState::InBothPlaces, c.source, c.target);
        }
    }
}
