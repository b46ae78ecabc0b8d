// Lists a folder of many files until every row is in a table, three ways, each in
// a fresh process so that time and peak memory are its own:
//   bare   - QFileSystemModel straight into a QTableView
//   proxy  - a plain sorting QSortFilterProxyModel in between
//   pane   - Vantrel's pane (ExplorerProxyModel, three views, tree)
// Then times a name filter and its clearing on the pane's proxy and on the plain proxy.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

QTextStream out(stdout);

long peak_rss_kib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void make_fixture(const QString &dir, int count)
{
    QDir().mkpath(dir);
    if (QDir(dir).entryList(QDir::Files).size() == count)
        return;
    for (int i = 0; i < count; ++i) {
        QFile f(QStringLiteral("%1/file_%2.txt").arg(dir).arg(i, 6, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
    }
}

// Runs the event loop until the table shows count rows under its root.
double wait_rows(QAbstractItemView *view, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (view->model()->rowCount(view->rootIndex()) < count)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return timer.nsecsElapsed() / 1e9;
}

// Filter then clear, averaged over a few rounds; returns (set, clear) seconds.
QPair<double, double> time_filter(QSortFilterProxyModel *proxy, QAbstractItemView *view, int count)
{
    const int rounds = 5;
    double set = 0, clear = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        proxy->setFilterFixedString(QStringLiteral("_01234"));
        const int shown = proxy->rowCount(view->rootIndex());
        QCoreApplication::processEvents();
        set += timer.nsecsElapsed() / 1e9;
        timer.restart();
        proxy->setFilterFixedString(QString());
        const int all = proxy->rowCount(view->rootIndex());
        QCoreApplication::processEvents();
        clear += timer.nsecsElapsed() / 1e9;
        if (shown != 10 || all != count)
            out << "unexpected rows: " << shown << " / " << all << Qt::endl;
    }
    return {set / rounds, clear / rounds};
}

// The plain proxy's filter baseline: it judges only the listed folder's rows, the
// least a view needs to keep its root while filtering.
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

int run_child(const QString &mode, const QString &dir, int count)
{
    double list_seconds = 0;
    QPair<double, double> filter {0, 0};
    if (mode == QLatin1String("pane")) {
        Vantrel window;
        window.show();
        ExplorerPane *pane = window.pane_left;
        pane->set_view_mode(QStringLiteral("list"));
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        pane->navigate(dir);
        wait_rows(pane->table, count);
        list_seconds = timer.nsecsElapsed() / 1e9;
        filter = time_filter(pane->proxy_model, pane->table, count);
    } else {
        QFileSystemModel model;
        model.setRootPath(QDir::rootPath());
        QTableView table;
        FolderFilterProxy proxy;
        table.resize(900, 700);
        table.show();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        if (mode == QLatin1String("proxy")) {
            proxy.setSourceModel(&model);
            proxy.folder = model.index(dir);
            table.setModel(&proxy);
            table.setSortingEnabled(true);
            table.sortByColumn(0, Qt::AscendingOrder);
            table.setRootIndex(proxy.mapFromSource(model.index(dir)));
        } else {
            table.setModel(&model);
            table.setRootIndex(model.index(dir));
        }
        wait_rows(&table, count);
        list_seconds = timer.nsecsElapsed() / 1e9;
        if (mode == QLatin1String("proxy"))
            filter = time_filter(&proxy, &table, count);
    }
    out << list_seconds << ' ' << filter.first << ' ' << filter.second << ' ' << peak_rss_kib()
        << Qt::endl;
    return 0;
}

struct Figures
{
    double list = 0, filter_set = 0, filter_clear = 0;
    long rss_kib = 0;
};

Figures run_mode(const QString &mode, const QString &dir, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, dir, QString::number(count)});
    child.waitForFinished(-1);
    const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    for (int i = 0; i + 1 < lines.size(); ++i)
        out << lines[i] << Qt::endl;
    const QStringList parts = lines.last().split(QLatin1Char(' '));
    Figures f;
    if (parts.size() >= 4) {
        f.list = parts[0].toDouble();
        f.filter_set = parts[1].toDouble();
        f.filter_clear = parts[2].toDouble();
        f.rss_kib = parts[3].trimmed().toLong();
    }
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return run_child(args[2], args[3], args[4].toInt());

    const int count = args.size() > 1 ? args[1].toInt() : 100000;
    const QString dir = QDir::tempPath() + QStringLiteral("/vantrel-bench-listing-%1").arg(count);
    make_fixture(dir, count);
    QDir(dir).entryList();   // hot cache for every run

    const int repeats = 3;
    Figures bare, proxy, pane;
    auto add = [](Figures &sum, const Figures &f) {
        sum.list += f.list;
        sum.filter_set += f.filter_set;
        sum.filter_clear += f.filter_clear;
        sum.rss_kib = std::max(sum.rss_kib, f.rss_kib);
    };
    for (int i = 0; i < repeats; ++i) {
        add(bare, run_mode(QStringLiteral("bare"), dir, count));
        add(proxy, run_mode(QStringLiteral("proxy"), dir, count));
        add(pane, run_mode(QStringLiteral("pane"), dir, count));
    }
    for (Figures *f : {&bare, &proxy, &pane}) {
        f->list /= repeats;
        f->filter_set /= repeats;
        f->filter_clear /= repeats;
    }

    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    out << "Listing " << count << " files until every row is in the table (mean of " << repeats
        << " runs, hot cache):\n";
    out << "  bare QFileSystemModel      " << bare.list << " s   peak RSS " << bare.rss_kib / 1024 << " MiB\n";
    out << "  plain sorting proxy        " << proxy.list << " s   peak RSS " << proxy.rss_kib / 1024
        << " MiB   (" << proxy.list / bare.list << " x bare)\n";
    out << "  Vantrel pane               " << pane.list << " s   peak RSS " << pane.rss_kib / 1024
        << " MiB   (" << pane.list / bare.list << " x bare time, "
        << double(pane.rss_kib) / bare.rss_kib << " x bare memory)\n";
    out << "Name filter on " << count << " rows (mean of 5):\n";
    out << "  plain proxy   set " << proxy.filter_set << " s   clear " << proxy.filter_clear << " s\n";
    out << "  Vantrel pane  set " << pane.filter_set << " s   clear " << pane.filter_clear << " s   ("
        << pane.filter_set / proxy.filter_set << " x / " << pane.filter_clear / proxy.filter_clear
        << " x plain)\n";
    out.flush();
    return 0;
}
