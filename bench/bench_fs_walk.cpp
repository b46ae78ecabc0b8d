// The search walk over a large tree (default /usr, hot cache) against
// `find DIR -iname '*PATTERN*'` in the same run, with fd-find beside them for
// reference. The walk runs in this process, as it does in the program; find and
// fdfind run as child processes, their output thrown away.
// Usage: bench_fs_walk [folder] [pattern] [rounds]

#include "fs/searchwalk.h"
#include "harness.h"

#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

long walk(const QString &root, const QString &pattern)
{
    std::atomic<bool> running{true};
    long matches = 0;
    search_walk(root, pattern, running, [&matches](const QString &) { ++matches; });
    return matches;
}

// A child that fails says so; find's exit code 1 only means some folder was unreadable.
bool timed_child(const QStringList &command, Figures &f)
{
    ChildOptions options;
    options.capture_output = false;
    const ChildRun run = run_child(command, options);
    f[QStringLiteral("time")] = run.seconds;
    const bool ok = run.started && !run.timed_out && (run.exit_code == 0 || run.exit_code == 1);
    if (!ok)
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(command.first()), qPrintable(run.failure()),
                     run.errors.constData());
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString root = QString::fromLocal8Bit(argc > 1 ? argv[1] : "/usr");
    const QString pattern = QString::fromLocal8Bit(argc > 2 ? argv[2] : "conf");
    const int round_count = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    const QString find_pattern = QLatin1Char('*') + pattern + QLatin1Char('*');

    // Every entry below the root matches the empty pattern: that is the count.
    const long entries = walk(root, QString());
    long matches = 0;

    Rounds rounds;
    rounds.add(QStringLiteral("find -iname"), [&](Figures &f) {
        return timed_child({QStringLiteral("find"), root, QStringLiteral("-iname"), find_pattern}, f);
    });
    rounds.add(QStringLiteral("search walk"), [&](Figures &f) {
        const auto start = std::chrono::steady_clock::now();
        matches = walk(root, pattern);
        f[QStringLiteral("time")] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return true;
    });
    if (!QStandardPaths::findExecutable(QStringLiteral("fdfind")).isEmpty()) {
        rounds.add(QStringLiteral("fdfind (threads, reference)"), [&](Figures &f) {
            return timed_child({QStringLiteral("fdfind"), QStringLiteral("-u"), QStringLiteral("-i"),
                                QStringLiteral("-F"), pattern, root}, f);
        });
    }
    const bool ok = rounds.run(round_count, 1);   // the warm-up round makes the cache hot for all

    std::printf("search walk of %s for \"%s\": %ld entries, %ld matches; %s\n", qPrintable(root),
                qPrintable(pattern), entries, matches, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, QStringLiteral("find -iname"));
    const Summary w = rounds.summary(QStringLiteral("search walk"), QStringLiteral("time"));
    const Summary f = rounds.summary(QStringLiteral("find -iname"), QStringLiteral("time"));
    if (w.count > 0 && f.count > 0)
        std::printf("walk speed against find by median: %.2f x (goal: at least 1.50)\n", f.median / w.median);
    return ok ? 0 : 1;
}
