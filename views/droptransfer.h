#pragma once

#include <QStringList>

class FileOperationRunner;
class QWidget;

enum class DropOperation
{
    Move,
    Copy,
};

// Starts moving or copying each source into `destination` in turn on the
// long-operation runner, each onto the first free "{base}_{i}{ext}" name where
// its own is taken; every item that fails gets its own "Error" box, parented to
// `parent`, before the next one starts. The window goes on painting meanwhile.
FileOperationRunner *transfer_dropped_items(QWidget *parent, DropOperation operation, const QStringList &sources,
                                            const QString &destination);
