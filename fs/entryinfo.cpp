/*
 * Reads one entry's kind, size and modification time with fstatat; a plain path goes through the
 * same code, taken relative to AT_FDCWD.
 */
#include "fs/entryinfo.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

EntryInfo read_entry_info(const QString &path)
{
    return entry_info_at(AT_FDCWD, QFile::encodeName(path).constData());
}

EntryInfo entry_info_at(int dir, const char *name)
{
    EntryInfo info;
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return info;
    if (S_ISLNK(st.st_mode)) {
        info.is_link = true;
        // For a dangling link this second call fails, and the entry returns with is_link set but
        // exists false.
        if (::fstatat(dir, name, &st, 0) != 0)
            return info;
    }
    info.exists = true;
    info.is_folder = S_ISDIR(st.st_mode);
    info.size = qint64(st.st_size);
#ifdef __APPLE__
    const struct timespec &modified = st.st_mtimespec;
#else
    const struct timespec &modified = st.st_mtim;
#endif
    // Whole milliseconds towards the past, as QFileInfo gives them.
    info.modified_ms = qint64(modified.tv_sec) * 1000 + modified.tv_nsec / 1000000;
    return info;
}
