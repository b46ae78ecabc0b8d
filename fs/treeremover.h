#pragma once

#include "fs/fsresult.h"

#include <QString>

// Removes an item with everything below it, never following symbolic links,
// without recursion on the call stack, however deep the tree.
class TreeRemover
{
public:
    // Removes what it can and returns every path it could not remove.
    FsResult remove(const QString &path) const;
};
