// Time from process start to the main window's first paint, for Vantrel with an
// empty settings store and with a stored dual view, against a bare QMainWindow
// measured the same way in the same run. Needs a display (scripts/bench runs it
// under xvfb-run when there is none). Each start is a fresh process with its own
// HOME, so nothing is cached between runs but what the system caches.
#include "app/vantrel.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

namespace {

QTextStream out(stdout);
qint64 phase_start = 0;

qint64 monotonic_ns()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long peak_rss_kib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Prints the moment of the first paint and the peak memory, then quits.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, qApp, [] {
                if (qEnvironmentVariableIsSet("VANTREL_BENCH_PHASES"))
                    fprintf(stderr, "paint %.1f\n", (monotonic_ns() - phase_start) / 1e6);
                out << monotonic_ns() << ' ' << peak_rss_kib() << Qt::endl;
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }
    bool seen = false;
};

int run_child(const QString &mode, int argc, char *argv[])
{
    const qint64 entered = monotonic_ns();
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_PHASES"))
        fprintf(stderr, "application %.1f\n", (monotonic_ns() - entered) / 1e6);
    QApplication::setStyle(QStringLiteral("Fusion"));
    FirstPaint watcher;
    if (mode == QLatin1String("prepare-dual")) {
        Vantrel window;
        window.toggle_dual_view();
        window.close();
        return 0;
    }
    std::unique_ptr<QMainWindow> window;
    phase_start = monotonic_ns();
    if (mode == QLatin1String("bare"))
        window = std::make_unique<QMainWindow>();
    else
        window = std::make_unique<Vantrel>();
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_PHASES"))
        fprintf(stderr, "constructed %.1f\n", (monotonic_ns() - phase_start) / 1e6);
    window->installEventFilter(&watcher);
    window->resize(1200, 800);
    window->show();
    if (qEnvironmentVariableIsSet("VANTREL_BENCH_PHASES"))
        fprintf(stderr, "shown %.1f\n", (monotonic_ns() - phase_start) / 1e6);
    return app.exec();
}

struct Figures
{
    double ms = 0;
    long rss_kib = 0;
};

Figures start_once(const QString &self, const QString &mode, const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonic_ns();
    child.start(self, {QStringLiteral("--child"), mode});
    child.waitForFinished(-1);
    const QStringList parts = QString::fromLocal8Bit(child.readAllStandardOutput())
                                  .trimmed().split(QLatin1Char('\n')).last().split(QLatin1Char(' '));
    Figures f;
    if (parts.size() == 2) {
        f.ms = (parts[0].toLongLong() - started) / 1e6;
        f.rss_kib = parts[1].toLong();
    }
    return f;
}

Figures median(QList<Figures> all)
{
    std::sort(all.begin(), all.end(), [](const Figures &a, const Figures &b) { return a.ms < b.ms; });
    return all[all.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return run_child(QString::fromLatin1(argv[2]), argc, argv);

    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        out << "bench_startup needs a display; run it under xvfb-run (scripts/bench does)." << Qt::endl;
        return 1;
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir empty_home;
    QTemporaryDir dual_home;
    QDir().mkpath(empty_home.path() + QStringLiteral("/.config"));
    QDir().mkpath(dual_home.path() + QStringLiteral("/.config"));

    const int runs = 15;
    start_once(self, QStringLiteral("bare"), empty_home.path());   // warm the system caches
    start_once(self, QStringLiteral("vantrel"), empty_home.path());
    start_once(self, QStringLiteral("prepare-dual"), dual_home.path());
    // The three kinds take turns, so that a busy moment of the machine hits all alike.
    // A timed start writes nothing back: each empty-store run is a first start.
    QList<Figures> bare_runs, empty_runs, dual_runs;
    for (int i = 0; i < runs; ++i) {
        bare_runs.append(start_once(self, QStringLiteral("bare"), empty_home.path()));
        empty_runs.append(start_once(self, QStringLiteral("vantrel"), empty_home.path()));
        dual_runs.append(start_once(self, QStringLiteral("vantrel"), dual_home.path()));
    }
    const Figures bare = median(bare_runs);
    const Figures empty = median(empty_runs);
    const Figures dual = median(dual_runs);

    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "Process start to first paint (median of " << runs << " starts):\n";
    out << "  bare QMainWindow            " << bare.ms << " ms   peak RSS " << bare.rss_kib / 1024 << " MiB\n";
    out << "  Vantrel, empty store        " << empty.ms << " ms   peak RSS " << empty.rss_kib / 1024
        << " MiB   (" << QString::number(empty.ms / bare.ms, 'f', 2) << " x bare)\n";
    out << "  Vantrel, stored dual view   " << dual.ms << " ms   peak RSS " << dual.rss_kib / 1024
        << " MiB   (" << QString::number(dual.ms / bare.ms, 'f', 2) << " x bare)\n";
    out.flush();
    return 0;
}
