#pragma once

#include <QObject>
#include <QStringList>

class QTimer;
class SearchResultsModel;
class SearchWorker;

// Moves a running search's matches into the results, in the order of the walk,
// a slice at a time: each slice is sized to take a few milliseconds, and the
// window handles its events between slices.
class SearchFeed : public QObject
{
    Q_OBJECT

public:
    SearchFeed(SearchResultsModel *results, QObject *parent = nullptr);

    // Adds worker's matches from now on. Matches of the worker followed before
    // that are not added yet are dropped; nullptr follows none.
    void follow(SearchWorker *worker);
    // No match taken from the worker waits to be added.
    bool is_idle() const;
    // The worker followed has ended and every match it found is in the results.
    bool is_done() const;

private:
    void take_matches();
    void add_slice();

    SearchResultsModel *results;
    SearchWorker *worker = nullptr;
    QStringList waiting;
    qsizetype next = 0;
    QTimer *slice_timer;
    // What adding one row has lately cost, to size the next slice.
    double row_ns;
};
