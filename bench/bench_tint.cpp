// Painting a viewport full of folder items at icon size 64 in the icon matrix,
// with the folder icons tinted in the theme's selection colour (the pane's own
// delegate), against the same viewport painted by the toolkit's plain delegate,
// untinted, in the same process and the same run. The real window (offscreen)
// shows a folder of 400 folders in its left pane, 1200 by 800 pixels; each run
// paints the matrix's viewport 30 times into an image, as a repaint of the
// window does, and counts the time per paint. The two delegates take turns on
// the same view, in shuffled order in every round.
// The fixture lives in a temporary folder (VANTREL_BENCH_DIR, else /var/tmp)
// and is removed afterwards.
// Usage: bench_tint [rounds]

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "harness.h"
#include "pane/explorerpane.h"
#include "views/filelistview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int folder_count = 400;
constexpr int paints_per_run = 30;

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int round_count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    FixtureDir fixture(QStringLiteral("tint"));
    const QString folders = fixture.file_path(QStringLiteral("folders"));
    const QString home = fixture.file_path(QStringLiteral("home"));
    bool made = fixture.is_valid() && QDir().mkpath(home);
    for (int i = 0; made && i < folder_count; ++i)
        made = QDir().mkpath(QStringLiteral("%1/Folder %2").arg(folders).arg(i, 3, 10, QLatin1Char('0')));
    if (!made) {
        std::fprintf(stderr, "cannot build the fixture under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    // The window's settings go to a home of its own.
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());

    QApplication app(argc, argv);
    set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
    QApplication::setStyle(QStringLiteral("Fusion"));
    Vantrel window;
    window.resize(1200, 800);
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ExplorerPane *pane = window.pane_left;
    pane->set_view_mode(QStringLiteral("icons"));
    window.update_view_size(64);
    pane->navigate(folders);
    QAbstractItemView *view = pane->list_view;
    QElapsedTimer waited;
    waited.start();
    while (view->model()->rowCount(view->rootIndex()) < folder_count && waited.elapsed() < 60000)
        settle(50);
    settle(500); // icons fetched, laid out
    QAbstractItemDelegate *tinting = view->itemDelegate();
    QStyledItemDelegate plain(view);
    const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
    // The viewport is full when its bottom row holds an item.
    const QModelIndex last = view->indexAt(QPoint(40, view->viewport()->height() - 20));
    if (!first.isValid() || !last.isValid()) {
        std::fprintf(stderr, "the matrix shows %d folders, none in its bottom row\n",
                     view->model()->rowCount(view->rootIndex()));
        return 1;
    }
    std::printf("tint in %s; the viewport is %dx%d and shows about %d folders at icon size %d\n",
                qPrintable(fixture.path()), view->viewport()->width(), view->viewport()->height(), last.row() + 1,
                view->iconSize().width());

    QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    auto paint_runs = [&](QAbstractItemDelegate *delegate, Figures &f) {
        view->setItemDelegate(delegate);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < paints_per_run; ++i)
            view->viewport()->render(&target);
        f[QStringLiteral("paint_ms")] = clock.nsecsElapsed() / 1e6 / paints_per_run;
        return true;
    };
    const QString baseline = QStringLiteral("untinted (plain delegate)");
    const QString ours = QStringLiteral("tinted (the pane's delegate)");
    Rounds rounds;
    rounds.add(baseline, [&](Figures &f) { return paint_runs(&plain, f); });
    rounds.add(ours, [&](Figures &f) { return paint_runs(tinting, f); });
    bool ok = rounds.run(round_count, 1);
    view->setItemDelegate(tinting);

    std::printf("paints of a viewport full of folders: %s\n", qPrintable(rounds.description()));
    rounds.print({QStringLiteral("paint_ms"), QStringLiteral("time per paint (ms)"), 1, 2}, baseline, 2);
    const Summary tinted = rounds.summary(ours, QStringLiteral("paint_ms"));
    const Summary untinted = rounds.summary(baseline, QStringLiteral("paint_ms"));
    if (tinted.count > 0 && untinted.count > 0) {
        std::printf("  tinted against untinted by median: %.2f x (goal: at most 1.30)\n",
                    tinted.median / untinted.median);
        ok = ok && tinted.median / untinted.median <= 1.3;
    }
    return ok ? 0 : 1;
}
