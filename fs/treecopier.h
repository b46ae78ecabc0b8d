#pragma once

#include "fs/fsresult.h"

#include <QString>

#include <functional>

class CopyRecord;
class FsProgress;

// Copies one item with everything below it, each file and folder with its
// permission bits and its access and modification times to the nanosecond (a
// folder's own after its contents). The engine behind copy and move.
class TreeCopier
{
public:
    enum class Links
    {
        Follow, // copy what a symbolic link points to
        Keep,   // re-create the link itself
    };

    struct Options
    {
        Links links = Links::Follow;
        // Elsewhere than on Linux, every file and folder is synced as it is made;
        // on Linux the mover flushes whole file systems once instead.
        bool durable = false;
        // Names of one file within the tree stay names of one file in the copy.
        bool keep_hard_links = false;
        FsProgress *progress = nullptr;
        CopyRecord *record = nullptr;
        // An item some of whose entries failed still takes its name (a copy keeps
        // what it could); otherwise it stays under its part name (a move undoes it).
        bool keep_incomplete = false;
    };

    explicit TreeCopier(const Options &options);

    // Copies `source` to `target`. Nothing that exists is ever replaced: a target
    // that is taken fails. Failures of single entries do not stop the others and
    // come back together. A file whose content is complete stays, also when its
    // permissions or times cannot be set. A folder copied into itself copies its
    // tree as it was, once: folders the copy makes are never copied again, and a
    // link leading to them, to a folder the copy is in, or to one above the
    // source is reported and not followed. Asked to stop, it removes the file it
    // was writing, leaves what it finished, and says it was cancelled.
    //
    // The item is built under a hidden part name in the target's folder
    // (part_name) and takes its own name, without replacing anything, only once
    // it is complete, so that a copy killed at any moment leaves nothing
    // partial under a real name. `built_at` receives where the item stands: the
    // target, its part name when it was cancelled, incomplete or its name was
    // taken meanwhile, or nothing when nothing was made.
    FsResult copy(const QString &source, const QString &target, QString *built_at = nullptr) const;

    // Called with the target just before the finished item takes its name: tests
    // take the name there, as another program could.
    static std::function<void(const QString &target)> &before_final_rename();

private:
    Options m_options;
};
