// A paste through a real pane against `cp -r --preserve=mode,timestamps` of the
// same folder (it keeps what the paste keeps), in the same run, each in a
// process of its own: a folder of 20,000 files of 4 KB. Vantrel's child is the
// real window (offscreen, with a home of its own) showing the destination; it
// puts the folder on the clipboard, pastes, and times from the paste command to
// the end of the operation, when the last file is written; it also says whether
// a progress dialog showed. The StallMeter keeps the GUI thread busy, which a
// window waiting for its copy never is, and on two cores that slows the copy:
// so the paste runs once as it is, for its time, and once with the meter on,
// for the longest stall of the GUI thread. Before every run the target is removed, the page cache flushed and
// dropped (where permitted), the source read back in and cp started once, so
// that both start from the same cache. Then a paste of 100 files, which ends
// well within a second, is run a few times: no progress dialog may show.
// The fixture lives in a temporary folder (VANTREL_BENCH_DIR, else /var/tmp)
// and is removed afterwards.
// Usage: bench_paste [files] [rounds]

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "fs/fileops.h"
#include "harness.h"
#include "pane/explorerpane.h"
#include "views/fileoperationprogressdialog.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool make_folder(const QString &dir, int count)
{
    if (!QDir().mkpath(dir))
        return false;
    QByteArray content(4096, 'x');
    for (int i = 0; i < count; ++i) {
        content[0] = char('a' + i % 26); // not all alike
        QFile file(QStringLiteral("%1/file%2.dat").arg(dir).arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

// Notes whether a progress dialog was ever shown.
class DialogWatch : public QObject
{
public:
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<FileOperationProgressDialog *>(watched))
            seen = true;
        return false;
    }
};

// The child: the real window shows `dest`; `source` is pasted into it.
int paste_in_child(const QString &source, const QString &dest, bool meter)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    DialogWatch dialogs;
    qApp->installEventFilter(&dialogs);
    Vantrel window;
    ExplorerPane *pane = window.pane_left;
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pane->navigate(dest);
    {
        // The destination listed and the window's first work done.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }
    auto *data = new QMimeData();
    data->setUrls({QUrl::fromLocalFile(source)});
    QGuiApplication::clipboard()->setMimeData(data);

    StallMeter stall;
    QEventLoop loop;
    QElapsedTimer clock;
    double seconds = -1;
    QStringList arrived;
    if (meter)
        stall.start();
    clock.start();
    pane->paste_selection();
    auto *runner = pane->findChild<FileOperationRunner *>();
    if (!runner) {
        std::fprintf(stderr, "the paste started no operation\n");
        return 1;
    }
    QObject::connect(runner, &FileOperationRunner::finished, &loop, [&](const QStringList &targets) {
        seconds = clock.nsecsElapsed() / 1e9;
        arrived = targets;
        loop.quit();
    });
    loop.exec();
    stall.stop();
    if (arrived.size() != 1) {
        std::fprintf(stderr, "the paste did not arrive whole\n");
        return 1;
    }
    Figures figures{{QStringLiteral("time"), seconds}, {QStringLiteral("dialog"), dialogs.seen ? 1.0 : 0.0}};
    if (meter)
        figures[QStringLiteral("stall_ms")] = stall.longest_ms();
    report_to_parent(figures);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--child-paste") == 0) {
        QApplication app(argc, argv);
        set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
        return paste_in_child(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                              std::strcmp(argv[4], "meter") == 0);
    }

    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    FixtureDir fixture(QStringLiteral("paste"));
    const QString source = fixture.file_path(QStringLiteral("folder"));
    const QString small = fixture.file_path(QStringLiteral("small"));
    const QString dest = fixture.file_path(QStringLiteral("dest"));
    const QString home = fixture.file_path(QStringLiteral("home"));
    if (!fixture.is_valid() || !make_folder(source, count) || !make_folder(small, 100) || !QDir().mkpath(dest)
        || !QDir().mkpath(home)) {
        std::fprintf(stderr, "cannot build the fixture under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    const bool can_drop = PageCache::flush_and_drop();
    std::printf("paste in %s; before each run: target removed, %s\n", qPrintable(fixture.path()),
                can_drop ? "page cache flushed and dropped, source read back in"
                         : "data flushed (dropping the cache is not permitted), source read in");

    const QString self = own_executable();
    const QString target = dest + QStringLiteral("/folder");
    auto prepare = [&] {
        remove_tree(target);
        PageCache::flush_and_drop();
        PageCache::read_tree(source);
        run_child({QStringLiteral("cp"), QStringLiteral("--version")});
    };
    const QString baseline = QStringLiteral("cp -r --preserve=mode,timestamps");
    const QString ours = QStringLiteral("Vantrel paste (command to last file)");
    const QString metered = QStringLiteral("Vantrel paste, stall meter on");
    int paste_runs = 0;
    int paste_dialogs = 0;
    Rounds rounds;
    rounds.add(baseline, [&](Figures &f) {
        prepare();
        ChildOptions options;
        options.timeout_seconds = 600;
        const ChildRun run = run_child({QStringLiteral("cp"), QStringLiteral("-r"),
                                        QStringLiteral("--preserve=mode,timestamps"), source, target},
                                       options);
        f[QStringLiteral("time")] = run.seconds;
        if (!run.ok())
            std::fprintf(stderr, "cp: %s\n%s", qPrintable(run.failure()), run.errors.constData());
        return run.ok();
    });
    for (const QString &kind : {ours, metered}) {
        const QString mode = kind == metered ? QStringLiteral("meter") : QStringLiteral("plain");
        rounds.add(kind, [&, mode](Figures &f) {
            prepare();
            const ChildRun run = run_child({self, QStringLiteral("--child-paste"), source, dest, mode},
                                           window_child_options(home));
            f = run.figures;
            if (!run.ok())
                std::fprintf(stderr, "paste: %s\n%s", qPrintable(run.failure()), run.errors.constData());
            ++paste_runs;
            paste_dialogs += f.value(QStringLiteral("dialog")) > 0 ? 1 : 0;
            return run.ok() && f.contains(QStringLiteral("time"));
        });
    }
    bool ok = rounds.run(round_count, 1);
    remove_tree(target);

    std::printf("a folder of %d files of 4 KB: %s\n", count, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, baseline, 2);
    rounds.print({QStringLiteral("stall_ms"), QStringLiteral("longest GUI stall in each paste (ms)"), 1, 1},
                 baseline, 2);
    rounds.print({QStringLiteral("own_rss_kib"), QStringLiteral("peak RSS of the window (MiB)"), 1 / 1024.0, 1},
                 baseline, 2);
    const Summary paste = rounds.summary(ours, QStringLiteral("time"));
    const Summary cp = rounds.summary(baseline, QStringLiteral("time"));
    const Summary stall = rounds.summary(metered, QStringLiteral("stall_ms"));
    if (paste.count > 0 && cp.count > 0) {
        std::printf("  throughput against cp by median: %.2f x (goal: at least 0.90)\n", cp.median / paste.median);
        std::printf("  longest GUI stall by median: %.1f ms, in the worst run %.1f ms (goal: at most 50)\n",
                    stall.median, stall.max);
        std::printf("  progress dialog shown in %d of %d runs, warm-up included (it shows after about a second)\n",
                    paste_dialogs, paste_runs);
        ok = ok && cp.median / paste.median >= 0.9 && stall.median <= 50;
    }

    // A paste that ends within a second shows no dialog.
    const QString small_target = dest + QStringLiteral("/small");
    int quick_dialogs = 0;
    double quick_longest = 0;
    const int quick_runs = 5;
    for (int i = 0; i < quick_runs; ++i) {
        remove_tree(small_target);
        const ChildRun run = run_child({self, QStringLiteral("--child-paste"), small, dest, QStringLiteral("plain")},
                                       window_child_options(home));
        if (!run.ok()) {
            std::fprintf(stderr, "paste of 100 files: %s\n%s", qPrintable(run.failure()), run.errors.constData());
            ok = false;
            continue;
        }
        quick_dialogs += run.figures.value(QStringLiteral("dialog")) > 0 ? 1 : 0;
        quick_longest = std::max(quick_longest, run.figures.value(QStringLiteral("time")));
    }
    remove_tree(small_target);
    std::printf("a folder of 100 files of 4 KB, %d runs: longest %.3f s, progress dialog shown in %d (goal: 0)\n",
                quick_runs, quick_longest, quick_dialogs);
    ok = ok && quick_dialogs == 0;
    return ok ? 0 : 1;
}
