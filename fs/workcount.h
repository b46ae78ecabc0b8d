#pragma once

#include <QString>

#include <atomic>

// How much copying an item means: the files at and below it (anything but a
// folder counts as one) and the bytes of their content.
struct WorkCount
{
    qint64 files = 0;
    qint64 bytes = 0;
};

// Counts an item as a copy of it would meet it: a link at the top is followed,
// links below it count as the file they lead to and are never entered, folders
// that cannot be read count as empty. Stops early, with the count so far, once
// `stop` is set. Only an estimate for showing progress: the tree may change
// while the copy runs.
WorkCount count_work(const QString &path, const std::atomic<bool> &stop);
