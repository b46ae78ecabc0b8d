// A drop that moves 10,000 files within one volume (each a rename) against
// `mv -t` of the same files, in the same run, each in a process of its own.
// Vantrel's child is the real window (offscreen, with a home of its own). It
// drops the files' URLs in one of two ways: onto the item of the destination
// folder, shown in its parent folder, or onto the empty space of the destination
// itself, which the window then lists while the files arrive, as a user's window
// would. The prompt is answered "Move" from a zero-delay timer, and the time runs
// from that click to the end of the operation, when the last file is in place.
// Before every run the files are put back into the source folder.
// The fixture lives in a temporary folder (VANTREL_BENCH_DIR, else /var/tmp)
// and is removed afterwards.
// Usage: bench_drop [files] [rounds]

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "fs/fileops.h"
#include "harness.h"
#include "pane/explorerpane.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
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

// The child: the files of `source` are dropped onto the real window. "listed": it
// shows `dest`, and they are dropped onto its empty space; "folder item": it
// shows the folder above `dest`, and they are dropped onto `dest`'s item.
int drop_in_child(const QString &source, const QString &dest, int count, bool listed)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    Vantrel window;
    ExplorerPane *pane = window.pane_left;
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString shown = listed ? dest : QFileInfo(dest).absolutePath();
    pane->navigate(shown);
    {
        // The destination listed and the window's first work done.
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QList<QUrl> urls;
    urls.reserve(count);
    for (int i = 0; i < count; ++i)
        urls.append(QUrl::fromLocalFile(source + QLatin1Char('/') + file_name(i)));
    QMimeData data;
    data.setUrls(urls);

    QElapsedTimer clock;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QLatin1String("Move")) {
                answered = true;
                clock.start();
                button->click();
            }
        }
    });
    QAbstractItemView *view = pane->active_view();
    const QPoint at = listed ? QPoint(view->viewport()->width() - 2, view->viewport()->height() - 2)
                             : view->visualRect(pane->proxy_model->mapFromFileSystem(window.model->index(dest))).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    auto *runner = view->findChild<FileOperationRunner *>();
    if (!answered || !drop.isAccepted() || !runner) {
        std::fprintf(stderr, "the drop started no operation\n");
        return 1;
    }

    QEventLoop loop;
    double seconds = -1;
    qsizetype arrived = 0;
    QObject::connect(runner, &FileOperationRunner::finished, &loop, [&](const QStringList &targets) {
        seconds = clock.nsecsElapsed() / 1e9;
        arrived = targets.size();
        loop.quit();
    });
    loop.exec();
    if (arrived != count) {
        std::fprintf(stderr, "%lld of %d files arrived\n", static_cast<long long>(arrived), count);
        return 1;
    }
    report_to_parent({{QStringLiteral("time"), seconds}});
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 6 && std::strcmp(argv[1], "--child-drop") == 0) {
        QApplication app(argc, argv);
        set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
        return drop_in_child(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), std::atoi(argv[4]),
                             std::strcmp(argv[5], "listed") == 0);
    }

    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    FixtureDir fixture(QStringLiteral("drop"));
    const QString source = fixture.file_path(QStringLiteral("source"));
    const QString dest = fixture.file_path(QStringLiteral("dest"));
    const QString home = fixture.file_path(QStringLiteral("home"));
    if (!fixture.is_valid() || !reset_fixture(source, dest, count) || !QDir().mkpath(home)) {
        std::fprintf(stderr, "cannot build the fixture under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    std::printf("drop in %s; before each run: the files put back into the source folder\n",
                qPrintable(fixture.path()));

    QStringList mv_arguments{QStringLiteral("mv"), QStringLiteral("-t"), dest};
    for (int i = 0; i < count; ++i)
        mv_arguments.append(source + QLatin1Char('/') + file_name(i));

    const QString self = own_executable();
    const QString baseline = QStringLiteral("mv -t");
    Rounds rounds;
    rounds.add(baseline, [&](Figures &f) {
        if (!reset_fixture(source, dest, count))
            return false;
        ChildOptions options;
        options.timeout_seconds = 600;
        const ChildRun run = run_child(mv_arguments, options);
        f[QStringLiteral("time")] = run.seconds;
        if (!run.ok())
            std::fprintf(stderr, "mv: %s\n%s", qPrintable(run.failure()), run.errors.constData());
        return run.ok();
    });
    const QString onto_item = QStringLiteral("Vantrel drop onto the folder's item");
    const QString onto_listed = QStringLiteral("Vantrel drop into the listed folder");
    for (const QString &kind : {onto_item, onto_listed}) {
        const QString mode = kind == onto_listed ? QStringLiteral("listed") : QStringLiteral("item");
        rounds.add(kind, [&, mode](Figures &f) {
            if (!reset_fixture(source, dest, count))
                return false;
            const ChildRun run = run_child(
                {self, QStringLiteral("--child-drop"), source, dest, QString::number(count), mode},
                window_child_options(home));
            f = run.figures;
            if (!run.ok())
                std::fprintf(stderr, "drop: %s\n%s", qPrintable(run.failure()), run.errors.constData());
            return run.ok() && f.contains(QStringLiteral("time"));
        });
    }
    bool ok = rounds.run(round_count, 1);

    std::printf("a move of %d files within one volume: %s\n", count, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, baseline, 2);
    rounds.print({QStringLiteral("own_rss_kib"), QStringLiteral("peak RSS of the window (MiB)"), 1 / 1024.0, 1},
                 baseline, 2);
    const Summary mv = rounds.summary(baseline, QStringLiteral("time"));
    for (const QString &kind : {onto_item, onto_listed}) {
        const Summary drop = rounds.summary(kind, QStringLiteral("time"));
        if (drop.count > 0 && mv.count > 0)
            std::printf("  %s, time against mv by median: %.2f x (goal: at most 1.20)\n", qPrintable(kind),
                        drop.median / mv.median);
    }
    // The goal is the drop's own work; a listed destination adds the window
    // listing 10,000 new files, which is the listing's cost, shown beside it.
    const Summary drop = rounds.summary(onto_item, QStringLiteral("time"));
    ok = ok && drop.count > 0 && mv.count > 0 && drop.median / mv.median <= 1.2;
    return ok ? 0 : 1;
}
