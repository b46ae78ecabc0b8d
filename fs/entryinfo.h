#pragma once

#include <QString>

// What a list of found items shows of one entry, as QFileInfo would give it
// (links followed: a link counts as what it leads to), read with one lstat and,
// for a link only, one stat: half of what QFileInfo needs, and no time-zone
// conversion. Nothing exists where nothing is, nor behind a dangling link: no
// folder, size 0, no time.
struct EntryInfo
{
    bool exists = false;
    bool is_folder = false;
    bool is_link = false;
    qint64 size = 0;
    qint64 modified_ms = 0; // since the epoch; only when it exists
    // False when only what the entry is has been read (it exists; a folder or
    // not, no link): size and time are still to be read.
    bool details = true;
};

EntryInfo read_entry_info(const QString &path);
// The same, relative to the open folder `dir` that holds `name`: no path lookup.
EntryInfo entry_info_at(int dir, const char *name);
