#pragma once

#include <QStringList>
#include <Qt>

class QWidget;

// What the user chose for a drop.
enum class DropChoice
{
    Move,
    Copy,
    Cancel,
};

// Asks "File Operation": how to handle the sources dropped onto `destination`.
// Only the actions that the drag's source allows are offered. Names and paths
// show as typed, never as markup. Escape and closing the box count as
// "No / Cancel"; Return takes "Move", or "Copy" where Move is not offered.
DropChoice ask_drop_choice(QWidget *parent, const QStringList &sources, const QString &destination,
                           Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction);
