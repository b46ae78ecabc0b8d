// Lists a folder of 100,000 files until every table that shows it is complete,
// sorted and painted, each kind in a fresh process (offscreen) with a home of its
// own, the kinds shuffled in every round:
//   bare QFileSystemModel          - the model straight into a table, by name
//   plain proxy, model sorts       - a QSortFilterProxyModel that does not sort in between
//   sorting proxy                  - a plain sorting QSortFilterProxyModel in between
//   two sorting proxies, 2 tables  - by name and by size descending, side by side
//   Vantrel, one pane              - the real window, its left pane by name
//   Vantrel, dual view             - the real window, left pane by name, right by size descending
//   the window's model, no view    - (a reference) the window's own model made as the window
//                                    makes it, loading the folder with nothing shown: the
//                                    least any view over that model can stall
// The time runs from the navigation to the moment the last table has been painted
// with all rows in order: the model has finished loading the folder (directoryLoaded)
// and sorting it. Each child also reports its peak memory and the longest time its
// event loop stood still, and what the first table showed at each paint while
// loading: when it first painted rows, when it first painted the folder's final
// first rows (-1: not before the end, the table being scrolled away from the
// top), and how many painted rows had moved on screen since the paint before. The plain proxy and the Vantrel pane then time a name
// filter ("_01234", 10 rows) and its clearing, up to the repainted table.
// The fixture lives in a temporary folder (VANTREL_BENCH_DIR, else /var/tmp) and
// is removed afterwards.
// Usage: bench_listing [files] [rounds] [kinds]
//   files: up to 1,000,000 (default 100,000); kinds: a comma-separated choice of
//   bare, plain-proxy, sorting-proxy, two-proxies, vantrel, vantrel-dual, model-alone
//   (default all)

#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "harness.h"
#include "windowsettle.h"
#include "pane/explorerpane.h"
#include "views/explorerproxymodel.h"
#include "views/fileiconprovider.h"
#include "views/filesystemmodel.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

const char filter_text[] = "_01234";

constexpr int most_files = 1000000;

// File i is named file_NNNNNN.txt and has a size of its own, unrelated to the name
// order, so that a sort by size has one right answer (7919 and the prime modulus
// share no factor, so no two of a million files share a size). The files are sparse.
qint64 size_of(int i)
{
    return qint64(i) * 7919 % 1000003;
}

QString name_of(int i)
{
    return QStringLiteral("file_%1.txt").arg(i, 6, 10, QLatin1Char('0'));
}

int index_of(const QString &name)
{
    return name.mid(5, 6).toInt();
}

bool make_fixture(const QString &dir, int count)
{
    if (count > most_files)
        return false;   // names have six digits
    for (int i = 0; i < count; ++i) {
        const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + name_of(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool sized = ::ftruncate(fd, size_of(i)) == 0;
        if (::close(fd) != 0 || !sized)
            return false;
    }
    return true;
}

// How one table must end up: by name ascending or by size descending.
struct Expected
{
    QAbstractItemView *view;
    bool by_size;
};

QString row_name(const QAbstractItemView *view, int row)
{
    return view->model()->index(row, 0, view->rootIndex()).data(QFileSystemModel::FileNameRole).toString();
}

// The first and last names of a complete, sorted table.
bool ends_right(const Expected &e, int count)
{
    if (e.view->model()->rowCount(e.view->rootIndex()) != count)
        return false;
    int first = 0;
    int last = count - 1;
    if (e.by_size) {
        for (int i = 0; i < count; ++i)
            first = size_of(i) > size_of(first) ? i : first;
        last = 0;   // size 0
    }
    return row_name(e.view, 0) == name_of(first) && row_name(e.view, count - 1) == name_of(last);
}

// The rows a table shows on its first screen, from the top.
int screen_rows(const QAbstractItemView *view)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    const int row_height = table ? table->verticalHeader()->defaultSectionSize() : 20;
    return std::max(1, view->viewport()->height() / std::max(1, row_height));
}

