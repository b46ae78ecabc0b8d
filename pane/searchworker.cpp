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
    stop();
    wait();
}

void SearchWorker::stop()
{
    _is_running.store(false, std::memory_order_release);
}

QStringList SearchWorker::take_matches()
{
    const QMutexLocker locker(&found_lock);
    return std::exchange(found, QStringList());
}

bool SearchWorker::has_matches()
{
    const QMutexLocker locker(&found_lock);
    return !found.isEmpty();
}

void SearchWorker::match_found(const QString &path)
{
    bool first;
    {
        const QMutexLocker locker(&found_lock);
        first = found.isEmpty();
        found.append(path);
    }
    if (first)
        emit matches_ready();
}

void SearchWorker::run()
{
    const FsResult result = search_walk(start_path, pattern, _is_running,
                                        [this](const QString &path) { match_found(path); });
    if (!result.ok() && !result.cancelled()) {
        QTextStream out(stdout);
        out << "Search error: " << result.message() << Qt::endl;
    }
}
