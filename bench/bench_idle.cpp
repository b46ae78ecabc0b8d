// How much of a core a window uses while it only shows a busy folder, as /tmp is:
// a folder of files and sub-folders, expanded in the tree and listed in the view,
// while this process creates and deletes 100 files a second (each lives two
// seconds) in a sub-folder. Each kind runs in a fresh process (offscreen) with a
// home of its own, the kinds shuffled in every round:
//   bare model, churn unshown     - a QFileSystemModel with a QTreeView (the folder
//                                   expanded) and a QTableView on the folder
//   Vantrel, churn unshown        - the real window, its left pane on the folder,
//                                   the folder expanded in its tree
//   Vantrel, churn unshown, visited - the same after a look into the busy
//                                   sub-folder and back
//   Vantrel, churn shown          - the same, but the files come and go in the
//                                   folder the view lists
// The window process measures its own CPU time (all its threads, getrusage) over
// the measured span, after the folder has loaded and a settling pause, as a
// percentage of one core. With the churn in the shown folder it also reports how
// long after its making a file appeared as a row of the view (median and longest;
// a file name carries its making time on the machine's monotonic clock).
// The fixture lives in a temporary folder (VANTREL_BENCH_DIR, else /var/tmp) and
// is removed afterwards.
// Usage: bench_idle [seconds measured, 30] [rounds, 3]

#include "app/localtimezone.h"
#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "harness.h"
#include "windowsettle.h"
#include "pane/explorerpane.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const double settle_seconds = 3;
const int files_per_second = 100;
const int file_life_ms = 2000;

double cpu_seconds()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
}

bool make_fixture(const QString &dir)
{
    QDir d(dir);
    for (int i = 0; i < 12; ++i) {
        const QString sub = QStringLiteral("folder_%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!d.mkpath(sub + QStringLiteral("/inner")))
            return false;
    }
    if (!d.mkpath(QStringLiteral("churn")))
        return false;
    for (int i = 0; i < 60; ++i) {
        QFile f(d.filePath(QStringLiteral("file_%1.txt").arg(i, 3, 10, QLatin1Char('0'))));
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(i * 37, 'x')) != i * 37)
            return false;
    }
    return true;
}

// Makes files_per_second files a second in `dir` and removes each file_life_ms
// later, on a thread of its own, until stopped.
class Churn
{
public:
    explicit Churn(const QString &dir) : dir(QFile::encodeName(dir))
    {
        worker = std::thread([this] { run(); });
    }
    ~Churn()
    {
        stopping = true;
        worker.join();
        for (const std::string &path : alive)
            ::unlink(path.c_str());
    }

private:
    void run()
    {
        const double step = 1.0 / files_per_second;
        const size_t kept = files_per_second * file_life_ms / 1000;
        double next = monotonic_seconds();
        for (long seq = 0; !stopping; ++seq) {
            const double now = monotonic_seconds();
            const std::string path = dir.toStdString() + "/c_" + std::to_string(seq) + "_"
                + std::to_string(static_cast<long long>(now * 1e6)) + ".tmp";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::close(fd);
                alive.push_back(path);
            }
            while (alive.size() > kept) {
                ::unlink(alive.front().c_str());
                alive.pop_front();
            }
            next += step;
            const double wait = next - monotonic_seconds();
            if (wait > 0)
                ::usleep(static_cast<useconds_t>(wait * 1e6));
        }
    }

    QByteArray dir;
    std::deque<std::string> alive;
    std::atomic<bool> stopping{false};
    std::thread worker;
};

void wait_loaded(QFileSystemModel *model, const QString &dir)
{
    QEventLoop loop;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&](const QString &path) {
        if (QDir::cleanPath(path) == dir)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (model->rowCount(model->index(dir)) == 0)
        loop.exec();
}

void run_loop_for(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Notes when each churned file appears as a row under the view's root.
class Arrivals : public QObject
{
public:
    explicit Arrivals(QAbstractItemView *view) : view(view)
    {
        connect(view->model(), &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (parent != this->view->rootIndex() || !counting)
                        return;
                    const double now = monotonic_seconds();
                    for (int row = first; row <= last; ++row) {
                        const QString name = this->view->model()->index(row, 0, parent).data().toString();
                        const QStringList parts = name.split(QLatin1Char('_'));
                        if (parts.size() != 3 || parts.first() != QLatin1String("c"))
                            continue;
                        const double made = parts.at(2).section(QLatin1Char('.'), 0, 0).toLongLong() / 1e6;
                        delays.push_back((now - made) * 1000);
                    }
                });
    }

    QAbstractItemView *view;
    bool counting = false;
    std::vector<double> delays;
};

