#include "fs/trash.h"

#include "fs/filename.h"
#include "fs/freename.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef __APPLE__
namespace {

// Opens the folder `name` in `dir`, making it (mode 0700) where it is missing.
// A link, or anything but a folder, is refused. -1 with errno set.
int open_or_make(int dir, const char *name)
{
    int fd = ::openat(dir, name, folder_open_flags);
    if (fd < 0 && errno == ENOENT) {
        if (::mkdirat(dir, name, 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(dir, name, folder_open_flags);
    }
    if (fd < 0 && errno == ELOOP)
        errno = ENOTDIR;
    return fd;
}

// A Trash folder: its files and info folders, opened.
struct TrashFolder
{
    QString path;
    UniqueFd files;
    UniqueFd info;
    QString top; // the volume's top, for paths relative to it; empty in the home Trash
};

// Makes `trash` ready below `dir`, which is `trash_path`. Returns 0 or errno,
// with `failed` the path to which the error belongs.
int ready_trash(int dir, const char *name, const QString &trash_path, TrashFolder &out, QString &failed)
{
    UniqueFd trash(open_or_make(dir, name));
    if (!trash.valid()) {
        failed = trash_path;
        return errno;
    }
    struct stat st;
    if (::fstat(trash.get(), &st) != 0) {
        failed = trash_path;
        return errno;
    }
    // Another user's Trash, or one anybody could have made for us: never ours.
    if (st.st_uid != ::geteuid()) {
        failed = trash_path;
        return EPERM;
    }
    out.path = trash_path;
    out.files.reset(open_or_make(trash.get(), "files"));
    if (!out.files.valid()) {
        failed = trash_path + QStringLiteral("/files");
        return errno;
    }
    out.info.reset(open_or_make(trash.get(), "info"));
    if (!out.info.valid()) {
        failed = trash_path + QStringLiteral("/info");
        return errno;
    }
    return 0;
}

// The data folder's Trash, its folders made as needed: $XDG_DATA_HOME/Trash, by
// default ~/.local/share/Trash. Never anything else in the home folder.
int home_trash(TrashFolder &out, QString &failed)
{
    QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    data = QDir::cleanPath(data);
    UniqueFd dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QString reached;
    for (const QString &part : data.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        reached += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(part);
        // Folders above the data folder are followed as the user named them.
        int fd = ::openat(dir.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && ::mkdirat(dir.get(), name.constData(), 0700) == 0)
            fd = ::openat(dir.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            failed = reached;
            return errno;
        }
        dir.reset(fd);
    }
    return ready_trash(dir.get(), "Trash", data + QStringLiteral("/Trash"), out, failed);
}

// The Trash at the top of the volume that holds the folder open at `folder`
// (whose path is `folder_path`): $top/.Trash/$uid where the administrator made
// $top/.Trash a sticky folder, else $top/.Trash-$uid.
int volume_trash(int folder, const QString &folder_path, TrashFolder &out, QString &failed)
{
    FolderStat here;
    if (const int error = folder_stat(folder, here)) {
        failed = folder_path;
        return error;
    }
    UniqueFd top(::dup(folder));
    QString top_path = QFileInfo(folder_path).canonicalFilePath();
    for (;;) {
        UniqueFd up(::openat(top.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        FolderStat above;
        if (!up.valid() || folder_stat(up.get(), above) != 0 || !same_mount(above, here)
            || (above.st.st_ino == here.st.st_ino && above.st.st_dev == here.st.st_dev))
            break;
        here = above;
        top = std::move(up);
        top_path = QFileInfo(top_path).path();
    }
    out.top = top_path;
    const QString top_prefix = top_path == QLatin1String("/") ? QString() : top_path;
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    // Judged on the folder opened, never a link: one swapped in after a look by
    // path is the one that would be used.
    UniqueFd admin(::openat(top.get(), ".Trash", folder_open_flags));
    struct stat shared;
    if (admin.valid() && ::fstat(admin.get(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)
        && (shared.st_uid == 0 || shared.st_uid == ::geteuid())) {
        if (ready_trash(admin.get(), uid.constData(), top_prefix + QStringLiteral("/.Trash/") + QString::fromLatin1(uid),
                        out, failed)
            == 0)
            return 0;
    }
    const QByteArray own = ".Trash-" + uid;
    return ready_trash(top.get(), own.constData(), top_prefix + QLatin1Char('/') + QString::fromLatin1(own), out, failed);
}

constexpr qsizetype name_max = 255;

// `name` as it is where it fits in `bytes`, else with its base name cut, between
// two characters, so that base and extension fit.
QString fit_name(const QString &name, qsizetype bytes)
{
    if (QFile::encodeName(name).size() <= bytes)
        return name;
    NameParts parts = split_name(name);
    if (QFile::encodeName(parts.extension).size() > bytes / 2)
        parts = {name, QString()};
    QString base = parts.base;
    while (!base.isEmpty() && QFile::encodeName(base + parts.extension).size() > bytes) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
    }
    return base + parts.extension;
}

QByteArray trash_info(const QString &path)
{
    return "[Trash Info]\nPath=" + QFile::encodeName(path).toPercentEncoding("/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + '\n';
}

// Puts the entry `leaf` of `folder` into the Trash under a name free in both
// its files and info folders, the record first, so that the desktop can always
// tell where it came from.
FsResult put_in(const TrashFolder &trash, int folder, const QByteArray &leaf, const QString &path,
                TrashedItem *where)
{
    const QString stored_path = trash.top.isEmpty() ? path : path.mid(trash.top == QLatin1String("/") ? 1 : trash.top.size() + 1);
    const QByteArray record = trash_info(stored_path);
    // The record's name adds ".trashinfo" to the stored one, which is shortened
    // where that would pass the longest name; the record keeps the real path.
    const QString name = fit_name(QFile::decodeName(leaf), name_max - qsizetype(sizeof(".trashinfo") - 1) - 8);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QByteArray candidate = QFile::encodeName(free_name_candidate(name, FreeNameRule::Drop, attempt));
        const QByteArray info_name = candidate + ".trashinfo";
        UniqueFd info(::openat(trash.info.get(), info_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!info.valid()) {
            if (errno == EEXIST)
                continue;
            return FsResult::failure(trash.path + QStringLiteral("/info"), errno);
        }
        int error = 0;
        errno = 0;
        if (::write(info.get(), record.constData(), size_t(record.size())) != record.size())
            error = errno != 0 ? errno : EIO;
        if (error == 0)
            error = info.close_checked();
        if (error == 0) {
            error = rename_no_replace_at(folder, leaf.constData(), trash.files.get(), candidate.constData());
            if (error == ENOTSUP) {
                struct stat st;
                error = ::fstatat(trash.files.get(), candidate.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST
                    : ::renameat(folder, leaf.constData(), trash.files.get(), candidate.constData()) == 0 ? 0
                                                                                                         : errno;
            }
        }
        if (error == 0) {
            if (where) {
                where->path = trash.path + QStringLiteral("/files/") + QFile::decodeName(candidate);
                where->info = trash.path + QStringLiteral("/info/") + QFile::decodeName(info_name);
            }
            return FsResult();
        }
        ::unlinkat(trash.info.get(), info_name.constData(), 0);
        if (error != EEXIST)
            return FsResult::failure(error == EIO || error == ENOSPC ? trash.path : path, error);
    }
    return FsResult::failure(trash.path + QStringLiteral("/files"), EEXIST);
}

} // namespace
#endif

FsResult move_to_trash(const QString &path, TrashedItem *where)
{
#ifdef __APPLE__
    // The Finder's own Trash, with its Put Back.
    QString in_trash;
    if (QFile::moveToTrash(path, &in_trash)) {
        if (where)
            *where = {in_trash, QString()};
        return FsResult();
    }
    return FsResult::failure(path, errno != 0 ? errno : EIO);
#else
    if (!path_is_unambiguous(path))
        return FsResult::failure(path, FsResult::Problem::AmbiguousName);
    // Not cleaned as text: "link/../x" is the x the system reaches through the
    // link's target, so its folder is opened by the path as given.
    QByteArray native = QFile::encodeName(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    while (native.size() > 1 && native.endsWith('/'))
        native.chop(1);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray leaf = native.mid(slash + 1);
    if (slash < 0 || leaf.isEmpty() || leaf == "." || leaf == "..")
        return FsResult::failure(path, EINVAL); // the root, or a folder named by its relation to another
    UniqueFd folder(open_containing_folder(native));
    if (!folder.valid())
        return FsResult::failure(path, errno);
    // Where the item really is, for the record and for messages.
    const QString given_folder = slash == 0 ? QStringLiteral("/") : QFile::decodeName(native.left(slash));
    const QString folder_path = QFileInfo(given_folder).canonicalFilePath();
    if (folder_path.isEmpty())
        return FsResult::failure(path, ENOENT);
    const QString absolute = join_path(folder_path, QFile::decodeName(leaf));
    struct stat item;
    if (::fstatat(folder.get(), leaf.constData(), &item, AT_SYMLINK_NOFOLLOW) != 0)
        return FsResult::failure(absolute, errno);

    // The home Trash takes what lies on its volume; anything else goes to its
    // own volume's Trash, never copied across.
    TrashFolder trash;
    QString failed;
    const int home_error = home_trash(trash, failed);
    struct stat home_st;
    const bool home_known = home_error == 0 ? ::fstat(trash.files.get(), &home_st) == 0
                                            : ::stat(QFile::encodeName(QDir::homePath()).constData(), &home_st) == 0;
    if (home_known && home_st.st_dev == item.st_dev) {
        if (home_error != 0)
            return FsResult::failure(failed, home_error); // the Trash for it, and it cannot be used
        const FsResult put = put_in(trash, folder.get(), leaf, absolute, where);
        // EXDEV: another mount of the same volume, which has a Trash of its own.
        if (put.ok() || put.failures().constFirst().error != EXDEV)
            return put;
    }
    TrashFolder own;
    if (const int error = volume_trash(folder.get(), folder_path, own, failed))
        return FsResult::failure(failed, error);
    // Recorded relative to the volume's top, which is found without links.
    return put_in(own, folder.get(), leaf, absolute, where);
#endif
}
