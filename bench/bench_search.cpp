// A recursive search in a pane over a generated tree of about 300,000 entries in
// which 100,000 names match (or another number of matches, in a tree of the same
// shape), each kind in a fresh process (offscreen) with a home
// of its own, the kinds shuffled in every round:
//   walk alone              - the file-system walk over the same tree, keeping every
//                             match's path, nothing else (the baseline)
//   Vantrel, Detailed view  - the real window: from the search being applied until
//                             the last match is a row of the results and the table
//                             is painted; meanwhile the longest stall of the event
//                             loop, and the latency of keystrokes typed into the
//                             search field every 50 ms while rows arrive
//   Vantrel, Matrix view    - the same in the icon matrix
//   Vantrel, stopping       - (from 100,000 matches on) once 30 % of the rows are
//                             in: an emptied field, then a new
//                             search, each timed from the search being applied
//                             until the running walk has ended and the pane shows
//                             the folder or the new search
//   Vantrel, no search      - the window at the tree's folder, for its memory
//   fd -u (reference)       - fdfind -u printing the same matches (threads, its own
//                             process: the time includes its start), when installed
// The keystrokes' own search is held back (their debounce timer stopped), so that
// the measured search runs to its end. The tree lives in a temporary folder
// (VANTREL_BENCH_DIR, else /var/tmp) and is removed afterwards.
// Usage: bench_search [rounds] [matches]
//   matches: a multiple of 10,000 (default 100,000), e.g. 10000, 100000 or 1000000
//   for the scaling table; the tree has three entries for each match.

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "fs/searchwalk.h"
#include "harness.h"
#include "windowsettle.h"
#include "pane/explorerpane.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char pattern[] = "match";
// Top folders of 10 x 30 leaf folders of 100 files each, every third file a match:
// 10,000 matches a top folder. 100,000 matches make 10 top folders, 300,000 files
// and 3,110 folders; other sizes keep that shape, with more or fewer top folders.
constexpr int default_matches = 100000;
constexpr int matches_per_top = 10000;
constexpr int mid_count = 10;
constexpr int leaf_count = 30;
constexpr int files_per_leaf = 100;

const char *const extensions[] = {".txt", ".pdf", ".jpg", ".dat", ".tar.gz", ".md", ".cpp", ""};

