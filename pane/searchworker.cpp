/*
 * Runs one search in a thread of its own and hands its matches over in batches. run() calls
 * walk(), whose callback passes each match to match_found(); that fills two parallel lists under
 * found_lock, and take_matches() empties both under the same lock.
 */
#include "pane/searchworker.h"

#include "fs/searchwalk.h"

#include <QMutexLocker>
#include <QTextStream>

#include <cstdio>

SearchWorker::SearchWorker(const QString &start_path, const QString &pattern, QObject *parent)
    : QThread(parent)
    , start_path(start_path)
    , pattern(pattern)
{
}

SearchWorker::~SearchWorker()
{
    // The flag is cleared first, or wait() would block until the whole walk had ended by itself.
    stop();
    wait();
}

void SearchWorker::stop()
{
    _is_running.store(false, std::memory_order_release);
}

QStringList SearchWorker::take_matches(QList<EntryInfo> *infos)
{
    const QMutexLocker locker(&found_lock);
    if (infos)
        *infos = std::exchange(found_infos, QList<EntryInfo>());
    else
        found_infos.clear();
    return std::exchange(found, QStringList());
}

bool SearchWorker::has_matches()
{
    const QMutexLocker locker(&found_lock);
    return !found.isEmpty();
}

void SearchWorker::want_notice()
{
    notice_wanted.store(true);
}

void SearchWorker::match_found(const QString &path, const EntryInfo &info)
{
    {
        const QMutexLocker locker(&found_lock);
        found.append(path);
        found_infos.append(info);
    }
    // The exchange clears the request as it reads it, so one want_notice() gives at most one
    // signal. The lock is already released here, so a directly connected slot can call
    // take_matches() without a deadlock.
    if (notice_wanted.exchange(false))
        emit matches_ready();
}

FsResult SearchWorker::walk()
{
    // Sizes and times are read for the rows shown or sorted by, not for every match.
    return search_walk(
        start_path, pattern, _is_running,
        [this](const QString &path, const EntryInfo &info) { match_found(path, info); }, SearchDetails::Later);
}

void SearchWorker::run()
{
    const FsResult result = walk();
    // A walk ended by stop() is no error and prints nothing.
    if (!result.ok() && !result.cancelled()) {
        QTextStream out(stdout);
        out << "Search error: " << result.message() << Qt::endl;
    }
}
