#pragma once

#include "fs/contentcopy.h"
#include "fs/entrystamp.h"
#include "fs/fileidentity.h"
#include "fs/fsresult.h"
#include "fs/treecopier.h"

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

#include <unordered_map>

// An entry named relative to an open folder. For messages, `folder` holds that
// folder's path; the top item has none and gives its whole path instead.
struct CopyPlace
{
    int dir;
    const char *name;
    const QByteArray *folder;
    const QByteArray *whole = nullptr;
    bool top_target = false; // the item's own target: a failure there may be its folder's

    QByteArray native() const;
    QString path() const;
};

// Copies the entries of a tree that are not folders, each named relative to
// open folders: a file with its content and metadata (or as one more name of
// a copy already made, for hard links), a link as a link, and a pipe, socket
// or device made anew. Failures go into the copy's result.
class EntryCopier
{
public:
    EntryCopier(const TreeCopier::Options &options, FsResult &result, const QString &target_text);

    // Anything but a folder, given what stat (or lstat) said about it.
    void copy_other(const CopyPlace &s, const CopyPlace &t, const struct stat &st);
    // A regular file, or what stands in its place when it is opened.
    void copy_regular(const CopyPlace &s, const CopyPlace &t);

    // A source entry opened for reading, following links only in a copy that follows them.
    int open_source(const CopyPlace &s, int flags);
    // Asked to stop while a file was being written.
    bool cancelled() const;
    // The item is built at `part` while messages name `target`.
    void set_built_under(const QByteArray &target, const QByteArray &part);

    // Progress: the entry being copied, and one more entry finished.
    void begin(const CopyPlace &s);
    void end();
    // A failure at a place; one at the item's own target may be its folder's.
    void fail(const CopyPlace &place, int error);
    void note(const CopyPlace &place, FsResult::Problem problem, int error);

private:
    bool link_again(const EntryStamp &st, const CopyPlace &t);
    void copy_link(const CopyPlace &s, const CopyPlace &t, const struct stat &st);
    void copy_special(const CopyPlace &s, const CopyPlace &t, const struct stat &st);
    // Where the copy is part of a move, notes the source and what was made at `t`.
    void note_made_at(const EntryStamp &source, const CopyPlace &t);
    EntryStamp source_stamp(const CopyPlace &s, const struct stat &st) const;

    const TreeCopier::Options m_options;
    const bool m_follow;
    bool m_noatime = true;
    bool m_cancelled = false;
    const QString m_target_text;
    QByteArray m_target_native;
    QByteArray m_part_native;
    FsResult &m_result;
    ContentCopy m_content;
    std::unordered_map<FileIdentity, QByteArray, FileIdentityHash> m_hard_links; // copied file -> its copy
};