bool make_tree(const QString &root, int top_count, int &entries, int &matches)
{
    entries = 0;
    matches = 0;
    int file_number = 0;
    for (int t = 0; t < top_count; ++t) {
        for (int m = 0; m < mid_count; ++m) {
            for (int l = 0; l < leaf_count; ++l) {
                const QString leaf = root + QStringLiteral("/top%1/mid%2/leaf%3").arg(t).arg(m).arg(l);
                if (!QDir().mkpath(leaf))
                    return false;
                for (int f = 0; f < files_per_leaf; ++f, ++file_number) {
                    const bool match = file_number % 3 == 0;
                    const QString name = QStringLiteral("%1_%2%3")
                                             .arg(match ? QLatin1String(pattern) : QLatin1String("file"))
                                             .arg(file_number)
                                             .arg(QLatin1String(extensions[file_number % 8]));
                    const int fd = ::open(QFile::encodeName(leaf + QLatin1Char('/') + name).constData(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                    if (fd < 0 || ::close(fd) != 0)
                        return false;
                    ++entries;
                    matches += match ? 1 : 0;
                }
            }
        }
    }
    entries += top_count * (1 + mid_count * (1 + leaf_count));
    return true;
}

// The processor time so far of the calling thread, or of all threads of the process.
double cpu_seconds(clockid_t clock_id)
{
    timespec now{};
    ::clock_gettime(clock_id, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int run_walk(const QString &root, int expected)
{
    std::atomic<bool> running{true};
    QStringList found;
    QElapsedTimer clock;
    const double cpu_before = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    clock.start();
    search_walk(root, QLatin1String(pattern), running, [&found](const QString &path) { found.append(path); });
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_before;
    if (found.size() != expected) {
        std::fprintf(stderr, "the walk found %lld matches, not %d\n", qlonglong(found.size()), expected);
        return 1;
    }
    report_to_parent({{QStringLiteral("all_rows"), seconds}, {QStringLiteral("process_cpu"), cpu}});
    return 0;
}


// Runs the event loop until done() holds, checking after every event of the
// results model and at least every 10 ms; false after timeout_ms.
bool run_until(ExplorerPane *pane, const std::function<bool()> &done, int timeout_ms = 120000)
{
    QEventLoop loop;
    auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(pane->search_results_model, &QAbstractItemModel::rowsInserted, &loop, check);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    poll.start(10);
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void start_search(ExplorerPane *pane, const QString &text)
{
    pane->recursive_check->setChecked(true);
    {
        const QSignalBlocker blocker(pane->search_input);
        pane->search_input->setText(text);
    }
    pane->apply_search_filter();
}

int run_search(const QString &root, int expected, const QString &mode)
{
    Vantrel window;
    ExplorerPane *pane = window.pane_left;
    pane->set_view_mode(mode);
    pane->navigate(root);
    show_and_settle(&window);

    // A keystroke every 50 ms once rows arrive; each one's latency is the time
    // from posting it to the field's change.
    QElapsedTimer typed_at;
    double longest_key_ms = 0;
    int keys = 0;
    QObject::connect(pane->search_input, &QLineEdit::textChanged, pane, [&] {
        if (!typed_at.isValid())
            return;
        longest_key_ms = std::max(longest_key_ms, typed_at.nsecsElapsed() / 1e6);
        typed_at.invalidate();
        ++keys;
        pane->search_timer->stop();
    });
    QTimer typist;
    typist.setInterval(50);
    QObject::connect(&typist, &QTimer::timeout, pane, [&] {
        if (typed_at.isValid() || pane->search_results_model->rowCount() == 0)
            return;
        typed_at.start();
        QCoreApplication::postEvent(pane->search_input, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        QCoreApplication::postEvent(pane->search_input, new QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    });

    StallMeter stall;
    QElapsedTimer clock;
    double first_row = -1;
    QObject::connect(pane->search_results_model, &QAbstractItemModel::rowsInserted, pane, [&] {
        if (first_row < 0)
            first_row = clock.nsecsElapsed() / 1e9;
    });
    stall.start();
    typist.start();
    const double cpu_before = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    const double process_cpu_before = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
    clock.start();
    start_search(pane, QLatin1String(pattern));
    const bool complete = run_until(pane, [&] { return pane->search_results_model->rowCount() >= expected; });
    pane->active_view()->viewport()->repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double gui_cpu = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - cpu_before;
    const double process_cpu = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process_cpu_before;
    typist.stop();
    stall.stop();
    if (!complete || pane->search_results_model->rowCount() != expected) {
        std::fprintf(stderr, "%s: %d rows, not %d\n", qPrintable(mode), pane->search_results_model->rowCount(), expected);
        return 1;
    }
    if (!run_until(pane, [&] { return pane->search_feed->is_done(); }, 10000)) {
        std::fprintf(stderr, "%s: the search never ended\n", qPrintable(mode));
        return 1;
    }
    report_to_parent({{QStringLiteral("all_rows"), seconds},
                      {QStringLiteral("first_row"), first_row},
                      {QStringLiteral("gui_cpu"), gui_cpu},
                      {QStringLiteral("process_cpu"), process_cpu},
                      {QStringLiteral("stall_ms"), stall.longest_ms()},
                      {QStringLiteral("key_ms"), longest_key_ms},
                      {QStringLiteral("keys"), double(keys)}});
    return 0;
}

int run_stop(const QString &root, int expected)
{
    // Well before the end: 30,000 of 100,000 rows.
    const int stop_after_rows = expected / 10 * 3;
    Vantrel window;
    ExplorerPane *pane = window.pane_left;
    pane->set_view_mode(QStringLiteral("list"));
    pane->navigate(root);
    show_and_settle(&window);
    Figures f;
    for (const bool emptied : {true, false}) {
        start_search(pane, QLatin1String(pattern));
        if (!run_until(pane, [&] { return pane->search_results_model->rowCount() >= stop_after_rows; })
            || pane->search_feed->is_done()) {
            std::fprintf(stderr, "the search was not running at %d rows\n", stop_after_rows);
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        if (emptied) {
            {
                const QSignalBlocker blocker(pane->search_input);
                pane->search_input->clear();
            }
            pane->apply_search_filter();
        } else {
            start_search(pane, QStringLiteral("match_1"));
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        const bool right = emptied ? pane->search_worker == nullptr && pane->table->model() != pane->search_proxy
                                   : pane->search_results_model->rowCount() == 0 && pane->search_worker;
        if (!right) {
            std::fprintf(stderr, "the pane did not show what it should after the stop\n");
            return 1;
        }
        f[emptied ? QStringLiteral("emptied_ms") : QStringLiteral("new_search_ms")] = ms;
        pane->stop_search();
    }
    report_to_parent(f);
    return 0;
}

int run_idle(const QString &root)
{
    Vantrel window;
    window.pane_left->set_view_mode(QStringLiteral("list"));
    window.pane_left->navigate(root);
    show_and_settle(&window);
    report_to_parent({});
    return 0;
}

int run_child(const QString &kind, const QString &root, int expected)
{
    if (kind == QLatin1String("walk"))
        return run_walk(root, expected);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (kind == QLatin1String("table"))
        return run_search(root, expected, QStringLiteral("list"));
    if (kind == QLatin1String("matrix"))
        return run_search(root, expected, QStringLiteral("icons"));
    if (kind == QLatin1String("stop"))
        return run_stop(root, expected);
    return run_idle(root);
}

void print_goal(const char *what, double value, double goal, const char *unit)
{
    std::printf("  %-52s %8.1f %s   goal %s %.1f %s: %s\n", what, value, unit, "at most", goal, unit,
                value <= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        const QString kind = QString::fromLatin1(argv[2]);
        if (kind == QLatin1String("walk")) {
            QCoreApplication app(argc, argv);
            return run_child(kind, QFile::decodeName(argv[3]), std::atoi(argv[4]));
        }
        QApplication app(argc, argv);
        set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
        return run_child(kind, QFile::decodeName(argv[3]), std::atoi(argv[4]));
    }

    const int round_count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int wanted = argc > 2 ? std::atoi(argv[2]) : default_matches;
    if (wanted < matches_per_top || wanted % matches_per_top != 0) {
        std::fprintf(stderr, "usage: bench_search [rounds] [matches, a multiple of %d]\n", matches_per_top);
        return 2;
    }
    FixtureDir fixture(QStringLiteral("search"));
    const QString root = fixture.file_path(QStringLiteral("tree"));
    int entries = 0;
    int matches = 0;
    QElapsedTimer built;
    built.start();
    if (!fixture.is_valid() || !make_tree(root, wanted / matches_per_top, entries, matches)) {
        std::fprintf(stderr, "cannot build the tree under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }

    std::printf("tree of %d entries built in %.1f s\n", entries, built.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    Rounds rounds;
    const std::pair<const char *, const char *> kinds[] = {
        {"walk alone", "walk"},
        {"Vantrel, Detailed view", "table"},
        {"Vantrel, Matrix view", "matrix"},
        {"Vantrel, stopping", "stop"},
        {"Vantrel, no search", "idle"},
    };
    // A smaller search is over before 30 % of its rows are in: nothing to stop.
    const bool stops = matches >= default_matches;
    for (const auto &[label, kind] : kinds) {
        const QString mode = QString::fromLatin1(kind);
        if (mode == QLatin1String("stop") && !stops)
            continue;
        rounds.add(QString::fromLatin1(label), [&, mode](Figures &f) {
            return run_self_in_child(mode, {root, QString::number(matches)}, fixture.path(), QStringLiteral("own_rss_kib"), f);
        });
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("fdfind")).isEmpty()) {
        rounds.add(QStringLiteral("fd -u (reference)"), [&](Figures &f) {
            const ChildRun run = run_child({QStringLiteral("fdfind"), QStringLiteral("-u"), QStringLiteral("-i"),
                                            QString::fromLatin1(pattern), root});
            f[QStringLiteral("all_rows")] = run.seconds;
            f[QStringLiteral("own_rss_kib")] = double(run.peak_rss_kib);
            const int printed = int(run.output.count('\n'));
            if (run.exit_code != 0 || printed != matches) {
                std::fprintf(stderr, "fdfind printed %d matches, not %d: %s\n", printed, matches,
                             qPrintable(run.failure()));
                return false;
            }
            return true;
        });
    }
    const bool ok = rounds.run(round_count, 1);

    const QString walk = QStringLiteral("walk alone");
    const QString table = QStringLiteral("Vantrel, Detailed view");
    const QString matrix = QStringLiteral("Vantrel, Matrix view");
    const QString stopping = QStringLiteral("Vantrel, stopping");
    std::printf("recursive search for \"%s\" over %d entries, %d matches; %s\n", pattern, entries, matches,
                qPrintable(rounds.description()));
    rounds.print({QStringLiteral("all_rows"), QStringLiteral("until the last match is a row (s)")}, walk);
    rounds.print({QStringLiteral("first_row"), QStringLiteral("until the first row (ms)"), 1000, 1}, table);
    rounds.print({QStringLiteral("gui_cpu"), QStringLiteral("processor time of the window's thread until the last row (s)")}, table);
    rounds.print({QStringLiteral("process_cpu"), QStringLiteral("processor time of all threads until the last row (s)")},
                 walk);
    rounds.print({QStringLiteral("stall_ms"), QStringLiteral("longest stall of the event loop (ms)"), 1, 1}, table);
    rounds.print({QStringLiteral("key_ms"), QStringLiteral("slowest keystroke into the search field (ms)"), 1, 1}, table);
    rounds.print({QStringLiteral("emptied_ms"), QStringLiteral("emptied field stops the search (ms)"), 1, 2}, stopping);
    rounds.print({QStringLiteral("new_search_ms"), QStringLiteral("new search stops the old one (ms)"), 1, 2}, stopping);
    rounds.print({QStringLiteral("own_rss_kib"), QStringLiteral("peak RSS (MiB)"), 1 / 1024.0, 1},
                 QStringLiteral("Vantrel, no search"));

    const Summary w = rounds.summary(walk, QStringLiteral("all_rows"));
    const int cores = std::max(1, QThread::idealThreadCount());
    std::printf("goals, by median:\n");
    for (const QString &view : {table, matrix}) {
        const Summary s = rounds.summary(view, QStringLiteral("all_rows"));
        if (w.count > 0 && s.count > 0) {
            print_goal(qPrintable(view + QStringLiteral(": all rows, times the walk alone")), s.median / w.median, 1.5, "x");
            // However well the threads overlap, the work cannot take less than its
            // processor time spread over every core.
            const Summary cpu = rounds.summary(view, QStringLiteral("process_cpu"));
            std::printf("  %-52s %8.1f x   (processor time over %d cores)\n",
                        qPrintable(view + QStringLiteral(": least possible, times the walk")),
                        cpu.median / cores / w.median, cores);
        }
        print_goal(qPrintable(view + QStringLiteral(": longest stall")),
                   rounds.summary(view, QStringLiteral("stall_ms")).median, 50, "ms");
        print_goal(qPrintable(view + QStringLiteral(": peak RSS")),
                   rounds.summary(view, QStringLiteral("own_rss_kib")).median / 1024, 150, "MiB");
    }
    if (stops) {
        print_goal("emptied field stops the search", rounds.summary(stopping, QStringLiteral("emptied_ms")).median, 50, "ms");
        print_goal("new search stops the old one", rounds.summary(stopping, QStringLiteral("new_search_ms")).median, 50, "ms");
    }
    return ok ? 0 : 1;
}
