/*
 * Turns a drop into a FileOperation that gives a taken name a free one by the Drop rule, starts it
 * on a FileOperationRunner and hands that runner to UndoStack as a move or a copy.
 */
#include "views/droptransfer.h"

#include "fs/freename.h"
#include "fs/visibletext.h"
#include "views/fileoperation.h"
#include "views/fileoperationrunner.h"
#include "views/undostack.h"

#include <QCoreApplication>

namespace {

// The context of the texts for translators.
struct DropTransfer
{
    Q_DECLARE_TR_FUNCTIONS(DropTransfer)
};

} // namespace

FileOperationRunner *transfer_dropped_items(QWidget *parent, DropOperation operation, const QStringList &sources,
                                            const QString &destination)
{
    const bool move = operation == DropOperation::Move;
    FileOperation work;
    work.kind = move ? FileOperation::Kind::Move : FileOperation::Kind::Copy;
    work.sources = sources;
    work.destination = destination;
    work.names = FreeNameRule::Drop;
    work.progress_title = move ? DropTransfer::tr("Moving") : DropTransfer::tr("Copying");
    work.error_title = DropTransfer::tr("Error");
    // The runner keeps this function and calls it long after the drop has returned, so it captures
    // `move` by value. Both texts go into one arg() call, so a "%2" inside a file name is not
    // filled in with the message.
    work.error_text = [move](const QString &source, const FsResult &result) {
        // The runner shows this as plain text: names cannot inject markup.
        return (move ? DropTransfer::tr("Could not move %1:\n%2") : DropTransfer::tr("Could not copy %1:\n%2"))
            .arg(visible_text(source), result.message());
    };
    FileOperationRunner *runner = FileOperationRunner::start(std::move(work), parent);
    UndoStack::record_when_finished(runner, move ? UndoKind::Move : UndoKind::Copy, parent);
    return runner;
}
