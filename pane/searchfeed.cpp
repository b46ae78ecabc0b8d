#include "pane/searchfeed.h"

#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

// Long enough that the repaint after each slice costs little beside it, short
// enough that typing and scrolling stay smooth.
constexpr int slice_budget_ms = 16;
constexpr double first_row_ns = 20000;
constexpr qsizetype fewest_rows = 16;
// Taken rows are dropped from the front of the waiting list once there are this many.
constexpr qsizetype compact_after = 4096;

} // namespace

SearchFeed::SearchFeed(SearchResultsModel *results, QObject *parent)
    : QObject(parent)
    , results(results)
    , slice_timer(new QTimer(this))
    , row_ns(first_row_ns)
{
    slice_timer->setSingleShot(true);
    slice_timer->setInterval(0);
    connect(slice_timer, &QTimer::timeout, this, &SearchFeed::add_slice);
}

void SearchFeed::follow(SearchWorker *new_worker)
{
    if (worker)
        disconnect(worker, nullptr, this, nullptr);
    worker = new_worker;
    waiting.clear();
    next = 0;
    slice_timer->stop();
    if (worker)
        connect(worker, &SearchWorker::matches_ready, this, &SearchFeed::take_matches);
}

bool SearchFeed::is_idle() const
{
    return next >= waiting.size();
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
    waiting.append(worker->take_matches());
    if (!is_idle() && !slice_timer->isActive())
        slice_timer->start();
}

void SearchFeed::add_slice()
{
    const qsizetype left = waiting.size() - next;
    if (left > 0) {
        // Sized by what rows have cost lately; the deadline catches a slice that
        // would run long all the same.
        const qsizetype count = std::min(left, std::max(fewest_rows, qsizetype(slice_budget_ms * 1e6 / row_ns)));
        QElapsedTimer clock;
        clock.start();
        const qsizetype added = results->add_matches(waiting, next, count, QDeadlineTimer(slice_budget_ms));
        row_ns = std::max(100.0, (row_ns + double(clock.nsecsElapsed()) / double(added)) / 2);
        next += added;
        if (next == waiting.size()) {
            waiting.clear();
            next = 0;
        } else if (next >= compact_after && next * 2 >= waiting.size()) {
            waiting.remove(0, next);
            next = 0;
        }
    }
    take_matches();
}
