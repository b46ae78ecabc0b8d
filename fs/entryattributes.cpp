/*
 * Carries a source's group, extended attributes, ACLs and mode over to its copy. On Linux read()
 * collects attributes and ACLs from the open source, and give() applies them to the open copy;
 * give_at() works by name and sets group and mode alone. A refused step does not end the work: its
 * errno goes into Kept, which report() turns into entries of the result. The group comes first,
 * because the mode to set depends on whether it was kept.
 */
#include "fs/entryattributes.h"

#include "fs/metadatacalls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/xattr.h>
#endif
#ifdef __APPLE__
#include <copyfile.h>
#endif

namespace {

#ifdef __linux__
constexpr char access_acl_name[] = "system.posix_acl_access";
constexpr char default_acl_name[] = "system.posix_acl_default";

// One attribute's value; empty with `error` set where there is none.
QByteArray read_attribute(int fd, const char *name, int &error)
{
    error = 0;
    QByteArray value(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::fgetxattr(fd, name, value.data(), size_t(value.size()));
        if (n >= 0) {
            value.truncate(n);
            return value;
        }
        if (errno != ERANGE) {
            error = errno;
            return QByteArray();
        }
        // The value is longer than the buffer, so its length is asked for; the loop tries again
        // because it may grow between the two calls.
        const ssize_t needed = ::fgetxattr(fd, name, nullptr, 0);
        if (needed < 0) {
            error = errno;
            return QByteArray();
        }
        // The spare byte keeps the buffer from being empty: a call with size 0 only reports the
        // length and copies nothing.
        value.resize(needed + 1);
    }
}
#endif

// The group bits never exceed what others had: whoever is in the copy's group
// was, at the source, at least among the others.
mode_t without_group_rights(mode_t mode)
{
    // For example 0674 becomes 0644, as others could only read, and 0640 becomes 0600.
    const mode_t group = (mode >> 3) & 07;
    return (mode & ~mode_t(070)) | ((group & mode & 07) << 3);
}

} // namespace

mode_t kept_mode(const struct stat &source, const struct stat &made)
{
    mode_t mode = source.st_mode & 07777;
    // One differing id drops both bits: 04755 copied into another user's ownership becomes 0755.
    if ((mode & (S_ISUID | S_ISGID)) && (made.st_uid != source.st_uid || made.st_gid != source.st_gid))
        mode &= ~mode_t(S_ISUID | S_ISGID);
    return mode;
}

