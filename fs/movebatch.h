#pragma once

#include "fs/fsresult.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CopyRecord;
class FsProgress;

// Moves items one after another, none ever replacing anything. An item on the
// target's volume is renamed at once. One on another volume is copied whole
// (links re-created as links, hard links kept); finish() then flushes the
// copies' file systems once for all such items and only afterwards removes
// their sources, taking away only what was copied. A move whose copy fails, or
// is cancelled, removes what it made in the target again and leaves the source
// whole. A folder is never moved into itself or below itself.
class MoveBatch
{
public:
    explicit MoveBatch(FsProgress *progress = nullptr);
    ~MoveBatch();
    MoveBatch(const MoveBatch &) = delete;
    MoveBatch &operator=(const MoveBatch &) = delete;

    // Moves one item, or copies it for its source to go in finish(); the
    // item's place in finish()'s list is its turn among the calls. Once this
    // returns, the target exists, so the next item's free name can be found.
    // Returns the item's result so far: a copy across volumes that succeeded
    // here can still fail in finish().
    FsResult move(const QString &source, const QString &target);

    // Flushes the copies to the disk, removes their sources, and gives every
    // item's result in the order of the calls to move(). A batch left without
    // finish() keeps its copies and their sources both.
    QList<FsResult> finish();

private:
    struct Copied
    {
        qsizetype index;
        QString source;
        QString target;
        std::unique_ptr<CopyRecord> record;
    };

    FsResult rename_or_copy(const QString &source, const QString &target, std::unique_ptr<CopyRecord> &record);
    void flush_copies();
    void remove_sources();

    FsProgress *m_progress;
    QList<FsResult> m_results;
    std::vector<Copied> m_copied; // copied across volumes, sources still to remove
};
