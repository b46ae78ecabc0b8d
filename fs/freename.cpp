#include "fs/freename.h"

#include "fs/filename.h"

#include <QFile>

#include <sys/stat.h>

QString free_name_candidate(const QString &name, FreeNameRule rule, int attempt)
{
    if (attempt <= 0)
        return name;
    if (rule == FreeNameRule::NewFolder)
        return name + QLatin1Char(' ') + QString::number(attempt);
    const NameParts parts = split_name(name);
    if (rule == FreeNameRule::Drop)
        return parts.base + QLatin1Char('_') + QString::number(attempt) + parts.extension;
    const QString number = attempt == 1 ? QString() : QString::number(attempt - 1);
    return parts.base + QStringLiteral("_Copy") + number + parts.extension;
}

QString free_path(const QString &folder, const QString &name, FreeNameRule rule)
{
    for (int attempt = 0;; ++attempt) {
        const QString path = join_path(folder, free_name_candidate(name, rule, attempt));
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return path; // free, or the copy itself will say why it is not reachable
    }
}

QString join_path(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
