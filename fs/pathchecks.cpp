/*
 * Tells whether a path is ambiguous or a target lies inside a given folder, and picks the path an
 * error is reported for. Each check settles what it can from the text or the error code and opens
 * folders only for the rest. The answers describe the disk at the moment of the call and hold only
 * until something there changes.
 */
#include "fs/pathchecks.h"

#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr QChar replacement(QChar::ReplacementCharacter);

// Whether the folder `folder` holds an entry other than `name` that reads as `text`.
bool has_look_alike(const QByteArray &folder, const QByteArray &name, const QString &text)
{
    UniqueFd fd(open_path(folder.isEmpty() ? QByteArray(".") : folder, O_RDONLY | O_DIRECTORY));
    if (!fd.valid())
        return false; // cannot be told; the operation reports why it cannot go there
    QByteArray entries;
    list_folder(fd.get(), entries);
    for (const char *p = entries.constData(), *end = p + entries.size(); p < end;) {
        const char *entry = p + 1; // past the type byte
        const size_t length = std::strlen(entry);
        if (QByteArray(entry, qsizetype(length)) != name && QFile::decodeName(entry) == text)
            return true;
        p = entry + length + 1;
    }
    return false;
}

} // namespace

bool path_is_unambiguous(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (QFile::decodeName(native) != path)
        return false;
    if (!path.contains(replacement))
        return true;
    // "/a/b" splits into "", "a" and "b", so an empty `folder` after the first part means the
    // root, while for the first part of a relative path it means the current folder.
    const QStringList parts = path.split(QLatin1Char('/'));
    QString folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.contains(replacement)
            && has_look_alike(QFile::encodeName(i == 0 ? QString() : folder.isEmpty() ? QStringLiteral("/") : folder),
                              QFile::encodeName(part), part))
            return false;
        folder = i == 0 ? part : folder + QLatin1Char('/') + part;
    }
    return true;
}

bool lies_within(const QString &target, const QString &folder_path, const struct stat &folder)
{
    const QString outer = QDir::cleanPath(folder_path);
    const QString inner = QDir::cleanPath(target);
    // The added "/" keeps "/a/bc" from counting as inside "/a/b"; the root already ends in one.
    if (inner.startsWith(outer == QLatin1String("/") ? outer : outer + QLatin1Char('/')))
        return true;
    UniqueFd holder(open_containing_folder(QFile::encodeName(target)));
    struct stat st;
    if (!holder.valid() || ::fstat(holder.get(), &st) != 0)
        return false; // nowhere yet: the operation reports it
    const FileIdentity wanted = FileIdentity::of(folder);
    if (FileIdentity::of(st) == wanted)
        return true;
    // The set leaves out the folder the climb starts from, hence the separate comparison above.
    FileIdentitySet above;
    collect_ancestors(holder.get(), above);
    return above.count(wanted) != 0;
}

QString blame_target(const QString &target, int &error)
{
    // Other errors, such as EEXIST, say nothing about the folder, so they stay with the target.
    if (error != ENOENT && error != ENOTDIR && error != EACCES && error != EPERM && error != EROFS)
        return target;
    const QString clean = QDir::cleanPath(target);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? clean.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
    UniqueFd fd(open_path(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY));
    if (!fd.valid() || ::faccessat(fd.get(), ".", W_OK, 0) != 0) {
        error = errno;
        return folder;
    }
    return target;
}