// Whether rows [0, n) under the view's root stand in the table's order among
// themselves; for all rows, slower than ends_right, so it runs after the clock stops.
bool rows_in_order(const Expected &e, int n)
{
    qint64 previous = 0;
    for (int row = 0; row < n; ++row) {
        const int i = index_of(row_name(e.view, row));
        const qint64 key = e.by_size ? -size_of(i) : i;
        if (row > 0 && key <= previous)
            return false;
        previous = key;
    }
    return true;
}

// Watches what the first table shows at each paint while the folder loads, as a
// user would see it: how many of the rows painted stood elsewhere on screen at
// the paint before (rows moving under the pointer; a row scrolled by the user
// would count too, and nobody scrolls here), when rows were first painted, and
// when the screen first showed the folder's final first rows. A view covered by
// the window's loading cover shows no rows.
class ScreenWatch : public QObject
{
public:
    ScreenWatch(const Expected &e, int count, const QElapsedTimer &started)
        : e(e), count(count), started(started), rows(std::min(count, screen_rows(e.view)))
    {
        e.view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watching && watched == e.view->viewport() && event->type() == QEvent::Paint)
            sample();
        return QObject::eventFilter(watched, event);
    }

    void sample()
    {
        const auto *cover = e.view->findChild<QWidget *>(QStringLiteral("loadingCover"));
        QHash<QString, int> now;
        const auto *table = qobject_cast<const QTableView *>(e.view);
        if (!(cover && cover->isVisible()) && table) {
            const QModelIndex root = e.view->rootIndex();
            const int total = e.view->model()->rowCount(root);
            const int top = table->rowAt(0);
            const int height = e.view->viewport()->height();
            for (int row = std::max(0, top); top >= 0 && row < total; ++row) {
                const int y = table->rowViewportPosition(row);
                if (y >= height)
                    break;
                now.insert(row_name(e.view, row), y);
            }
            if (!now.isEmpty() && first_rows_ms < 0)
                first_rows_ms = started.nsecsElapsed() / 1e6;
            if (final_rows_ms < 0 && top == 0 && now.size() >= rows) {
                bool final_rows = true;
                for (int row = 0; row < rows && final_rows; ++row)
                    final_rows = row_name(e.view, row) == name_of(row);
                if (final_rows)
                    final_rows_ms = started.nsecsElapsed() / 1e6;
            }
        }
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto before = shown.constFind(it.key());
            if (before != shown.cend() && before.value() != it.value())
                ++moved;
        }
        shown = now;
    }

    Expected e;
    int count;
    const QElapsedTimer &started;
    int rows;
    bool watching = true;
    double first_rows_ms = -1;
    double final_rows_ms = -1;
    int moved = 0;
    QHash<QString, int> shown;
};

