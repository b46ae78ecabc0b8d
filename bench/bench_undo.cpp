// Undo of a move of 10,000 files within one volume (each goes back by a rename)
// against `mv -t` moving the same files back, in the same run, each in a
// process of its own. Vantrel's child is the real window (offscreen, with a home
// of its own), showing the folder that holds both folders: it moves the files
// as a drop does, untimed, then takes the move back with Undo; the time runs
// from the undo's start to the end of its operation, when the last file is back.
// Before every run the files are put back into the source folder (and, for
// `mv`, renamed into the destination).
// The fixture lives in a temporary folder (VANTREL_BENCH_DIR, else /var/tmp)
// and is removed afterwards.
// Usage: bench_undo [files] [rounds]

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "fs/fileops.h"
#include "harness.h"
#include "pane/explorerpane.h"
#include "views/droptransfer.h"
#include "views/fileoperationrunner.h"
#include "views/undostack.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QString file_name(int i)
{
    return QStringLiteral("file%1.dat").arg(i, 5, 10, QLatin1Char('0'));
}

// Puts every file back into `source`, making the missing ones; `dest` ends empty.
bool reset_fixture(const QString &source, const QString &dest, int count)
{
    remove_tree(dest);
    if (!QDir().mkpath(source) || !QDir().mkpath(dest))
        return false;
    for (int i = 0; i < count; ++i) {
        const QString path = source + QLatin1Char('/') + file_name(i);
        if (QFileInfo::exists(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("x", 1) != 1)
            return false;
    }
    return true;
}

// Waits for the runner's end; false if it never came.
bool wait_for(FileOperationRunner *runner)
{
    if (!runner)
        return false;
    QEventLoop loop;
    QObject::connect(runner, &FileOperationRunner::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

int undo_in_child(const QString &source, const QString &dest, int count)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    Vantrel window;
    ExplorerPane *pane = window.pane_left;
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pane->navigate(QFileInfo(dest).absolutePath());
    {
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QStringList sources;
    sources.reserve(count);
    for (int i = 0; i < count; ++i)
        sources.append(source + QLatin1Char('/') + file_name(i));
    if (!wait_for(transfer_dropped_items(pane, DropOperation::Move, sources, dest))
        || QDir(dest).entryList(QDir::Files).size() != count) {
        std::fprintf(stderr, "the move did not finish\n");
        return 1;
    }
    UndoStack *stack = UndoStack::of(pane);
    if (!stack || !stack->can_undo()) {
        std::fprintf(stderr, "no undo was recorded\n");
        return 1;
    }

    // The move's runner, finished, may still wait to be deleted: the undo's is the new one.
    const QList<FileOperationRunner *> earlier = pane->findChildren<FileOperationRunner *>();
    QElapsedTimer clock;
    clock.start();
    pane->undo_last();
    FileOperationRunner *runner = nullptr;
    for (FileOperationRunner *each : pane->findChildren<FileOperationRunner *>()) {
        if (!earlier.contains(each))
            runner = each;
    }
    if (!wait_for(runner)) {
        std::fprintf(stderr, "the undo started no operation\n");
        return 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const qsizetype back = QDir(source).entryList(QDir::Files).size();
    if (back != count) {
        std::fprintf(stderr, "%lld of %d files came back\n", static_cast<long long>(back), count);
        return 1;
    }
    report_to_parent({{QStringLiteral("time"), seconds}});
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--child-undo") == 0) {
        QApplication app(argc, argv);
        set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
        return undo_in_child(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), std::atoi(argv[4]));
    }

    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    FixtureDir fixture(QStringLiteral("undo"));
    const QString source = fixture.file_path(QStringLiteral("source"));
    const QString dest = fixture.file_path(QStringLiteral("dest"));
    const QString home = fixture.file_path(QStringLiteral("home"));
    if (!fixture.is_valid() || !reset_fixture(source, dest, count) || !QDir().mkpath(home)) {
        std::fprintf(stderr, "cannot build the fixture under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    std::printf("undo in %s; before each run: the files put back into the source folder\n",
                qPrintable(fixture.path()));

    QStringList mv_arguments{QStringLiteral("mv"), QStringLiteral("-t"), source};
    for (int i = 0; i < count; ++i)
        mv_arguments.append(dest + QLatin1Char('/') + file_name(i));

    const QString self = own_executable();
    const QString baseline = QStringLiteral("mv -t back");
    const QString undo = QStringLiteral("Vantrel undo of the move");
    Rounds rounds;
    rounds.add(baseline, [&](Figures &f) {
        if (!reset_fixture(source, dest, count))
            return false;
        for (int i = 0; i < count; ++i) {
            if (!QFile::rename(source + QLatin1Char('/') + file_name(i), dest + QLatin1Char('/') + file_name(i)))
                return false;
        }
        ChildOptions options;
        options.timeout_seconds = 600;
        const ChildRun run = run_child(mv_arguments, options);
        f[QStringLiteral("time")] = run.seconds;
        if (!run.ok())
            std::fprintf(stderr, "mv: %s\n%s", qPrintable(run.failure()), run.errors.constData());
        return run.ok();
    });
    rounds.add(undo, [&](Figures &f) {
        if (!reset_fixture(source, dest, count))
            return false;
        const ChildRun run =
            run_child({self, QStringLiteral("--child-undo"), source, dest, QString::number(count)},
                      window_child_options(home));
        f = run.figures;
        if (!run.ok())
            std::fprintf(stderr, "undo: %s\n%s", qPrintable(run.failure()), run.errors.constData());
        return run.ok() && f.contains(QStringLiteral("time"));
    });
    bool ok = rounds.run(round_count, 1);

    std::printf("undo of a move of %d files within one volume: %s\n", count, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, baseline, 2);
    const Summary mv = rounds.summary(baseline, QStringLiteral("time"));
    const Summary taken_back = rounds.summary(undo, QStringLiteral("time"));
    if (taken_back.count > 0 && mv.count > 0)
        std::printf("  %s, time against mv by median: %.2f x (goal: at most 1.20)\n", qPrintable(undo),
                    taken_back.median / mv.median);
    ok = ok && taken_back.count > 0 && mv.count > 0 && taken_back.median / mv.median <= 1.2;
    return ok ? 0 : 1;
}
