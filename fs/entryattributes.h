#pragma once

#include "fs/fsresult.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPair>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// What a copy gives its new file or folder besides the content, in an order in
// which no step undoes another: the group, the extended attributes, the mode,
// the ACLs. None of it ever grants anyone more than the source did: a group that
// cannot be kept takes no more than others had, and an ACL that cannot be kept
// leaves only the access that every entry of it allowed.
class EntryAttributes
{
public:
    // Reads the extended attributes (all the caller may read) and the ACLs of the open source.
    void read(int fd);
    // Where no descriptor of the source is at hand (links, pipes, devices).
    void clear();

    struct Kept
    {
        int group_error = 0;
        int attributes_error = 0;
        int acl_error = 0;
        int mode_error = 0;
        QByteArrayList refused_attributes; // the names the target would not take
    };
    // Gives all of it to the open copy `out`, which stat described as `made`.
    // On macOS the system copies attributes and ACL from `source_fd`, where open.
    Kept give(int out, const struct stat &source, const struct stat &made, int source_fd) const;
    // The same for an entry named in a folder, not followed if it is a link:
    // group and mode only, which is all such entries take.
    static Kept give_at(int dir, const char *name, const struct stat &source, const struct stat &made);

    // The failures of `kept` for the entry at `path`, in the result.
    static void report(const Kept &kept, const QString &path, FsResult &result);

private:
    QList<QPair<QByteArray, QByteArray>> m_attributes; // name, value
    QByteArray m_access_acl;
    QByteArray m_default_acl;
};

// The bits a copy may keep: set-user-ID and set-group-ID only where the copy
// has the source's owner and group, as anything else would hand out rights.
mode_t kept_mode(const struct stat &source, const struct stat &made);

// The narrowest mode that a Linux ACL (in the form of system.posix_acl_access)
// implies: the owning group and others get only what every named user and group
// was allowed, as without the ACL they fall into those classes.
mode_t narrowest_mode(const QByteArray &acl, mode_t mode);