// Waits, in the event loop, until the model has loaded dir and every table shows
// all rows in its order; then repaints them all and returns the seconds since
// `started`, or a negative number when the tables never got there. The first
// table's first screen is watched meanwhile; its figures go into `f`.
double wait_sorted_and_painted(QFileSystemModel *model, const QString &dir,
                               const std::vector<Expected> &tables, int count, const QElapsedTimer &started,
                               Figures &f)
{
    ScreenWatch screen(tables.front(), count, started);
    QEventLoop loop;
    bool loaded = false;
    bool settled = false;
    bool check_queued = false;
    QElapsedTimer since_loaded;
    auto check = [&] {
        check_queued = false;
        if (!loaded || settled)
            return;
        for (const Expected &e : tables) {
            if (!ends_right(e, count))
                return;
        }
        settled = true;
        loop.quit();
    };
    auto queue_check = [&] {
        if (!check_queued) {
            check_queued = true;
            QTimer::singleShot(0, &loop, check);
        }
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString &path) {
        if (QDir::cleanPath(path) == dir) {
            loaded = true;
            since_loaded.start();
            queue_check();
        }
    });
    for (const Expected &e : tables) {
        QAbstractItemModel *m = e.view->model();
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &loop, queue_check);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &loop, queue_check);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &loop, queue_check);
        QObject::connect(m, &QAbstractItemModel::modelReset, &loop, queue_check);
    }
    // A model that has loaded everything but keeps a wrong order is a failure, not a wait.
    QTimer give_up;
    // 20 s after the load for every 100,000 files.
    const qint64 patience_ms = std::max<qint64>(20000, qint64(count) / 5);
    QObject::connect(&give_up, &QTimer::timeout, &loop, [&] {
        if (loaded && since_loaded.elapsed() > patience_ms)
            loop.quit();
    });
    give_up.start(1000);
    queue_check();
    loop.exec();
    if (!settled) {
        for (const Expected &e : tables) {
            if (ends_right(e, count))
                continue;
            std::fprintf(stderr, "a table never showed all %d rows by %s: %d rows, first %s, last %s\n", count,
                         e.by_size ? "size descending" : "name", e.view->model()->rowCount(e.view->rootIndex()),
                         qPrintable(row_name(e.view, 0)), qPrintable(row_name(e.view, count - 1)));
        }
        return -1;
    }
    for (const Expected &e : tables)
        e.view->viewport()->repaint();
    const double seconds = started.nsecsElapsed() / 1e9;
    screen.watching = false;
    f[QStringLiteral("first_rows_ms")] = screen.first_rows_ms;
    f[QStringLiteral("final_rows_ms")] = screen.final_rows_ms;
    f[QStringLiteral("moved_rows")] = screen.moved;
    return seconds;
}

// Sets a name filter and clears it again, five times; the median seconds of each,
// up to the repainted table.
void time_filter(QSortFilterProxyModel *proxy, QAbstractItemView *view, int count, Figures &f)
{
    int matching = 0;
    for (int i = 0; i < count; ++i)
        matching += name_of(i).contains(QLatin1String(filter_text)) ? 1 : 0;
    std::vector<double> set, clear;
    bool rows_right = true;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        proxy->setFilterFixedString(QLatin1String(filter_text));
        const int shown = proxy->rowCount(view->rootIndex());
        view->viewport()->repaint();
        set.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        proxy->setFilterFixedString(QString());
        const int all = proxy->rowCount(view->rootIndex());
        view->viewport()->repaint();
        clear.push_back(timer.nsecsElapsed() / 1e9);
        rows_right = rows_right && shown == matching && all == count;
    }
    if (!rows_right)
        std::fprintf(stderr, "the filter showed the wrong rows\n");
    f[QStringLiteral("filter_set")] = Rounds::summarise(set).median;
    f[QStringLiteral("filter_clear")] = Rounds::summarise(clear).median;
}

// The least a plain proxy must do to filter one folder: keep the folder's ancestors.
class FolderFilterProxy : public QSortFilterProxyModel
{
public:
    QPersistentModelIndex folder;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        return parent != folder || QSortFilterProxyModel::filterAcceptsRow(row, parent);
    }
};

// A plain sorting proxy that sorts sizes as numbers, as a file manager must.
class SortingProxy : public QSortFilterProxyModel
{
protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        if (left.column() != 1)
            return QSortFilterProxyModel::lessThan(left, right);
        const auto *model = static_cast<const QFileSystemModel *>(sourceModel());
        return model->size(left) < model->size(right);
    }
};

// One table over the model, alone in a window, sorted through the table.
struct BaselineTable
{
    QTableView *view;
    QSortFilterProxyModel *proxy;
};

