#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <time.h>

// Builders and probes for the file-system tests: files with exact modes and
// nanosecond times, and descriptions of entries that a copy or move must keep.

// The path in the file system's own bytes.
QByteArray native(const QString &path);

// A file with `content` and the mode `mode`.
bool write_file(const QString &path, const QByteArray &content, mode_t mode = 0644);
// A file's content, read without touching its access time; "<unreadable>" if it cannot be.
QByteArray read_file(const QString &path);
// Access time `seconds`.123456789 and modification time `seconds` + 1000 .987654321,
// which no millisecond rounding keeps; links are set themselves, not followed.
bool set_times(const QString &path, time_t seconds);

// Type, mode, times and content (or link target) of one entry, without following
// links and without listing folders (a listing may move a folder's access time);
// "missing" when nothing is there.
QString describe(const QString &path);
// describe() of each path relative to `root` (the empty path is root itself).
QMap<QString, QString> describe_tree(const QString &root, const QStringList &relative_paths);
// Every entry below root, as sorted paths relative to it, links not followed.
QStringList list_tree(const QString &root);

// The system's message for an errno value, as messages show it.
QString error_text(int error);
