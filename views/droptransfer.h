#pragma once

#include <QStringList>

class QWidget;

enum class DropOperation
{
    Move,
    Copy,
};

// Moves or copies each source into `destination` in turn, each onto the first
// free "{base}_{i}{ext}" name where its own is taken, and reports every item that
// fails in its own "Error" box, parented to `parent`, before going on with the next.
void transfer_dropped_items(QWidget *parent, DropOperation operation, const QStringList &sources,
                            const QString &destination);
