#pragma once

#include "fs/entryinfo.h"
#include "fs/fsresult.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

// The background walk of one recursive search: every name below start_path that
// contains pattern, in the order of the walk, with its information read as it is
// found, so that the window only makes rows of it.
//
// Matches wait in a list that the GUI thread takes as a whole. The worker tells of
// a match only when the GUI thread asked to be told (it found the list empty):
// told of every first match after a take, a window that keeps up would be woken
// for nearly every match. The worker stops and waits for its own thread when it
// is destroyed.
class SearchWorker : public QThread
{
    Q_OBJECT

public:
    SearchWorker(const QString &start_path, const QString &pattern, QObject *parent = nullptr);
    ~SearchWorker() override;

    // Asks the walk to end; it does before the next folder or name. Returns at once.
    void stop();
    // Every match found since the last call, oldest first; with `infos`, also
    // each one's information, in the same order.
    QStringList take_matches(QList<EntryInfo> *infos = nullptr);
    // Whether matches wait to be taken.
    bool has_matches();
    // The next match found sends matches_ready. Check has_matches() afterwards:
    // one found just before is not told of.
    void want_notice();

    const QString start_path;
    const QString pattern;

signals:
    // Matches are waiting; sent for the first one found after want_notice(), and
    // for the search's first match.
    void matches_ready();

protected:
    void run() override;
    // The walk, in the worker's thread: hands every match to match_found() and
    // ends early once running() is false. A test's own walk paces its matches.
    virtual FsResult walk();
    // In the worker thread: one path, the folder's and the name joined by one "/".
    void match_found(const QString &path, const EntryInfo &info);
    bool running() const { return _is_running.load(std::memory_order_acquire); }

private:
    std::atomic<bool> _is_running{true};
    std::atomic<bool> notice_wanted{true};
    QMutex found_lock;
    QStringList found;
    QList<EntryInfo> found_infos;
};
