/*
 * Turns dropped URLs into paths, picks the target folder and tells whether a drop would change
 * anything. Path text is compared first, and same_folder() is asked only when that differs.
 */
#include "views/dropdecision.h"

#include "fs/localurl.h"
#include "fs/samefolder.h"

#include <QDir>
#include <QFileInfo>

QStringList drop_sources(const QList<QUrl> &urls)
{
    QStringList sources;
    for (const QUrl &url : urls) {
        const QString path = local_file_path(url);
        if (!path.isEmpty())
            sources.append(path);
    }
    return sources;
}

QString drop_destination(const QString &hovered_path, const QString &shown_folder, const QString &home)
{
    if (!hovered_path.isEmpty() && QFileInfo(hovered_path).isDir())
        return QDir::cleanPath(hovered_path);
    if (!shown_folder.isEmpty() && QFileInfo::exists(shown_folder))
        return QDir::cleanPath(shown_folder);
    return QDir::cleanPath(home);
}

QString parent_folder(const QString &path)
{
    // "/a/b" gives "/a"; "/a" has its slash at 0 and gives "/", as does text without a slash.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool lies_in(const QString &path, const QString &folder)
{
    const QString parent = parent_folder(QDir::cleanPath(path));
    return parent == QDir::cleanPath(folder) || same_folder(parent, folder);
}

bool all_lie_in(const QStringList &sources, const QString &folder)
{
    // One source from elsewhere is enough for false; an empty list gives true.
    for (const QString &source : sources) {
        if (!lies_in(source, folder))
            return false;
    }
    return true;
}
