#pragma once

#include "fs/entryinfo.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>

class QTimer;
class SearchResultsModel;
class SearchWorker;

// Moves a running search's matches into the results, in the order of the walk,
// a slice at a time, and the window handles its events between slices. A slice
// either makes rows (reading each file's information) or shows the rows made so
// far in one insertion; each is sized to take a few milliseconds. The worker has
// read each file's information already. While the walk goes on, rows are shown
// ten times a second, as every insertion lays out and repaints the views; the
// first ones at once, the last ones as soon as the walk has ended.
class SearchFeed : public QObject
{
    Q_OBJECT

public:
    SearchFeed(SearchResultsModel *results, QObject *parent = nullptr);

    // Adds worker's matches from now on. Matches of the worker followed before
    // that and not shown yet are dropped; nullptr follows none.
    void follow(SearchWorker *worker);
    // Every match taken from the worker is shown.
    bool is_idle() const;
    // The worker followed has ended and every match it found is shown.
    bool is_done() const;

signals:
    // is_done() has become true for the worker followed; sent once per worker.
    void all_shown();

private:
    void take_matches();
    void worker_finished();
    // The worker followed has ended and every match it found is taken.
    bool walk_ended() const;
    void add_slice();
    // Starts the next slice: at once while there are matches to make rows of,
    // else when the rows made are due to be shown.
    void schedule();
    void show_rows();
    void make_rows();
    void report_if_done();

    SearchResultsModel *results;
    SearchWorker *worker = nullptr;
    QStringList waiting;
    QList<EntryInfo> waiting_infos; // read by the worker, one for each waiting path
    qsizetype next = 0;
    QTimer *slice_timer;
    // Takes the matches found meanwhile, while they keep coming.
    QTimer *take_timer;
    QElapsedTimer since_shown;
    bool done_reported = false;
    // What making and showing one row have lately cost, to size the slices.
    double make_ns;
    double show_ns;
};
