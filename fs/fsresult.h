#pragma once

#include <QList>
#include <QString>

// The outcome of a file-system operation: success, or every path that failed
// with what went wrong there; for a move, also where the item stands.
class FsResult
{
public:
    // What went wrong at one path.
    enum class Problem
    {
        System,             // the system's message for `error`
        IntoItself,         // a folder moved into itself or below itself
        LinkCycle,          // a link leading back to a folder the copy is in or makes
        PermissionsNotKept, // the content is complete, the mode could not be set
        TimesNotKept,       // the content is complete, the times could not be set
        GroupNotKept,       // the content is complete, the group could not be set
        AttributesNotKept,  // the content is complete, extended attributes could not be set
        AclNotKept,         // the content is complete, the ACL could not be set; access narrowed instead
        MountPoint,         // another volume is mounted there; not entered
        ChangedDuringMove,  // appeared or changed after it was copied; left in place
        Replaced,           // a folder moved or swapped while it was worked on
        AmbiguousName,      // a name that is not valid UTF-8
        ShrankWhileCopied,  // a file became shorter than it was while it was copied; no copy kept
    };

    // Where a move that did not finish left the item.
    enum class MoveState
    {
        None,         // not a move, or a move that failed before anything was made
        Undone,       // the partial copy was removed again; the source is whole
        PartlyUndone, // the source is whole, but part of the copy stays
        InBothPlaces, // copied whole, but the source could not be removed whole
        CopyPartlyStays, // a copy, cancelled or failed, of which part could not be removed
    };

    struct Failure
    {
        QString path;
        int error = 0; // errno value, 0 where none applies
        Problem problem = Problem::System;
        QString detail; // what exactly, where the problem names it (the attributes not kept)
    };

    FsResult() = default;
    static FsResult failure(const QString &path, int error);
    static FsResult failure(const QString &path, Problem problem, int error = 0);

    // Nothing failed and nothing was cancelled.
    bool ok() const;
    // Stopped on request; what was finished before stays.
    bool cancelled() const;
    void set_cancelled();

    void add(const QString &path, int error);
    void add(const QString &path, Problem problem, int error = 0, const QString &detail = QString());
    void add(const FsResult &other);
    const QList<Failure> &failures() const;
    // Whether every item's content arrived whole: only metadata that could not
    // be kept (permissions, times, group, attributes, ACLs) is reported.
    bool content_whole() const;
    static bool metadata_only(Problem problem);

    MoveState move_state() const;
    void set_move_state(MoveState state, const QString &source, const QString &target);

    // What the user reads: a line on where a move left the item, then one line
    // per failure, "{path}: {what went wrong}", the first ten of them and then
    // "… and {n} more". Control characters in paths are shown as escapes.
    QString message() const;

private:
    QList<Failure> m_failures;
    bool m_cancelled = false;
    MoveState m_move_state = MoveState::None;
    QString m_move_source;
    QString m_move_target;
};

// strerror's text without its shared buffer: messages may be made on any thread.
QString system_error_text(int error);
