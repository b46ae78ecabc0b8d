#pragma once

#include "fs/entryinfo.h"
#include "fs/fsresult.h"

#include <QString>

#include <atomic>
#include <functional>

// The recursive search's walk of a folder tree.
//
// Top-down and depth-first, without recursion on the call stack. Within a folder
// the entries keep the file system's order; the names of sub-folders (symbolic
// links followed) are tested before the others; links to folders are tested but
// never entered; folders that cannot be listed are skipped silently; hidden
// entries count; the start folder itself is not tested. Names that are not valid
// UTF-8 are skipped with all below them: their paths would name other files.
// Every folder is opened relative to the one that holds it. `running` is read before
// each folder and before each name. Every match is reported as the folder's path
// and the name joined by one "/".
//
// Returns a failure only for an error that ends the walk early (not for
// stopping), and for a start path that could name another folder.
using SearchMatchCallback = std::function<void(const QString &path)>;
FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchCallback &on_match);

// The same walk, with each match's information read as it is found, relative to
// the folder descriptor the walk holds (no path lookup; links followed, as
// read_entry_info does).
using SearchMatchInfoCallback = std::function<void(const QString &path, const EntryInfo &info)>;
FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchInfoCallback &on_match);
