#include "fs/copyrecord.h"

#include "fs/posixio.h"

void CopyRecord::note_copied(const struct stat &source)
{
    struct timespec times[2];
    file_times(source, times);
    m_copied[FileIdentity::of(source)] = {S_ISREG(source.st_mode), source.st_size, times[1]};
}

void CopyRecord::note_made(const struct stat &target)
{
    m_made.insert(FileIdentity::of(target));
}

bool CopyRecord::was_copied(const struct stat &now) const
{
    const auto it = m_copied.find(FileIdentity::of(now));
    if (it == m_copied.end())
        return false;
    if (!it->second.file)
        return true; // a folder's own times change as its entries go; links and the like cannot be written
    struct timespec times[2];
    file_times(now, times);
    return S_ISREG(now.st_mode) && now.st_size == it->second.size && times[1].tv_sec == it->second.mtime.tv_sec
        && times[1].tv_nsec == it->second.mtime.tv_nsec;
}

bool CopyRecord::was_made(const struct stat &now) const
{
    return m_made.count(FileIdentity::of(now)) != 0;
}
