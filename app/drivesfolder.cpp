/*
 * Finds the folder for removable volumes by testing candidate paths in a fixed order. The first
 * overload holds the search; the second feeds it the user name from the environment and a test on
 * the real file system.
 */
#include "app/drivesfolder.h"

#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

QString drives_folder(const QString &user, const std::function<bool(const QString &)> &is_folder)
{
    QStringList candidates{QStringLiteral("/Volumes")};
    // A name with a separator would lead somewhere else entirely.
    const bool usable_user = !user.isEmpty() && !user.contains(QLatin1Char('/')) && user != QLatin1String("..")
                             && user != QLatin1String(".");
    if (usable_user)
        candidates << QStringLiteral("/run/media/") + user << QStringLiteral("/media/") + user;
    // These come after the user's own folders: were /media tested first, /media/ann would never be
    // reached.
    candidates << QStringLiteral("/media") << QStringLiteral("/mnt");
    for (const QString &candidate : candidates) {
        if (is_folder(candidate))
            return candidate;
    }
    return QString();
}

QString drives_folder()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("LOGNAME");
    return drives_folder(user, [](const QString &path) { return QFileInfo(path).isDir(); });
}