// The window's model as the window makes it, loading `dir` with no view or proxy:
// the seconds until it holds every row, or a negative number.
// The stall is measured up to the loaded folder, not through the model's
// destruction, which the window's kinds do not count either.
double load_model_alone(const QString &dir, int count, QElapsedTimer &clock, StallMeter &stall)
{
    FileIconProvider icons;
    FileSystemModel model;
    model.setIconProvider(&icons);
    model.setRootPath(QDir::rootPath());
    model.setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    model.setReadOnly(false);
    model.setOption(QFileSystemModel::DontWatchForChanges);
    QEventLoop loop;
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString &path) {
        if (QDir::cleanPath(path) == dir)
            loop.quit();
    });
    QTimer give_up;
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, &loop, &QEventLoop::quit);
    give_up.start(std::max(60000, count / 5));
    clock.start();
    model.fetchMore(model.index(dir));
    loop.exec();
    // The last batch of rows arrives with the end of the load, in the same turn.
    QCoreApplication::sendPostedEvents(&model);
    const double seconds = clock.nsecsElapsed() / 1e9;
    stall.stop();
    const int rows = model.rowCount(model.index(dir));
    if (rows != count) {
        std::fprintf(stderr, "the model alone held %d of %d rows\n", rows, count);
        return -1;
    }
    return seconds;
}

