#pragma once

#include <QString>

// Whether the folder at `path` (symbolic links followed) can be listed: 0, or the
// errno of the attempt: EACCES or EPERM where the user may not read it (on macOS
// also where privacy settings keep the program out), ENOENT where it is gone.
int folder_listing_error(const QString &path);
