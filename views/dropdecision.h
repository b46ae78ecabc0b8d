#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The decisions of a drop that need no widget.

// The local files among the URLs (file URLs of this machine), as cleaned paths,
// in their order.
QStringList drop_sources(const QList<QUrl> &urls);

// Where dropped items go: the hovered item when it is a folder (a link to one
// counts), otherwise the folder the view shows, and where that is missing or
// gone, `home`. Cleaned.
QString drop_destination(const QString &hovered_path, const QString &shown_folder, const QString &home);

// The text before the last "/" of a cleaned path; "/" for an item right under the root.
QString parent_folder(const QString &path);

// Whether the item at `path` lies directly in `folder`: the same folder on disk,
// reached through a link or written in other letter case on a volume that
// ignores case. The one same-folder question of paste, drops and F5/F6.
bool lies_in(const QString &path, const QString &folder);

// Whether every source already lies directly in `folder`, so that a drop there
// has nothing to do: the same folder on disk, however its path is written.
bool all_lie_in(const QStringList &sources, const QString &folder);
