#pragma once

#include <QString>

#include <atomic>
#include <functional>

// What a folder holds, all the way down.
struct FolderSize
{
    qint64 files = 0;   // anything but a folder; a link counts as itself
    qint64 folders = 0; // below the folder, not counting it
    qint64 bytes = 0;   // of the files' content
    // Some sub-folder could not be read, so there is at least this much.
    bool at_least = false;
};

// Counts the tree below `path` (a link at the top is followed): each file with
// several hard links once, a folder on another volume as a folder but never
// entered, every folder opened relative to the one that holds it. Stops early,
// with the count so far, once `stop` is set. `progress`, when given, hears the
// count so far now and then while it runs (on the counting thread).
FolderSize count_folder(const QString &path, const std::atomic<bool> &stop,
                        const std::function<void(const FolderSize &)> &progress = {});
