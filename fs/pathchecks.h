#pragma once

#include <QString>

#include <sys/stat.h>

// Checks made on the paths an operation is given, before it touches anything.

// Whether `path` names one file unmistakably. Names that are not valid UTF-8 are
// shown with U+FFFD in their place, so "a\xff.txt" and a real "a\u{FFFD}.txt"
// read alike: a component with U+FFFD is unmistakable only while nothing else in
// its folder reads the same. A path whose text has no UTF-8 form fails too.
bool path_is_unambiguous(const QString &path);

// Whether `target` would lie in the folder at `folder_path` (described by
// `folder`) or anywhere below it. Judged by the text of the paths and by the
// identities of the folders from where the target's own folder really is up to
// the root, so that no link or mount on the way hides it.
bool lies_within(const QString &target, const QString &folder_path, const struct stat &folder);

// Where to report that `target` could not be made with `error`: its folder,
// with that folder's own error, when the folder is missing or cannot be written
// to; otherwise the target itself, and `error` stays.
QString blame_target(const QString &target, int &error);
