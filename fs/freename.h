#pragma once

#include <QString>

// The rules that pick a name nothing else uses yet in a destination folder.
enum class FreeNameRule
{
    Paste,     // "{base}_Copy{ext}", then "{base}_Copy1{ext}", "{base}_Copy2{ext}", ...
    Drop,      // "{base}_1{ext}", "{base}_2{ext}", ...
    NewFolder, // "{name} 1", "{name} 2", ... (the name is not split)
};

// The name to try at `attempt`: 0 is the name itself, 1 the rule's first
// alternative, and so on. Base and extension come from split_name. Where the
// alternative would pass 255 bytes, its suffix replaces the end of the base
// name instead, cut between two characters.
QString free_name_candidate(const QString &name, FreeNameRule rule, int attempt);

// The path in `folder` of the first candidate at which nothing exists (a dangling
// symbolic link counts as something). Stops at a candidate whose existence cannot
// be told, so that the operation on it reports the system's reason. Works for
// folder paths of any length.
QString free_path(const QString &folder, const QString &name, FreeNameRule rule);

// The same within the folder open at `dir`, starting at `first_attempt`: the
// first attempt from there at which nothing exists.
int free_attempt_at(int dir, const QString &name, FreeNameRule rule, int first_attempt = 0);

// `folder` and `name` joined by one "/"; none is added after a trailing "/".
QString join_path(const QString &folder, const QString &name);
