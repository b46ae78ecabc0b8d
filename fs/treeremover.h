#pragma once

#include "fs/fsresult.h"

#include <QString>

#include <sys/stat.h>

#include <functional>

class FsProgress;

// Removes an item with everything below it, never following symbolic links and
// never entering another mount, without recursion on the call stack, however
// deep the tree. Every folder is opened relative to its parent; one opened again
// on the way up must still be the folder it was, or the removal stops there.
class TreeRemover
{
public:
    // Which entries may go, given what lstat says of them now; the others stay
    // (with every folder above them) and are reported.
    using Filter = std::function<bool(const struct stat &entry)>;

    // With a progress, every removed entry counts, and each folder is named as
    // it is entered; a removal is not cancelled halfway.
    explicit TreeRemover(Filter only = {}, FsProgress *progress = nullptr);

    // Removes what it can and returns every path it could not remove.
    FsResult remove(const QString &path) const;

private:
    Filter m_only;
    FsProgress *m_progress;
};
