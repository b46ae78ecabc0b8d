#include "pane/searchfeed.h"

#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>

namespace {

// Long enough to work in bulk, short enough that typing and scrolling stay smooth.
constexpr int slice_ms = 12;
constexpr double slice_ns = slice_ms * 1e6;
// How often made rows are shown while the walk goes on: every insertion lays out
// and repaints the views and the status bar, which costs more than making the rows.
constexpr int show_every_ms = 100;
constexpr double first_make_ns = 20000;
constexpr double first_show_ns = 2000;
constexpr qsizetype fewest_rows = 16;
// Taken paths are dropped from the front of the waiting list once there are this many.
constexpr qsizetype compact_after = 4096;
// While matches keep coming, they are taken this often rather than on a notice each.
constexpr int take_every_ms = 10;

double next_estimate(double previous, qint64 ns, qsizetype rows)
{
    return std::max(100.0, (previous + double(ns) / double(rows)) / 2);
}

} // namespace

SearchFeed::SearchFeed(SearchResultsModel *results, QObject *parent)
    : QObject(parent)
    , results(results)
    , slice_timer(new QTimer(this))
    , take_timer(new QTimer(this))
    , make_ns(first_make_ns)
    , show_ns(first_show_ns)
{
    slice_timer->setSingleShot(true);
    slice_timer->setInterval(0);
    connect(slice_timer, &QTimer::timeout, this, &SearchFeed::add_slice);
    take_timer->setSingleShot(true);
    take_timer->setInterval(take_every_ms);
    connect(take_timer, &QTimer::timeout, this, &SearchFeed::take_matches);
}

void SearchFeed::follow(SearchWorker *new_worker)
{
    if (worker)
        disconnect(worker, nullptr, this, nullptr);
    worker = new_worker;
    waiting.clear();
    waiting_infos.clear();
    next = 0;
    results->drop_prepared();
    since_shown.invalidate();
    slice_timer->stop();
    take_timer->stop();
    done_reported = false;
    if (worker) {
        connect(worker, &SearchWorker::matches_ready, this, &SearchFeed::take_matches);
        // Queued after the worker's last notice of matches, so those are taken first.
        connect(worker, &QThread::finished, this, &SearchFeed::worker_finished);
    }
}

bool SearchFeed::is_idle() const
{
    return next >= waiting.size() && results->prepared_count() == 0;
}

bool SearchFeed::is_done() const
{
    return worker && worker->isFinished() && is_idle() && !worker->has_matches();
}

void SearchFeed::take_matches()
{
    // A notice posted by a worker followed earlier takes from the present one,
    // which is harmless: never from the earlier one.
    if (!worker)
        return;
    QList<EntryInfo> infos;
    QStringList taken = worker->take_matches(&infos);
    if (taken.isEmpty()) {
        // The walk is between matches: it tells of the next one.
        worker->want_notice();
        if (worker->has_matches())
            taken = worker->take_matches(&infos);
    } else if (!take_timer->isActive()) {
        take_timer->start();
    }
    waiting.append(taken);
    waiting_infos.append(infos);
    // New matches are made into rows at once, not held back with the rows made.
    if (!slice_timer->isActive() || (next < waiting.size() && slice_timer->remainingTime() > 0))
        schedule();
}

void SearchFeed::worker_finished()
{
    // Rows made and held back for the next showing are shown now.
    if (!is_idle())
        slice_timer->start(0);
    report_if_done();
}

bool SearchFeed::walk_ended() const
{
    return worker && worker->isFinished() && !worker->has_matches();
}

void SearchFeed::add_slice()
{
    const qsizetype made = results->prepared_count();
    const bool caught_up = next >= waiting.size();
    // The first rows are shown at once, the last ones as soon as the walk has ended.
    const bool due = !since_shown.isValid() || since_shown.hasExpired(show_every_ms) || (caught_up && walk_ended());
    if (made > 0 && (due || double(made) * show_ns >= slice_ns))
        show_rows();
    else if (!caught_up)
        make_rows();
    take_matches();
    if (!slice_timer->isActive())
        schedule();
    report_if_done();
}

void SearchFeed::schedule()
{
    if (is_idle())
        return; // the next matches start it again
    const bool caught_up = next >= waiting.size();
    if (!caught_up || !since_shown.isValid() || walk_ended()) {
        slice_timer->start(0);
        return;
    }
    // Only made rows wait: they are shown with the next showing, or when the walk ends.
    slice_timer->start(int(std::max<qint64>(0, show_every_ms - since_shown.elapsed())));
}

void SearchFeed::report_if_done()
{
    if (done_reported || !is_done())
        return;
    done_reported = true;
    emit all_shown();
}

void SearchFeed::show_rows()
{
    const qsizetype count = results->prepared_count();
    QElapsedTimer clock;
    clock.start();
    results->show_prepared();
    show_ns = next_estimate(show_ns, clock.nsecsElapsed(), count);
    since_shown.start();
}

void SearchFeed::make_rows()
{
    // No more than one slice can show at once: with the results sorted, showing a
    // row costs more the more rows there are.
    const qsizetype room = qsizetype(slice_ns / show_ns) - results->prepared_count();
    const qsizetype count = std::min({waiting.size() - next, std::max(fewest_rows, qsizetype(slice_ns / make_ns)),
                                      std::max(fewest_rows, room)});
    QElapsedTimer clock;
    clock.start();
    const qsizetype made = results->prepare_matches(waiting, waiting_infos, next, count, QDeadlineTimer(slice_ms));
    make_ns = next_estimate(make_ns, clock.nsecsElapsed(), made);
    next += made;
    if (next == waiting.size()) {
        waiting.clear();
        waiting_infos.clear();
        next = 0;
    } else if (next >= compact_after && next * 2 >= waiting.size()) {
        waiting.remove(0, next);
        waiting_infos.remove(0, next);
        next = 0;
    }
}
