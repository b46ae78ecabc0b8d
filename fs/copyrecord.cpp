/*
 * Remembers, by device and inode, how entries looked when copied or made, so that a later stamp
 * can be told from a replacement or a changed entry. When one of several names is removed, that
 * must be noted before the other names are judged, or their moved change time no longer matches.
 */
#include "fs/copyrecord.h"

CopyRecord::Seen CopyRecord::seen(const EntryStamp &stamp)
{
    return {mode_t(stamp.st.st_mode & S_IFMT), stamp.st.st_size, stamp.mtime(), stamp.ctime(), stamp.birth,
            stamp.has_birth};
}

void CopyRecord::note_copied(const EntryStamp &source)
{
    m_copied[FileIdentity::of(source.st)] = seen(source);
}

void CopyRecord::note_made(const EntryStamp &target)
{
    // Overwrites an earlier note: each further hard link moves the copy's change time, and the
    // newest must count.
    m_made[FileIdentity::of(target.st)] = seen(target);
}

bool CopyRecord::matches(const Entries &entries, const EntryStamp &now)
{
    const auto it = entries.find(FileIdentity::of(now.st));
    if (it == entries.end())
        return false;
    const Seen &was = it->second;
    const mode_t type = now.st.st_mode & S_IFMT;
    if (type != was.type)
        return false;
    // Inode numbers are reused after a deletion; a differing birth time gives the newcomer away.
    if (was.has_birth && now.has_birth && !same_time(was.birth, now.birth))
        return false;
    if (type == S_IFDIR)
        return true;
    if (!same_time(was.ctime, now.ctime()))
        return false;
    return type != S_IFREG || (now.st.st_size == was.size && same_time(was.mtime, now.mtime()));
}

bool CopyRecord::was_copied(const EntryStamp &now) const
{
    return matches(m_copied, now);
}

bool CopyRecord::was_made(const EntryStamp &now) const
{
    return matches(m_made, now);
}

void CopyRecord::renew_ctime(Entries &entries, const EntryStamp &now)
{
    const auto it = entries.find(FileIdentity::of(now.st));
    if (it != entries.end() && it->second.type == mode_t(now.st.st_mode & S_IFMT))
        it->second.ctime = now.ctime();
}

void CopyRecord::note_name_removed(const EntryStamp &now)
{
    renew_ctime(m_copied, now);
    renew_ctime(m_made, now);
}
