/*
 * Keeps finished file operations as records and reverses the newest on request. Records come in
 * directly or from a runner's outcomes, and both ways end in push(). undo() removes the last
 * record and hands its items to a runner, whose worker takes them back one by one; when the runner
 * has finished, finish_undo() pairs the results with the items by position. It then renews stamps
 * in earlier records, announces what went back and lists in a box what did not. The helpers at the
 * top only build the texts for this.
 */
#include "views/undostack.h"

#include "fs/fileidentity.h"
#include "fs/visibletext.h"
#include "views/fileoperation.h"
#include "views/fileoperationrunner.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cerrno>
#include <memory>

namespace {

// How many of the items that stayed the box names one by one.
constexpr int listed_at_most = 10;

QString leaf_of(const QString &path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folder_of(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a". For "/a" the slash is at 0, and left(0) would be empty, so the root is
    // returned instead.
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

// A folder as the user reads it: the home folder as "~", invisible characters
// made visible.
QString shown_folder(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash is part of the test, so that with the home folder "/home/me" the path
    // "/home/me2/x" is not shortened.
    if (path.startsWith(home + QLatin1Char('/')))
        return visible_text(QLatin1Char('~') + path.mid(home.size()));
    return visible_text(path);
}

QString quoted_name(const QString &path)
{
    return QLatin1Char('\'') + visible_text(leaf_of(path)) + QLatin1Char('\'');
}

// The item's name as the user knew it before the operation.
QString item_name(UndoKind kind, const UndoItem &item)
{
    // The other kinds go by `now`: a copy recorded from a runner has no `before`, and a rename is
    // named as it stands at present.
    const bool has_old_name = kind == UndoKind::Move || kind == UndoKind::Trash;
    return quoted_name(has_old_name ? item.before : item.now);
}

// Where an item that cannot go back stays.
QString stays_in(UndoKind kind, const UndoItem &item)
{
    if (kind == UndoKind::Trash)
        return UndoStack::tr("the Trash");
    return shown_folder(folder_of(item.now));
}

// One line of the box: why the item stays where it is.
QString why_it_stays(UndoKind kind, const UndoItem &item, const FsResult &result)
{
    const QString name = item_name(kind, item);
    const QString where = stays_in(kind, item);
    // This check must come before constFirst() below, which needs a list that is not empty. Only
    // the first failure is explained.
    if (result.failures().isEmpty())
        return UndoStack::tr("%1 could not be taken back.").arg(name);
    const FsResult::Failure &failure = result.failures().constFirst();
    if (failure.problem == FsResult::Problem::ChangedDuringMove) {
        switch (kind) {
        case UndoKind::Copy:
            return UndoStack::tr("%1 was changed after it was copied: it stays in %2.").arg(name, where);
        case UndoKind::Move:
            return UndoStack::tr("%1 was changed after it was moved: it stays in %2.").arg(name, where);
        case UndoKind::Rename:
            return UndoStack::tr("%1 was changed after it was renamed: it keeps its name.").arg(name);
        case UndoKind::NewFolder:
            return UndoStack::tr("%1 is no longer the folder that was made: it stays in %2.").arg(name, where);
        case UndoKind::Trash:
            return UndoStack::tr("%1 was changed in the Trash: it stays there.").arg(name);
        }
    }
    if (failure.problem == FsResult::Problem::System) {
        // ENOENT alone does not tell what is missing, so the failing path decides: the item itself
        // here, the folder it should return to further down. An error that fits none of these
        // cases falls through to the general message at the end.
        if (failure.error == ENOENT && failure.path == item.now) {
            if (kind == UndoKind::Trash)
                return UndoStack::tr("%1 is no longer in the Trash: it cannot be put back.").arg(name);
            return UndoStack::tr("%1 is no longer in %2: there is nothing to take back.").arg(name, where);
        }
        if (failure.error == EEXIST && failure.path == item.before)
            return UndoStack::tr("%1 exists in %2 again: the item stays in %3, nothing was replaced.")
                .arg(quoted_name(item.before), shown_folder(folder_of(item.before)), where);
        if (failure.error == ENOTEMPTY && kind == UndoKind::NewFolder)
            return UndoStack::tr("%1 is no longer empty: it stays in %2.").arg(name, where);
        if (failure.error == ENOENT && failure.path == folder_of(item.before))
            return UndoStack::tr("%1 cannot go back: its folder %2 is gone. It stays in %3.")
                .arg(name, shown_folder(failure.path), where);
    }
    return UndoStack::tr("%1 could not be taken back: %2").arg(name, result.message());
}

// The status bar's line on what was taken back.
QString done_text(UndoKind kind, const QList<const UndoItem *> &done)
{
    // The texts below read done.first() unchecked, so `done` must hold at least one item;
    // finish_undo() calls this only then.
    const int count = int(done.size());
    switch (kind) {
    case UndoKind::Rename:
        return UndoStack::tr("Renamed %1 back to %2").arg(quoted_name(done.first()->now), quoted_name(done.first()->before));
    case UndoKind::NewFolder:
        return UndoStack::tr("Removed the new folder %1").arg(quoted_name(done.first()->now));
    case UndoKind::Copy:
        return count == 1 ? UndoStack::tr("Moved the copy %1 to the Trash").arg(quoted_name(done.first()->now))
                          : UndoStack::tr("Moved %n copies to the Trash", nullptr, count);
    case UndoKind::Trash:
        return count == 1 ? UndoStack::tr("Put %1 back from the Trash").arg(quoted_name(done.first()->before))
                          : UndoStack::tr("Put %n item(s) back from the Trash", nullptr, count);
    case UndoKind::Move:
        break;
    }
    // Items of one move can come from several folders. The text names the folder only if all of
    // them share it: items back in "/a" and "/b" give just the count.
    QSet<QString> folders;
    for (const UndoItem *item : done)
        folders.insert(folder_of(item->before));
    if (folders.size() == 1) {
        const QString folder = shown_folder(*folders.begin());
        return UndoStack::tr("Moved %n item(s) back to %1", nullptr, count).arg(folder);
    }
    return UndoStack::tr("Moved %n item(s) back", nullptr, count);
}

} // namespace

UndoStack::UndoStack(QWidget *window)
    : QObject(window)
{
}

UndoStack *UndoStack::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    // The constructor makes the stack a direct child of its window, so deeper children need not be
    // searched. A widget inside a dialog has that dialog as its window, not the main one.
    return widget->window()->findChild<UndoStack *>(QString(), Qt::FindDirectChildrenOnly);
}

void UndoStack::record(const QWidget *widget, UndoRecord record)
{
    if (UndoStack *stack = of(widget))
        stack->push(std::move(record));
}

void UndoStack::record_when_finished(FileOperationRunner *runner, UndoKind kind, const QWidget *widget)
{
    // Looked up now rather than at the end, so the widget need not outlive the operation. With the
    // stack as the connection's context, nothing is called once the stack is destroyed.
    UndoStack *stack = of(widget);
    if (!stack)
        return;
    connect(runner, &FileOperationRunner::finished, stack, [stack, runner, kind] {
        UndoRecord record;
        record.kind = kind;
        for (const FileOperationRunner::Outcome &outcome : runner->outcomes()) {
            // Items that did not arrive or have no `left` stamp cannot be taken back later. If
            // none remain, push() drops the empty record.
            if (!outcome.arrived || !outcome.has_left)
                continue;
            UndoItem item;
            item.now = outcome.target;
            // The source of a copy stays where it was, so there is no place to return to and
            // `before` stays empty.
            if (kind == UndoKind::Move || kind == UndoKind::Trash)
                item.before = outcome.source;
            item.info = outcome.trash_info;
            item.left = outcome.left;
            record.items.append(item);
        }
        stack->push(std::move(record));
    });
}

void UndoStack::push(UndoRecord record)
{
    if (record.items.isEmpty())
        return;
    m_records.append(std::move(record));
    // The newest record is at the back, where undo_text() and undo() look for it, so the oldest
    // goes from the front: the 51st push removes the first.
    while (m_records.size() > depth)
        m_records.removeFirst();
}

bool UndoStack::can_undo() const
{
    return !m_records.isEmpty();
}

int UndoStack::size() const
{
    return int(m_records.size());
}

QString UndoStack::undo_text() const
{
    if (m_records.isEmpty())
        return tr("Undo");
    const UndoRecord &last = m_records.constLast();
    const int count = int(last.items.size());
    switch (last.kind) {
    case UndoKind::Rename:
        return tr("Undo Rename");
    case UndoKind::NewFolder:
        return tr("Undo New Folder");
    case UndoKind::Trash:
        return tr("Undo Move to Trash");
    case UndoKind::Copy:
        return tr("Undo Copy of %n Item(s)", nullptr, count);
    case UndoKind::Move:
        break;
    }
    return tr("Undo Move of %n Item(s)", nullptr, count);
}

void UndoStack::undo(QWidget *parent)
{
    if (m_records.isEmpty())
        return;
    // Dropped once tried, whatever becomes of it.
    auto record = std::make_shared<const UndoRecord>(m_records.takeLast());
    // Starts out empty. The extra shared pointer lets the lambda below, whose own captures are
    // const, fill it on the first item and find it again on the next.
    auto undoer = std::make_shared<std::unique_ptr<Undoer>>();

    FileOperation operation;
    // Sources keep the order of the record's items: `act` uses its index to look up the item, and
    // finish_undo() relies on the same order.
    for (const UndoItem &item : record->items)
        operation.sources.append(item.now);
    operation.progress_title = tr("Undoing");
    operation.one_box = true;
    // Made on the worker's thread, where it keeps its folders open from one
    // item to the next.
    operation.act = [record, undoer](int index, QString &target, FsProgress *progress) {
        if (!*undoer)
            *undoer = std::make_unique<Undoer>(record->kind, progress);
        const UndoItem &item = record->items.at(index);
        target = item.before;
        return (*undoer)->take_back(item);
    };
    FileOperationRunner *runner = FileOperationRunner::start(std::move(operation), parent);
    // The operation outlasts this call and `parent` may be destroyed meanwhile; the QPointer then
    // turns null and the box opens without a parent.
    connect(runner, &FileOperationRunner::finished, this, [this, runner, record, parent = QPointer<QWidget>(parent)] {
        QList<FsResult> results;
        for (const FileOperationRunner::Outcome &outcome : runner->outcomes())
            results.append(outcome.result);
        finish_undo(*record, results, parent);
    });
}

void UndoStack::renew_earlier(const UndoItem &item)
{
    // Without a stamp from before the undone operation, nothing shows that the item was still as
    // an earlier one left it.
    if (!item.has_was)
        return;
    EntryStamp back;
    bool stamped = false;
    for (UndoRecord &earlier : m_records) {
        for (UndoItem &other : earlier.items) {
            // Say "/a/f" was moved to "/b/f" and then renamed to "/b/g". Undoing the rename brings
            // back "/b/f", which is the move's `now`, so the move's stamp is a candidate. If the
            // file no longer matched that stamp when it was renamed, the stamp stays as it is, and
            // the change still counts when the move is undone.
            if (other.now != item.before || !Undoer::still_left(earlier.kind, other.left, item.was))
                continue;
            // Taken at the first match and reused for later ones, since they all concern the same
            // path. If it fails, no record can be renewed.
            if (!stamped && stamp_path(item.before, back) != 0)
                return;
            stamped = true;
            // Another file may have taken the path by now. Its stamp must not be adopted, or a
            // later undo would act on the wrong file.
            if (FileIdentity::of(back.st) == FileIdentity::of(item.left.st))
                other.left = back;
        }
    }
}

void UndoStack::finish_undo(const UndoRecord &record, const QList<FsResult> &results, QWidget *parent)
{
    QList<const UndoItem *> done;
    QStringList stayed;
    for (qsizetype i = 0; i < results.size() && i < record.items.size(); ++i) {
        const FsResult &result = results.at(i);
        // A cancelled item lands in neither list: it is not announced as done, and the box does
        // not mention it.
        if (result.ok()) {
            done.append(&record.items.at(i));
            // Undoing these two kinds takes the item away instead of putting it back, so no
            // earlier record can match.
            if (record.kind != UndoKind::NewFolder && record.kind != UndoKind::Copy)
                renew_earlier(record.items.at(i));
        }
        else if (!result.cancelled())
            stayed.append(why_it_stays(record.kind, record.items.at(i), result));
    }
    if (!done.isEmpty())
        emit undone(done_text(record.kind, done));
    if (stayed.isEmpty())
        return;
    // With 12 items left, ten are listed and "2 more" follows; with 7 this is -3 and the last line
    // is omitted.
    const qsizetype more = stayed.size() - listed_at_most;
    QString text = tr("%n item(s) stay where they are:", nullptr, int(stayed.size()));
    for (qsizetype i = 0; i < stayed.size() && i < listed_at_most; ++i)
        text += QLatin1Char('\n') + stayed.at(i);
    if (more > 0)
        text += QLatin1Char('\n') + tr("… and %n more", nullptr, int(more));
    // Not waited for: the next operation in line may start meanwhile.
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Undo"), text, QMessageBox::Ok, parent);
    // The text holds file names, shown as they are, never read as markup.
    box->setTextFormat(Qt::PlainText);
    // open() returns at once, so the box has to outlive this function and deletes itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
