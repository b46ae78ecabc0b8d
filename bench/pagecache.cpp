/*
 * Empties or fills the kernel's page cache through plain system calls; sync comes before the drop,
 * since only clean pages can be dropped.
 */
#include "pagecache.h"

#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace PageCache {

bool flush_and_drop()
{
    ::sync();
    FILE *control = std::fopen("/proc/sys/vm/drop_caches", "w");
    if (!control)
        return false;
    // fputs may only fill the stdio buffer, so a refused write can first show in fclose.
    const bool dropped = std::fputs("3\n", control) >= 0;
    return std::fclose(control) == 0 && dropped;
}

bool read_tree(const QString &path)
{
    // Static to keep 1 MiB off the stack; concurrent calls would share it.
    static char buffer[1 << 20];
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    bool all_read = true;
    while (it.hasNext()) {
        const int fd = ::open(QFile::encodeName(it.next()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            all_read = false;
            continue;
        }
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        }
        all_read = all_read && n == 0;
        ::close(fd);
    }
    return all_read;
}

} // namespace PageCache
