/*
 * Starts a command with fork and exec, reads its output through pipes, then reaps it with wait4
 * for exit status, CPU time and peak memory. run_child gives the order: arguments and environment
 * are built, the pipes opened, the child forked, a third pipe asked whether exec worked, the
 * output drained, the child reaped and its output searched for figures. The other half runs inside
 * a child: report_to_parent writes one tagged line that parse_figures reads back, so both must
 * agree on the tag and the name=value form. run_self_in_child joins the halves by starting this
 * same executable again.
 */
#include "childprocess.h"

#include "fixturedir.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char figures_tag[] = "@vantrel-bench-figures";

using Clock = std::chrono::steady_clock;

// The environment for the child: ours, with the overrides replacing equal names.
std::vector<std::string> child_environment(const QStringList &overrides)
{
    std::vector<std::string> result;
    // An entry without '=' counts as all name: find gives npos and substr then takes the whole
    // string.
    auto name_of = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> added;
    for (const QString &entry : overrides)
        added.push_back(entry.toLocal8Bit().toStdString());
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        // With the override HOME=/x, an inherited HOME=/y is left out here and HOME=/x is appended
        // below, so the child sees one HOME.
        for (const std::string &a : added)
            replaced = replaced || name_of(a) == name_of(entry);
        if (!replaced)
            result.push_back(entry);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

// Builds the null-terminated array that execve takes. The pointers lead into the strings
// themselves, so the vector passed in must outlive the result and stay unchanged.
std::vector<char *> pointers(std::vector<std::string> &strings)
{
    std::vector<char *> result;
    for (std::string &s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

Figures parse_figures(const QByteArray &output)
{
    Figures figures;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith(figures_tag))
            continue;
        figures.clear();   // the last report counts
        // sizeof counts the tag's closing NUL, so mid skips the 22 characters of the tag and also
        // the space after it, and the first field starts at its name.
        for (const QByteArray &field : line.mid(sizeof figures_tag).split(' ')) {
            const int eq = field.indexOf('=');
            // A field with no '=' or with nothing before it is passed over.
            if (eq > 0)
                figures.insert(QString::fromLatin1(field.left(eq)), field.mid(eq + 1).toDouble());
        }
    }
    return figures;
}

// A pipe whose ends are closed in the child's program.
bool make_pipe(int fds[2])
{
#ifdef __linux__
    return ::pipe2(fds, O_CLOEXEC) == 0;
#else
    if (::pipe(fds) != 0)
        return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// Reads both pipes until the child closes them or the deadline passes, then
// closes them; false on timeout.
bool drain(int out_fd, int err_fd, QByteArray &out, QByteArray &err, double timeout_seconds,
           Clock::time_point start)
{
    // Both pipes are watched together: a child blocked on a full error pipe would never finish its
    // output if the pipes were read one after the other.
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    QByteArray *sinks[2] = {&out, &err};
    char buffer[65536];
    bool in_time = true;
    while (in_time && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
        int wait_ms = -1;
        if (timeout_seconds > 0) {
            const double left = timeout_seconds - std::chrono::duration<double>(Clock::now() - start).count();
            in_time = left > 0;
            // Rounded up, so that a rest below one millisecond does not become 0 and turn the loop
            // into a busy wait. With a limit of 2 s and 1.25 s gone, poll waits 751 ms.
            wait_ms = in_time ? int(left * 1000) + 1 : 0;
        }
        const int ready = in_time ? ::poll(fds, 2, wait_ms) : 0;
        if (ready < 0 && errno != EINTR)
            break;
        // Nothing to read, after an interruption or when the wait ran out: the loop's top works
        // out the remaining time afresh and ends the loop if none is left.
        if (ready <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            // A hang-up also sets revents, and read then returns 0 once the buffered data is used
            // up, so the last output is still collected.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll ignores negative descriptors, and the loop ends when both are -1.
                fds[i].fd = -1;
            }
        }
    }
    // Only a timeout or a failed poll leaves an end open here.
    for (pollfd &p : fds) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    return in_time;
}

} // namespace

QString ChildRun::failure() const
{
    if (!started)
        return QStringLiteral("could not be started");
    // Asked before the signal, because a child killed at its deadline also has SIGKILL recorded as
    // its signal.
    if (timed_out)
        return QStringLiteral("timed out after %1 s").arg(seconds, 0, 'f', 1);
    if (signal != 0)
        return QStringLiteral("ended by signal %1 (%2)").arg(signal).arg(QString::fromLocal8Bit(strsignal(signal)));
    if (exit_code != 0)
        return QStringLiteral("exited with %1").arg(exit_code);
    return QString();
}

