#pragma once

#include <QStringList>

class QWidget;

// What the user chose for a drop.
enum class DropChoice
{
    Move,
    Copy,
    Cancel,
};

// Asks "File Operation": how to handle the sources dropped onto `destination`.
// Names and paths show as typed, never as markup. Escape and closing the box
// count as "No / Cancel"; Return takes "Move".
DropChoice ask_drop_choice(QWidget *parent, const QStringList &sources, const QString &destination);
