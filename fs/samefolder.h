#pragma once

#include <QString>

// Whether two paths lead to the same folder on disk: the same device and inode,
// links followed, so that a path through a link, or one in other letter case on
// a volume that ignores case, is still the same folder. False when either is no
// folder or cannot be looked at.
bool same_folder(const QString &a, const QString &b);
