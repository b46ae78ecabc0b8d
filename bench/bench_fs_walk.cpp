// The search walk over a large tree (default /usr, hot cache) against
// `find DIR -iname '*PATTERN*'` in the same run, with fd-find beside them for
// reference. Usage: bench_fs_walk [folder] [pattern] [rounds]

#include "fs/searchwalk.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a program with its output thrown away; returns its run time, or a negative
// number when it could not be started or failed.
double time_program(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = seconds_since(start);
    // find exits 1 when some folder was unreadable; its time still counts.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? elapsed : -1.0;
}

struct WalkRun
{
    double seconds;
    long matches;
};

WalkRun time_walk(const QString &root, const QString &pattern)
{
    std::atomic<bool> running{true};
    long matches = 0;
    const Clock::time_point start = Clock::now();
    search_walk(root, pattern, running, [&matches](const QString &) { ++matches; });
    return {seconds_since(start), matches};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    const QString root = QString::fromLocal8Bit(argc > 1 ? argv[1] : "/usr");
    const QString pattern = QString::fromLocal8Bit(argc > 2 ? argv[2] : "conf");
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string root_arg = root.toStdString();
    const std::string find_pattern = "*" + pattern.toStdString() + "*";

    // Every entry below the root matches the empty pattern: that is the count.
    long entries = 0;
    {
        std::atomic<bool> running{true};
        search_walk(root, QString(), running, [&entries](const QString &) { ++entries; });
    }

    // Warm the cache for everyone, then alternate so that no one runs on a colder one.
    time_walk(root, pattern);
    time_program({"find", root_arg, "-iname", find_pattern});
    const bool have_fd = time_program({"fdfind", "-u", "-i", "-F", pattern.toStdString(), root_arg}) >= 0;

    std::vector<double> walk_times, find_times, fd_times;
    long matches = 0;
    for (int i = 0; i < rounds; ++i) {
        const WalkRun run = time_walk(root, pattern);
        walk_times.push_back(run.seconds);
        matches = run.matches;
        find_times.push_back(time_program({"find", root_arg, "-iname", find_pattern}));
        if (have_fd)
            fd_times.push_back(time_program({"fdfind", "-u", "-i", "-F", pattern.toStdString(), root_arg}));
    }

    const double walk = median(walk_times);
    const double find = median(find_times);
    std::printf("search walk of %s for \"%s\": %ld entries, %ld matches, median of %d rounds\n",
                root_arg.c_str(), pattern.toLocal8Bit().constData(), entries, matches, rounds);
    std::printf("  walk     %7.3f s  %10.0f entries/s\n", walk, entries / walk);
    if (find > 0)
        std::printf("  find     %7.3f s  %10.0f entries/s\n", find, entries / find);
    else
        std::printf("  find     failed to run\n");
    if (have_fd) {
        const double fd = median(fd_times);
        std::printf("  fdfind   %7.3f s  %10.0f entries/s  (multi-threaded, for reference)\n", fd, entries / fd);
    }
    if (find > 0)
        std::printf("  walk/find speed ratio: %.2f (goal: at least 1.50)\n", find / walk);
    return 0;
}
