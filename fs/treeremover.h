#pragma once

#include "fs/fsresult.h"

#include <QString>

#include <sys/stat.h>

#include <functional>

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

    TreeRemover() = default;
    explicit TreeRemover(Filter only);

    // Removes what it can and returns every path it could not remove.
    FsResult remove(const QString &path) const;

private:
    Filter m_only;
};
