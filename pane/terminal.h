#pragma once

#include <QString>
#include <QStringList>

// The terminal program that "Open Terminal Here" starts in a folder: on macOS
// the Terminal application; elsewhere the desktop's choice, x-terminal-emulator
// where it is installed, else the program named by $TERMINAL.
struct TerminalCommand
{
    QString program;       // empty when there is none
    QStringList arguments; // before the folder is known
    bool folder_as_argument = false; // macOS's `open` takes the folder as its last argument
    QString missing_reason;          // why there is none, for the greyed item's tooltip
    bool found() const { return !program.isEmpty(); }
};

TerminalCommand find_terminal();

// Starts the terminal in `folder`, detached from this program; false when it
// could not be started.
bool start_terminal(const TerminalCommand &terminal, const QString &folder);
