#pragma once

#include "fs/entryinfo.h"
#include "fs/fsresult.h"
#include "fs/uniquefd.h"

#include <QByteArray>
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

// One folder's matches, handed over once the folder is listed: its path, a
// descriptor of it of the receiver's own (invalid when none could be made), and
// the matching names in the order they are reported, each ending in a zero byte.
struct SearchFolderMatches
{
    QString folder_path;
    UniqueFd fd;
    QByteArray names;
    // One for each name: 'd' a folder, 'f' anything else but a link, 'l' a link
    // or what the listing did not tell.
    QByteArray types;
};

// Whether each match's size and time are read as it is reported, or left for
// the receiver to read when it needs them (EntryInfo::details false), which
// halves the walk's work: what the entry is comes with the listing.
enum class SearchDetails { Now, Later };

// The same walk, handing over each folder's matches at once.
using SearchFolderCallback = std::function<void(SearchFolderMatches &&matches)>;
FsResult search_walk_folders(const QString &start_path, const QString &pattern,
                             const std::atomic<bool> &running, const SearchFolderCallback &on_folder);

// Reports one folder's matches, each with its information read relative to the
// folder's descriptor (links followed, as read_entry_info does). `running` is
// read before each name.
using SearchMatchInfoCallback = std::function<void(const QString &path, const EntryInfo &info)>;
void report_folder_matches(const SearchFolderMatches &matches, const std::atomic<bool> &running,
                           const SearchMatchInfoCallback &on_match, SearchDetails details = SearchDetails::Now);

// The walk with each match's information: the folders are walked in a thread of
// their own while the calling thread reads the information and reports the
// matches, in the order of the walk. No match is reported once `running` is false.
FsResult search_walk(const QString &start_path, const QString &pattern,
                     const std::atomic<bool> &running, const SearchMatchInfoCallback &on_match,
                     SearchDetails details = SearchDetails::Now);
