#pragma once

#include <QString>

#include <functional>

// Where the Drives command goes: "/Volumes" where it exists; elsewhere the
// first existing folder where the system mounts removable volumes:
// /run/media/{user}, /media/{user}, /media, /mnt. Empty when there is none.
// `is_folder` tells whether a path is a folder; an empty user skips the
// folders named after the user.
QString drives_folder(const QString &user, const std::function<bool(const QString &)> &is_folder);

// The same for this system and the user running the program.
QString drives_folder();
