#pragma once

#include "figures.h"

#include <QByteArray>
#include <QStringList>

// Starting a program in a child process and taking its wall time, peak memory
// and output; and the child's side of a benchmark that runs itself as a child.

struct ChildOptions
{
    // "NAME=value" entries added to (or replacing those of) this process's environment.
    QStringList environment;
    // Empty: this process's working folder.
    QString working_folder;
    // Output not captured goes to /dev/null.
    bool capture_output = true;
    bool capture_errors = true;
    // The child is killed after this many seconds; 0 waits for ever.
    double timeout_seconds = 0;
};

struct ChildRun
{
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;      // -1 when it did not exit by itself
    int signal = 0;          // the signal that ended it, if one did
    double start_seconds = 0; // monotonic_seconds() just before the child was started
    double seconds = 0;      // wall time from start to end
    double cpu_seconds = 0;  // user and system time
    // The child's peak resident memory from the kernel (wait4). It includes the
    // private memory of this process at the moment of the fork, so the process
    // that starts children should stay small; a child of our own reports its
    // exact peak with report_to_parent.
    long peak_rss_kib = 0;
    QByteArray output;
    QByteArray errors;
    // What the child passed to report_to_parent; empty when nothing.
    Figures figures;

    bool ok() const { return started && !timed_out && exit_code == 0; }
    // One line on what went wrong, for a message.
    QString failure() const;
};

// Environment entries that give a child a home and XDG folders of its own under
// home (settings, caches and the Trash land there) on the given display platform.
QStringList home_environment(const QString &home, const QString &platform = QStringLiteral("offscreen"));

// Options for a child that shows a window offscreen with a home of its own.
ChildOptions window_child_options(const QString &home, double timeout_seconds = 600);

// Runs this benchmark again in its child `mode` with `arguments`, offscreen, with
// a home of its own made under home_parent and removed afterwards. Fills figures
// from the child's report; true when it ran and reported `needed` (a failure is
// told on standard error). A child still running after timeout_seconds fails.
bool run_self_in_child(const QString &mode, const QStringList &arguments, const QString &home_parent,
                       const QString &needed, Figures &figures, double timeout_seconds = 300);

// Runs command (the program, found on PATH, then its arguments) to its end.
ChildRun run_child(const QStringList &command, const ChildOptions &options = {});

// The clock of ChildRun::start_seconds, the same in every process of the
// machine: a child reports moments on it for the parent to measure from its start.
double monotonic_seconds();

// This program's own executable, to run it again as a child.
QString own_executable();

// This process's peak resident memory so far, in KiB, of its own image only.
long own_peak_rss_kib();

// In a child: prints figures on one line of standard output that run_child
// reads back into ChildRun::figures, adding "own_rss_kib" from own_peak_rss_kib.
void report_to_parent(Figures figures);
