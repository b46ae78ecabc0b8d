/*
 * Finds a terminal program and starts it in a folder. find_terminal() returns either a program
 * with its arguments or a missing_reason, and start_terminal() refuses a command without a
 * program. The pane looks the terminal up afresh at each request and shows a message if the start
 * fails.
 */
#include "pane/terminal.h"

#include "fs/visibletext.h"
#include "pane/explorerpane.h"

#include <QMessageBox>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

TerminalCommand find_terminal()
{
    TerminalCommand terminal;
#ifdef Q_OS_MACOS
    terminal.program = QStringLiteral("/usr/bin/open");
    terminal.arguments = {QStringLiteral("-a"), QStringLiteral("Terminal")};
    terminal.folder_as_argument = true;
#else
    const QString alternative = QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
    if (!alternative.isEmpty()) {
        terminal.program = alternative;
        return terminal;
    }
    // $TERMINAL may carry options of its own ("kitty --single-instance").
    QStringList named = QProcess::splitCommand(
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("TERMINAL")));
    // The first word is the program and the rest stay as its arguments: "kitty --single-instance"
    // leaves "--single-instance" in named. An unset or empty variable gives an empty list, on
    // which takeFirst() must not be called.
    if (!named.isEmpty()) {
        const QString program = QStandardPaths::findExecutable(named.takeFirst());
        if (!program.isEmpty()) {
            terminal.program = program;
            terminal.arguments = named;
            return terminal;
        }
    }
    terminal.missing_reason = QCoreApplication::translate(
        "Terminal", "No terminal program was found: install one that provides x-terminal-emulator, "
                    "or name one in the TERMINAL environment variable.");
#endif
    return terminal;
}

bool start_terminal(const TerminalCommand &terminal, const QString &folder)
{
    if (!terminal.found())
        return false;
    QStringList arguments = terminal.arguments;
    if (terminal.folder_as_argument)
        arguments.append(folder);
    // The folder is also the working directory, which is how a terminal that doesn't get it as an
    // argument learns where to open.
    return QProcess::startDetached(terminal.program, arguments, folder);
}

void ExplorerPane::open_terminal_here()
{
    const TerminalCommand terminal = find_terminal();
    if (start_terminal(terminal, current_path))
        return;
    QMessageBox box(QMessageBox::Warning, tr("Open Terminal Failed"),
                    terminal.found() ? tr("Could not start %1.").arg(visible_text(terminal.program))
                                     : terminal.missing_reason,
                    QMessageBox::Ok, this);
    // Without this, a program name that looks like markup could be drawn as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