mode_t narrowest_mode(const QByteArray &acl, mode_t mode)
{
    enum : unsigned { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
    const auto *bytes = reinterpret_cast<const unsigned char *>(acl.constData());
    // The value is a 4-byte header, then entries of 8 bytes: tag, permissions and a 4-byte id,
    // which is not needed here. Numbers are little-endian, so they are put together byte by byte,
    // whatever the host's order or the alignment.
    auto at = [bytes](qsizetype offset) { return unsigned(bytes[offset]) | (unsigned(bytes[offset + 1]) << 8); };
    // The mode gives the starting values and the ACL's own entries replace them. Without a mask
    // entry, 07 limits nothing.
    unsigned user = (mode >> 6) & 07, group = (mode >> 3) & 07, other = mode & 07, mask = 07;
    // Starts full and loses each bit that some named user or group lacks.
    unsigned named = 07;
    for (qsizetype offset = 4; offset + 8 <= acl.size(); offset += 8) {
        const unsigned tag = at(offset);
        const unsigned perm = at(offset + 2) & 07;
        switch (tag) {
        case UserObj: user = perm; break;
        case GroupObj: group = perm; break;
        case Other: other = perm; break;
        case Mask: mask = perm; break;
        case User:
        case Group: named &= perm; break;
        default: break;
        }
    }
    // With group 6, mask 6, others 4 and one named user with 4, an owner's 6 gives 0644; a named
    // user with 0 gives 0600, as that user would otherwise get in through the group or others.
    const unsigned group_bits = group & mask & named & 07;
    const unsigned other_bits = other & (named & mask) & 07;
    return (mode & 07000) | (user << 6) | (group_bits << 3) | other_bits;
}

void EntryAttributes::read(int fd)
{
    // An object used for a second entry must not hand on the first one's attributes.
    clear();
#ifdef __linux__
    QByteArray names(1024, Qt::Uninitialized);
    ssize_t n = ::flistxattr(fd, names.data(), size_t(names.size()));
    if (n < 0 && errno == ERANGE) {
        const ssize_t needed = ::flistxattr(fd, nullptr, 0);
        if (needed > 0) {
            names.resize(needed);
            n = ::flistxattr(fd, names.data(), size_t(names.size()));
        }
    }
    if (n <= 0)
        return; // none, or a volume without them
    // The names stand one after another, each ended by a zero byte, which the step skips.
    for (const char *p = names.constData(), *end = p + n; p < end; p += std::strlen(p) + 1) {
        int error = 0;
        if (std::strcmp(p, access_acl_name) == 0) {
            m_access_acl = read_attribute(fd, p, error);
        } else if (std::strcmp(p, default_acl_name) == 0) {
            m_default_acl = read_attribute(fd, p, error);
        } else {
            // Every namespace the caller may read, as cp -a copies them:
            // user.*, and for root also trusted.* and security.* (a program's
            // capabilities among them).
            QByteArray value = read_attribute(fd, p, error);
            if (error == 0)
                m_attributes.append({QByteArray(p), value});
        }
    }
#else
    Q_UNUSED(fd);
#endif
}

// An empty ACL is what give() takes for having none.
void EntryAttributes::clear()
{
    m_attributes.clear();
    m_access_acl.clear();
    m_default_acl.clear();
}

EntryAttributes::Kept EntryAttributes::give(int out, const struct stat &source, const struct stat &made,
                                            int source_fd) const
{
    Q_UNUSED(source_fd); // read before, except on macOS
    const MetadataCalls &calls = metadata_calls();
    Kept kept;
    struct stat now = made;
    if (now.st_gid != source.st_gid) {
        // An owner of -1 stays as it is. Changing the group can clear set-ID bits and file
        // capabilities, so it must come before the attributes and the mode.
        if (calls.set_owner(out, uid_t(-1), source.st_gid) == 0)
            now.st_gid = source.st_gid;
        else
            kept.group_error = errno;
    }
    // Judged by the group the copy has now, not the one it was made with.
    mode_t mode = kept_mode(source, now);
    if (kept.group_error)
        mode = without_group_rights(mode);
#ifdef __linux__
    // Before the final mode, since a read-only one such as 0444 would make the kernel refuse user
    // attributes to an ordinary owner.
    for (const auto &attribute : m_attributes) {
        if (::fsetxattr(out, attribute.first.constData(), attribute.second.constData(), size_t(attribute.second.size()), 0)
            == 0)
            continue;
        // A security label the target refuses: it keeps the one its volume gives.
        if (attribute.first == "security.selinux")
            continue;
        // The first errno stands for all refusals, while the names add up.
        if (!kept.attributes_error)
            kept.attributes_error = errno;
        kept.refused_attributes.append(attribute.first);
    }
    // An ACL's group entry meant the source's group; with another group it would mislead.
    const bool acl = !m_access_acl.isEmpty();
    if (acl && kept.group_error)
        kept.acl_error = kept.group_error;
    if (acl && !kept.acl_error) {
        // The mode first: setting it afterwards would rewrite the ACL's mask.
        if (calls.set_mode(out, mode) != 0)
            kept.mode_error = errno;
        if (::fsetxattr(out, access_acl_name, m_access_acl.constData(), size_t(m_access_acl.size()), 0) != 0)
            kept.acl_error = errno;
    }
    if (acl && kept.acl_error)
        mode = narrowest_mode(m_access_acl, mode);
    if (!m_default_acl.isEmpty()
        && ::fsetxattr(out, default_acl_name, m_default_acl.constData(), size_t(m_default_acl.size()), 0) != 0
        && !kept.acl_error)
        kept.acl_error = errno;
    // Mode and ACL are both in place; going on would set the mode again over the ACL's mask.
    if (acl && !kept.acl_error)
        return kept;
#elif defined(__APPLE__)
    // Extended attributes (Finder tags and labels, the quarantine flag) and the ACL.
    if (source_fd >= 0 && ::fcopyfile(source_fd, out, nullptr, COPYFILE_XATTR | COPYFILE_ACL) != 0)
        kept.attributes_error = errno;
#endif
    // Reached without an access ACL, or with one that was not kept, whose entries have then
    // narrowed the mode.
    if (calls.set_mode(out, mode) != 0)
        kept.mode_error = errno;
    return kept;
}

EntryAttributes::Kept EntryAttributes::give_at(int dir, const char *name, const struct stat &source,
                                               const struct stat &made)
{
    const MetadataCalls &calls = metadata_calls();
    Kept kept;
    struct stat now = made;
    if (now.st_gid != source.st_gid) {
        // A link's own group is changed, not that of the entry it points to.
        if (calls.set_owner_at(dir, name, uid_t(-1), source.st_gid, AT_SYMLINK_NOFOLLOW) == 0)
            now.st_gid = source.st_gid;
        else
            kept.group_error = errno;
    }
    // A link has no mode of its own to set.
    if (S_ISLNK(source.st_mode))
        return kept;
    mode_t mode = kept_mode(source, now);
    if (kept.group_error)
        mode = without_group_rights(mode);
    if (calls.set_mode_at(dir, name, mode, 0) != 0)
        kept.mode_error = errno;
    return kept;
}

void EntryAttributes::report(const Kept &kept, const QString &path, FsResult &result)
{
    if (kept.mode_error)
        result.add(path, FsResult::Problem::PermissionsNotKept, kept.mode_error);
    if (kept.group_error)
        result.add(path, FsResult::Problem::GroupNotKept, kept.group_error);
    // The names are extra detail; the list stays empty on macOS, where one call copies all
    // attributes.
    if (kept.attributes_error)
        result.add(path, FsResult::Problem::AttributesNotKept, kept.attributes_error,
                   QString::fromUtf8(kept.refused_attributes.join(", ")));
    if (kept.acl_error)
        result.add(path, FsResult::Problem::AclNotKept, kept.acl_error);
}