ChildRun run_child(const QStringList &command, const ChildOptions &options)
{
    // Each early return hands back started == false, which failure() reports as "could not be
    // started".
    ChildRun run;
    if (command.isEmpty())
        return run;
    // execve does not search PATH, so a bare name is looked up here, on this process's PATH and
    // not on one set in options.environment. A relative name with a slash is resolved by execve
    // after the chdir, thus from working_folder.
    QString program = command.first();
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return run;

    // Everything the child needs is made before the fork: between fork and exec
    // only async-signal-safe calls are allowed.
    std::vector<std::string> args;
    args.push_back(QFile::encodeName(program).toStdString());
    for (int i = 1; i < command.size(); ++i)
        args.push_back(command[i].toLocal8Bit().toStdString());
    std::vector<std::string> env = child_environment(options.environment);
    std::vector<char *> argv = pointers(args);
    std::vector<char *> envp = pointers(env);
    const std::string folder = QFile::encodeName(options.working_folder).toStdString();

    // The write ends are close-on-exec, but the copies dup2 makes on 1 and 2 are not, so the new
    // program holds just those.
    int out_pipe[2] = {-1, -1};
    int err_pipe[2] = {-1, -1};
    int exec_pipe[2] = {-1, -1};   // stays empty unless exec fails
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd < 0 || !make_pipe(out_pipe) || !make_pipe(err_pipe) || !make_pipe(exec_pipe))
        return run;

    // fork rather than posix_spawn: a vfork-like start would give the child this
    // process's peak memory as its own in wait4.
    const Clock::time_point start = Clock::now();
    run.start_seconds = std::chrono::duration<double>(start.time_since_epoch()).count();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(null_fd, 0);
        ::dup2(options.capture_output ? out_pipe[1] : null_fd, 1);
        ::dup2(options.capture_errors ? err_pipe[1] : null_fd, 2);
        // A failed chdir writes nothing to exec_pipe, so it shows as a started child that exited
        // with 126.
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        const int error = errno;
        (void)!::write(exec_pipe[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ::close(exec_pipe[1]);
    ::close(null_fd);
    // A successful exec closes the child's write end, read returns 0 and this stays 0; a failed
    // one sends its errno. The parent's own write end has to be closed before, or this read would
    // never see the end of the pipe.
    int exec_error = 0;
    if (pid > 0) {
        while (::read(exec_pipe[0], &exec_error, sizeof exec_error) < 0 && errno == EINTR) {
        }
    }
    ::close(exec_pipe[0]);
    run.started = pid > 0 && exec_error == 0;
    if (pid < 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return run;
    }
    // A child whose exec failed comes through here too: its pipes are at their end already, and it
    // still has to be reaped below.
    if (!drain(out_pipe[0], err_pipe[0], run.output, run.errors, options.timeout_seconds, start)) {
        run.timed_out = true;
        ::kill(pid, SIGKILL);
    }
    // Waits for this pid alone, so other children are left to their own callers. It also collects
    // a child just killed, which would otherwise remain a zombie.
    int status = 0;
    rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Whole seconds and microseconds are summed apart: 1 s + 2 s and 600,000 + 500,000 µs give 4.1
    // s.
    run.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
                      + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#ifdef __APPLE__
    run.peak_rss_kib = usage.ru_maxrss / 1024;   // bytes there
#else
    run.peak_rss_kib = usage.ru_maxrss;
#endif
    if (WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    run.figures = parse_figures(run.output);
    return run;
}

double monotonic_seconds()
{
    // steady_clock is CLOCK_MONOTONIC, which all processes share.
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

QString own_executable()
{
#ifdef __linux__
    // The kernel's link gives the absolute path even if the program was started by a relative
    // name, and needs no application object.
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!self.isEmpty())
        return self;
#endif
    return QCoreApplication::applicationFilePath();   // needs the application object
}

long own_peak_rss_kib()
{
#ifdef __linux__
    // VmHWM is this image's own peak; getrusage would also count what the parent
    // had when it forked us.
    FILE *status = std::fopen("/proc/self/status", "r");
    if (status) {
        char line[256];
        // Stays -1 if no VmHWM line is found, which leads on to getrusage below.
        long kib = -1;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
                break;
        }
        std::fclose(status);
        if (kib >= 0)
            return kib;
    }
#endif
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
    return usage.ru_maxrss / 1024;
#else
    return usage.ru_maxrss;
#endif
}

void report_to_parent(Figures figures)
{
    // Replaces an entry of the same name that the caller may have put in.
    figures.insert(QStringLiteral("own_rss_kib"), double(own_peak_rss_kib()));
    std::string line = figures_tag;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        char value[64];
        // 17 significant digits bring a double back exactly. Names must hold neither a space nor
        // '=', which separate the fields when read.
        std::snprintf(value, sizeof value, "%.17g", it.value());
        line += ' ' + it.key().toStdString() + '=' + value;
    }
    // The tag is recognised only at the start of a line, so anything printed before must have
    // ended with a newline.
    line += '\n';
    std::fflush(stdout);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

QStringList home_environment(const QString &home, const QString &platform)
{
    // These replace the inherited values in child_environment, so the child does not see the
    // user's own folders through them.
    return {QStringLiteral("QT_QPA_PLATFORM=") + platform,
            QStringLiteral("HOME=") + home,
            QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
            QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
            QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
            QStringLiteral("XDG_RUNTIME_DIR=") + home};
}

ChildOptions window_child_options(const QString &home, double timeout_seconds)
{
    ChildOptions options;
    options.timeout_seconds = timeout_seconds;
    options.environment = home_environment(home);
    return options;
}

bool run_self_in_child(const QString &mode, const QStringList &arguments, const QString &home_parent,
                       const QString &needed, Figures &figures, double timeout_seconds)
{
    // Must live until run_child has returned: its destructor removes the home the child is using.
    FixtureDir home(QStringLiteral("child-home"), home_parent);
    const ChildRun run = run_child(QStringList{own_executable(), QStringLiteral("--child"), mode} + arguments,
                                   window_child_options(home.path(), timeout_seconds));
    // Set on failure too, so the caller's earlier figures are always overwritten.
    figures = run.figures;
    if (!run.ok())
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(mode), qPrintable(run.failure()), run.errors.constData());
    return run.ok() && figures.contains(needed);
}
