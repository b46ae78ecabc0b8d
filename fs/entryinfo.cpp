#include "fs/entryinfo.h"

#include <QFile>

#include <sys/stat.h>

EntryInfo read_entry_info(const QString &path)
{
    EntryInfo info;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return info;
    if (S_ISLNK(st.st_mode)) {
        info.is_link = true;
        if (::stat(native.constData(), &st) != 0)
            return info;
    }
    info.exists = true;
    info.is_folder = S_ISDIR(st.st_mode);
    info.size = qint64(st.st_size);
#ifdef Q_OS_DARWIN
    const struct timespec &modified = st.st_mtimespec;
#else
    const struct timespec &modified = st.st_mtim;
#endif
    // Whole milliseconds towards the past, as QFileInfo gives them.
    info.modified_ms = qint64(modified.tv_sec) * 1000 + modified.tv_nsec / 1000000;
    return info;
}
