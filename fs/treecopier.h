#pragma once

#include "fs/fsresult.h"

#include <QString>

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

    TreeCopier(Links links, bool durable);

    // Copies `source` to `target`. Nothing that exists is ever replaced: a target
    // that is taken fails. Failures of single entries do not stop the others and
    // come back together; a link leading back into its own ancestors is one of
    // them. A folder copied into itself copies its tree as it was, once. With
    // `durable`, the copy has reached the disk when this returns without failure.
    FsResult copy(const QString &source, const QString &target) const;

private:
    Links m_links;
    bool m_durable;
};
