#include "views/droptransfer.h"

#include "fs/freename.h"
#include "fs/visibletext.h"
#include "views/fileoperation.h"
#include "views/fileoperationrunner.h"
#include "views/undostack.h"

FileOperationRunner *transfer_dropped_items(QWidget *parent, DropOperation operation, const QStringList &sources,
                                            const QString &destination)
{
    const bool move = operation == DropOperation::Move;
    FileOperation work;
    work.kind = move ? FileOperation::Kind::Move : FileOperation::Kind::Copy;
    work.sources = sources;
    work.destination = destination;
    work.names = FreeNameRule::Drop;
    work.progress_title = move ? QStringLiteral("Moving") : QStringLiteral("Copying");
    work.error_title = QStringLiteral("Error");
    work.error_text = [move](const QString &source, const FsResult &result) {
        // The runner shows this as plain text: names cannot inject markup.
        return QStringLiteral("Could not %1 %2:\n%3")
            .arg(move ? QStringLiteral("move") : QStringLiteral("copy"), visible_text(source), result.message());
    };
    FileOperationRunner *runner = FileOperationRunner::start(std::move(work), parent);
    UndoStack::record_when_finished(runner, move ? UndoKind::Move : UndoKind::Copy, parent);
    return runner;
}
