// Time from process start to the main window's first paint, for Vantrel with an
// empty settings store and with a stored dual view, against a bare QMainWindow of
// the same size in the same run; and the time to the window's map (the display's
// word that the window is on screen, which precedes its first paint) against a
// bare QWidget of that size. Every start is a fresh process with a home and
// XDG folders of its own, and runs what the program's entry runs: the application
// object, the "Fusion" style, the window (its toolbar images from the build's
// icons folder), show, the event loop. The moment of the first paint is when the
// window's first paint event has been handled; the CPU time, all threads' until
// then, is the figure that other work on the machine disturbs least. A start that prints a missing or
// unreadable toolbar image fails the benchmark. Needs a display: scripts/bench
// runs it under xvfb-run when there is none.
// Usage: bench_startup [rounds] [--phases]
//   --phases also prints when each start had its application object, its window
//   constructed, shown, mapped and first painted.

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "harness.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Reports the phases and the peak memory once the first paint event of the
// watched window has been handled, then ends the process.
class FirstPaint : public QObject
{
public:
    Figures figures;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            // Runs once the paint that this event starts is done, children included.
            QTimer::singleShot(0, qApp, [this] {
                figures[QStringLiteral("paint_at")] = monotonic_seconds();
                report_to_parent(figures);
                // Nothing after the first paint is measured: a profile of the
                // start should not hold the teardown either.
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen = false;
};

// Notes when the display tells that the watched window is mapped: the first
// MapNotify event for its X window. An X event starts with its type, a MapNotify
// (19) holds the mapped window's id in its third 32-bit word (X11 protocol);
// the top bit of the type marks an event sent by another client.
class WindowMap : public QAbstractNativeEventFilter
{
public:
    WindowMap(QWidget *window, Figures &figures)
        : window(window)
        , figures(figures)
    {
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (mapped || type != "xcb_generic_event_t" || !window->testAttribute(Qt::WA_WState_Created))
            return false;
        const auto *bytes = static_cast<const unsigned char *>(message);
        if ((bytes[0] & 0x7f) != 19)
            return false;
        std::uint32_t mapped_window = 0;
        std::memcpy(&mapped_window, bytes + 8, sizeof mapped_window);
        if (mapped_window == window->winId()) {
            mapped = true;
            figures[QStringLiteral("map_at")] = monotonic_seconds();
        }
        return false;
    }

private:
    QWidget *window;
    Figures &figures;
    bool mapped = false;
};

int run_child(const QString &kind, int argc, char *argv[])
{
    FirstPaint watcher;
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    watcher.figures[QStringLiteral("application_at")] = monotonic_seconds();
    set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
    if (kind == QLatin1String("prepare-dual")) {
        // What a user leaves behind who closed the window in dual view.
        Vantrel window;
        window.show();
        window.toggle_dual_view();
        window.close();
        return 0;
    }
    std::unique_ptr<QWidget> window;
    if (kind == QLatin1String("bare")) {
        window = std::make_unique<QMainWindow>();
        window->resize(1200, 800);   // the size Vantrel gives itself
    } else if (kind == QLatin1String("bare-widget")) {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
    } else {
        window = std::make_unique<Vantrel>();
    }
    watcher.figures[QStringLiteral("constructed_at")] = monotonic_seconds();
    window->installEventFilter(&watcher);
    WindowMap map(window.get(), watcher.figures);
    app.installNativeEventFilter(&map);
    window->show();
    watcher.figures[QStringLiteral("shown_at")] = monotonic_seconds();
    return app.exec();
}

bool copy_store(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copy_store(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

const char *const phase_keys[] = {"application_at", "constructed_at", "shown_at", "map_at", "paint_at"};

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return run_child(QString::fromLatin1(argv[2]), argc, argv);

    int round_count = 15;
    bool phases = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--phases") == 0)
            phases = true;
        else
            round_count = std::max(1, std::atoi(argv[i]));
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display; run it under xvfb-run (scripts/bench does).\n");
        return 1;
    }
    FixtureDir fixture(QStringLiteral("startup"));
    if (!fixture.is_valid()) {
        std::fprintf(stderr, "cannot make a temporary folder under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    const QString self = own_executable();

    // The stored dual view: written once by a real close, copied into each start's home.
    const QString dual_template = fixture.file_path(QStringLiteral("dual-template"));
    QDir().mkpath(dual_template);
    const ChildRun prepared = run_child({self, QStringLiteral("--child"), QStringLiteral("prepare-dual")},
                                        {home_environment(dual_template, QStringLiteral("xcb")), {}, true, true, 60});
    const QString store = dual_template + QStringLiteral("/.config/Calderwick/Vantrel.conf");
    if (!prepared.ok() || !QSettings(store, QSettings::IniFormat).value(QStringLiteral("dualVisible")).toBool()) {
        std::fprintf(stderr, "could not store a dual view in %s: %s\n%s", qPrintable(store),
                     qPrintable(prepared.failure()), prepared.errors.constData());
        return 1;
    }

    bool images_missing = false;
    auto start = [&](const QString &kind, bool stored_dual, Figures &f) {
        FixtureDir home(QStringLiteral("home"), fixture.path());
        if (stored_dual && !copy_store(dual_template + QStringLiteral("/.config"), home.path() + QStringLiteral("/.config")))
            return false;
        const ChildRun run = run_child({self, QStringLiteral("--child"), kind},
                                       {home_environment(home.path(), QStringLiteral("xcb")), {}, true, true, 60});
        if (run.output.contains("Icon file not found") || run.output.contains("Failed to load pixmap")) {
            images_missing = true;
            std::fprintf(stderr, "FAILED: a start of \"%s\" did not find its toolbar images:\n%s", qPrintable(kind),
                         run.output.constData());
            return false;
        }
        if (!run.ok() || !run.figures.contains(QStringLiteral("paint_at")) || !run.figures.contains(QStringLiteral("map_at"))) {
            std::fprintf(stderr, "%s: %s\n%s", qPrintable(kind), qPrintable(run.failure()), run.errors.constData());
            return false;
        }
        for (const char *key : phase_keys)
            f[QString::fromLatin1(key)] = run.figures.value(QString::fromLatin1(key)) - run.start_seconds;
        f[QStringLiteral("own_rss_kib")] = run.figures.value(QStringLiteral("own_rss_kib"));
        f[QStringLiteral("cpu")] = run.cpu_seconds;   // the child ends at its first paint
        return true;
    };
    const QString bare = QStringLiteral("bare QMainWindow");
    const QString bare_widget = QStringLiteral("bare QWidget");
    const QString empty = QStringLiteral("Vantrel, empty store");
    const QString dual = QStringLiteral("Vantrel, stored dual view");
    Rounds rounds;
    rounds.add(bare, [&](Figures &f) { return start(QStringLiteral("bare"), false, f); });
    rounds.add(bare_widget, [&](Figures &f) { return start(QStringLiteral("bare-widget"), false, f); });
    rounds.add(empty, [&](Figures &f) { return start(QStringLiteral("vantrel"), false, f); });
    rounds.add(dual, [&](Figures &f) { return start(QStringLiteral("vantrel"), true, f); });
    const bool ok = rounds.run(round_count, 1);

    std::printf("process start to first paint; %s\n", qPrintable(rounds.description()));
    rounds.print({QStringLiteral("paint_at"), QStringLiteral("first paint (ms)"), 1000, 1}, bare);
    rounds.print({QStringLiteral("map_at"), QStringLiteral("window mapped (ms)"), 1000, 1}, bare_widget);
    rounds.print({QStringLiteral("cpu"), QStringLiteral("CPU time (ms)"), 1000, 1}, bare);
    rounds.print({QStringLiteral("own_rss_kib"), QStringLiteral("peak RSS (MiB)"), 1 / 1024.0, 1}, bare);
    const Summary b = rounds.summary(bare, QStringLiteral("paint_at"));
    const Summary bw = rounds.summary(bare_widget, QStringLiteral("map_at"));
    for (const QString &kind : {empty, dual}) {
        const Summary s = rounds.summary(kind, QStringLiteral("paint_at"));
        const Summary m = rounds.summary(kind, QStringLiteral("map_at"));
        const Summary rss = rounds.summary(kind, QStringLiteral("own_rss_kib"));
        if (s.count > 0 && b.count > 0)
            std::printf("%s: %.2f x bare by median, %.1f MiB (goal: at most 2.00 x, under 60 MB)\n", qPrintable(kind),
                        s.median / b.median, rss.median / 1024);
        if (m.count > 0 && bw.count > 0)
            std::printf("%s: mapped at %.2f x a bare QWidget by median (goal: at most 2.00 x)\n", qPrintable(kind),
                        m.median / bw.median);
    }
    if (phases) {
        const char *const headings[] = {"application object (ms)", "window constructed (ms)", "window shown (ms)",
                                        "window mapped (ms)", "first paint (ms)"};
        std::printf("phases, from process start:\n");
        for (int i = 0; i < 5; ++i)
            rounds.print({QString::fromLatin1(phase_keys[i]), QString::fromLatin1(headings[i]), 1000, 1}, bare, 2);
    }
    if (images_missing)
        std::printf("FAILED: toolbar images were not found; these figures skip part of the real start\n");
    return ok && !images_missing ? 0 : 1;
}
