#pragma once

#include "fs/freename.h"
#include "fs/fsresult.h"
#include "fs/uniquefd.h"

#include <QList>
#include <QString>

#include <functional>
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

    // The same into `folder`, under `name` or, where that is taken, under the
    // first free name `rule` gives; `target` receives the path the item was
    // given. On one volume the rename itself tries each name and never replaces
    // what is there, so a name taken between the look and the rename is passed
    // over too. The folders stay open from one item to the next.
    FsResult move_into(const QString &source, const QString &folder, const QString &name, FreeNameRule rule,
                       QString &target);

    // Called just before each rename that move_into() tries, with its target.
    // A seam: tests take a name there.
    void set_before_rename(std::function<void(const QString &target)> hook);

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

    // A folder kept open while one item after another goes from or into it.
    struct OpenFolder
    {
        QString path;
        UniqueFd fd;
        bool unambiguous = false; // the path names one folder unmistakably
    };

    FsResult add(const QString &source, const QString &target, FsResult result, std::unique_ptr<CopyRecord> record);
    FsResult rename_first(const QString &source, const QString &folder, const QString &name, FreeNameRule rule,
                          QString &target, std::unique_ptr<CopyRecord> &record);
    FsResult rename_or_copy(const QString &source, const QString &target, std::unique_ptr<CopyRecord> &record);
    // The folder's descriptor, opened when it is not the one open already; -1
    // where it cannot be opened or its path is ambiguous.
    static int folder_fd(OpenFolder &open, const QString &path);
    void flush_copies();
    void remove_sources();

    FsProgress *m_progress;
    std::function<void(const QString &target)> m_before_rename;
    OpenFolder m_from_folder;
    OpenFolder m_to_folder;
    QList<FsResult> m_results;
    std::vector<Copied> m_copied; // copied across volumes, sources still to remove
};