int run_child(const QString &kind, const QString &dir, int count)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    StallMeter stall;
    Figures f;
    double seconds = -1;
    QElapsedTimer clock;
    if (kind == QLatin1String("model-alone")) {
        stall.start();
        seconds = load_model_alone(dir, count, clock, stall);
    } else if (kind.startsWith(QLatin1String("vantrel"))) {
        const bool dual = kind == QLatin1String("vantrel-dual");
        Vantrel window;
        if (dual)
            window.toggle_dual_view();
        std::vector<Expected> tables{{window.pane_left->table, false}};
        if (dual)
            tables.push_back({window.right_pane()->table, true});
        for (const Expected &e : tables) {
            auto *pane = e.view == window.pane_left->table ? window.pane_left : window.right_pane();
            pane->set_view_mode(QStringLiteral("list"));
            pane->table->sortByColumn(e.by_size ? 1 : 0, e.by_size ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        show_and_settle(&window);
        stall.start();
        clock.start();
        window.pane_left->navigate(dir);
        if (dual)
            window.right_pane()->navigate(dir);
        seconds = wait_sorted_and_painted(window.model, dir, tables, count, clock, f);
        stall.stop();
        for (const Expected &e : tables) {
            if (seconds >= 0 && !rows_in_order(e, count)) {
                std::fprintf(stderr, "a table was not fully sorted when its ends were\n");
                seconds = -1;
            }
        }
        if (!dual && seconds >= 0)
            time_filter(window.pane_left->proxy_model, window.pane_left->table, count, f);
    } else {
        QFileSystemModel model;
        model.setRootPath(QDir::rootPath());
        QWidget window;
        window.resize(1200, 800);
        auto *row = new QHBoxLayout(&window);
        const int table_count = kind == QLatin1String("two-proxies") ? 2 : 1;
        std::vector<BaselineTable> views;
        std::vector<Expected> tables;
        for (int t = 0; t < table_count; ++t) {
            auto *view = new QTableView(&window);
            row->addWidget(view);
            QSortFilterProxyModel *proxy = nullptr;
            if (kind == QLatin1String("plain-proxy"))
                proxy = new FolderFilterProxy;
            else if (kind != QLatin1String("bare"))
                proxy = new SortingProxy;
            if (proxy) {
                proxy->setParent(view);
                proxy->setSourceModel(&model);
                view->setModel(proxy);
            } else {
                view->setModel(&model);
            }
            const bool by_size = t == 1;
            if (kind == QLatin1String("plain-proxy")) {
                model.sort(0, Qt::AscendingOrder);   // the proxy keeps the model's order
            } else {
                view->setSortingEnabled(true);
                view->sortByColumn(by_size ? 1 : 0, by_size ? Qt::DescendingOrder : Qt::AscendingOrder);
            }
            views.push_back({view, proxy});
            tables.push_back({view, by_size});
        }
        show_and_settle(&window);
        stall.start();
        clock.start();
        const QModelIndex folder = model.index(dir);
        for (const BaselineTable &b : views) {
            if (auto *folder_proxy = dynamic_cast<FolderFilterProxy *>(b.proxy))
                folder_proxy->folder = folder;
            b.view->setRootIndex(b.proxy ? b.proxy->mapFromSource(folder) : folder);
        }
        seconds = wait_sorted_and_painted(&model, dir, tables, count, clock, f);
        stall.stop();
        for (const Expected &e : tables) {
            if (seconds >= 0 && !rows_in_order(e, count)) {
                std::fprintf(stderr, "a table was not fully sorted when its ends were\n");
                seconds = -1;
            }
        }
        if (kind == QLatin1String("plain-proxy") && seconds >= 0)
            time_filter(views.front().proxy, views.front().view, count, f);
    }
    if (seconds < 0)
        return 1;
    f[QStringLiteral("list")] = seconds;
    f[QStringLiteral("stall_ms")] = stall.longest_ms();
    report_to_parent(f);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
        return run_child(QString::fromLatin1(argv[2]), QFile::decodeName(argv[3]), std::atoi(argv[4]));
    }

    const int count = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, most_files) : 100000;
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QStringList chosen = argc > 3 ? QString::fromLatin1(argv[3]).split(QLatin1Char(','), Qt::SkipEmptyParts)
                                        : QStringList();
    // A child lists 100,000 files in seconds on a quiet machine; the bare model's
    // re-sorting makes a million take far longer.
    const double child_timeout_s = std::max(300.0, count / 1000.0 * 3);
    FixtureDir fixture(QStringLiteral("listing"));
    const QString dir = fixture.file_path(QStringLiteral("files"));
    if (!fixture.is_valid() || !QDir().mkpath(dir) || !make_fixture(dir, count)) {
        std::fprintf(stderr, "cannot build the fixture under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    QDir(dir).entryList();   // a hot cache for every run

    Rounds rounds;
    const std::pair<const char *, const char *> kinds[] = {
        {"bare QFileSystemModel", "bare"},
        {"plain proxy, model sorts", "plain-proxy"},
        {"sorting proxy", "sorting-proxy"},
        {"two sorting proxies, 2 tables", "two-proxies"},
        {"Vantrel, one pane", "vantrel"},
        {"Vantrel, dual view", "vantrel-dual"},
        {"the window's model, no view", "model-alone"},
    };
    for (const auto &[label, kind] : kinds) {
        const QString mode = QString::fromLatin1(kind);
        if (!chosen.isEmpty() && !chosen.contains(mode))
            continue;
        rounds.add(QString::fromLatin1(label), [&, mode](Figures &f) {
            return run_self_in_child(mode, {dir, QString::number(count)}, fixture.path(), QStringLiteral("list"), f,
                                     child_timeout_s);
        });
    }
    const bool ok = rounds.run(round_count, 1);

    const QString baseline = QStringLiteral("bare QFileSystemModel");
    std::printf("listing %d files until every table is complete, sorted and painted; %s\n", count,
                qPrintable(rounds.description()));
    rounds.print({QStringLiteral("list"), QStringLiteral("time (s)")}, baseline);
    rounds.print({QStringLiteral("own_rss_kib"), QStringLiteral("peak RSS (MiB)"), 1 / 1024.0, 1}, baseline);
    rounds.print({QStringLiteral("stall_ms"), QStringLiteral("longest stall (ms)"), 1, 0}, baseline);
    rounds.print({QStringLiteral("first_rows_ms"), QStringLiteral("first rows painted (ms)"), 1, 0}, baseline);
    rounds.print({QStringLiteral("final_rows_ms"), QStringLiteral("final first rows painted (ms)"), 1, 0}, baseline);
    rounds.print({QStringLiteral("moved_rows"), QStringLiteral("painted rows moved on screen"), 1, 0}, baseline);
    std::printf("name filter \"%s\" on %d rows, median of 5 in each run:\n", filter_text, count);
    const QString plain = QStringLiteral("plain proxy, model sorts");
    rounds.print({QStringLiteral("filter_set"), QStringLiteral("set (ms)"), 1000, 1}, plain);
    rounds.print({QStringLiteral("filter_clear"), QStringLiteral("clear (ms)"), 1000, 1}, plain);
    return ok ? 0 : 1;
}