int run_child(const QString &kind, const QString &dir, double seconds)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    Figures f;
    std::unique_ptr<Vantrel> window;
    std::unique_ptr<QWidget> bare_window;
    QAbstractItemView *listing = nullptr;
    if (kind.startsWith(QLatin1String("vantrel"))) {
        window = std::make_unique<Vantrel>();
        ExplorerPane *pane = window->pane_left;
        pane->set_view_mode(QStringLiteral("list"));
        show_and_settle(window.get());
        // A user who once looked into the busy sub-folder, then went back.
        if (kind == QLatin1String("vantrel-visited")) {
            const QString churn = dir + QStringLiteral("/churn");
            if (!pane->navigate(churn))
                return 1;
            wait_loaded(window->model, churn);
        }
        if (!pane->navigate(dir))
            return 1;
        wait_loaded(window->model, dir);
        pane->tree->expand(pane->tree_proxy->mapFromFileSystem(window->model->index(dir)));
        listing = pane->table;
    } else {
        auto *model = new QFileSystemModel;
        model->setRootPath(dir);
        bare_window = std::make_unique<QWidget>();
        model->setParent(bare_window.get());
        bare_window->resize(1200, 800);
        auto *row = new QHBoxLayout(bare_window.get());
        auto *tree = new QTreeView;
        auto *table = new QTableView;
        row->addWidget(tree);
        row->addWidget(table);
        tree->setModel(model);
        table->setModel(model);
        const QModelIndex folder = model->index(dir);
        table->setRootIndex(folder);
        tree->setRootIndex(folder.parent());
        tree->expand(folder);
        show_and_settle(bare_window.get());
        wait_loaded(model, dir);
        listing = table;
    }
    if (listing->model()->rowCount(listing->rootIndex()) < 60) {
        std::fprintf(stderr, "the view never listed the folder\n");
        return 1;
    }
    Arrivals arrivals(listing);
    run_loop_for(settle_seconds);
    arrivals.counting = true;
    const double cpu_start = cpu_seconds();
    const double wall_start = monotonic_seconds();
    run_loop_for(seconds);
    const double cpu = cpu_seconds() - cpu_start;
    const double wall = monotonic_seconds() - wall_start;
    f[QStringLiteral("cpu_pct")] = cpu / wall * 100;
    if (kind.endsWith(QLatin1String("-shown"))) {
        if (arrivals.delays.empty()) {
            std::fprintf(stderr, "no made file appeared in the view\n");
            return 1;
        }
        const Summary s = Rounds::summarise(arrivals.delays);
        f[QStringLiteral("appear_ms")] = s.median;
        f[QStringLiteral("appear_max_ms")] = s.max;
        f[QStringLiteral("appeared")] = static_cast<double>(arrivals.delays.size());
    }
    report_to_parent(f);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && QByteArray(argv[1]) == "--child") {
        // As the program's main does; the bare model runs as any program would.
        if (QByteArray(argv[2]).startsWith("vantrel"))
            pin_local_time_zone();
        QApplication app(argc, argv);
        set_resource_root_override(QStringLiteral(VANTREL_BUILD_RESOURCE_ROOT));
        return run_child(QString::fromLatin1(argv[2]), QFile::decodeName(argv[3]), std::atof(argv[4]));
    }

    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 30;
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    FixtureDir fixture(QStringLiteral("idle"));
    const QString dir = fixture.file_path(QStringLiteral("tmp"));
    if (!fixture.is_valid() || !QDir().mkpath(dir) || !make_fixture(dir)) {
        std::fprintf(stderr, "cannot build the fixture under %s\n", qPrintable(FixtureDir::default_parent()));
        return 1;
    }
    const QString churn_unshown = dir + QStringLiteral("/churn");

    Rounds rounds;
    struct Kind
    {
        const char *label;
        const char *mode;
        QString churn;
    };
    const Kind kinds[] = {
        {"bare model, churn unshown", "bare-unshown", churn_unshown},
        {"Vantrel, churn unshown", "vantrel-unshown", churn_unshown},
        {"Vantrel, churn unshown, visited", "vantrel-visited", churn_unshown},
        {"Vantrel, churn shown", "vantrel-shown", dir},
    };
    for (const Kind &k : kinds) {
        const QString mode = QString::fromLatin1(k.mode);
        const QString churn_dir = k.churn;
        rounds.add(QString::fromLatin1(k.label), [&, mode, churn_dir](Figures &f) {
            Churn churn(churn_dir);
            return run_self_in_child(mode, {dir, QString::number(seconds)}, fixture.path(),
                                     QStringLiteral("cpu_pct"), f);
        });
    }
    const bool ok = rounds.run(round_count);

    const QString baseline = QStringLiteral("bare model, churn unshown");
    std::printf("a window showing a folder while %d files a second come and go (each for %d ms), %g s "
                "measured after %g s settling; %s\n",
                files_per_second, file_life_ms, seconds, settle_seconds, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("cpu_pct"), QStringLiteral("CPU (% of one core)"), 1, 2}, baseline);
    rounds.print({QStringLiteral("own_rss_kib"), QStringLiteral("peak RSS (MiB)"), 1 / 1024.0, 1}, baseline);
    std::printf("made file to row in the view, churn in the shown folder:\n");
    const QString shown = QStringLiteral("Vantrel, churn shown");
    rounds.print({QStringLiteral("appear_ms"), QStringLiteral("median (ms)"), 1, 0}, shown);
    rounds.print({QStringLiteral("appear_max_ms"), QStringLiteral("longest (ms)"), 1, 0}, shown);
    rounds.print({QStringLiteral("appeared"), QStringLiteral("files that appeared"), 1, 0}, shown);
    return ok ? 0 : 1;
}
