/*
 * Gives source files and folders extended attributes, ACLs, capabilities or a foreign group,
 * passes them to copy_item or move_item, and inspects the target. The helpers read attributes,
 * modes and groups straight from the system, independently of the result that the operation
 * reports. Small tmpfs and ramfs mounts supply volumes with known abilities and make a move cross
 * from one volume to another. A test is skipped where the platform, the volume or the process's
 * privileges do not allow its setup, so a skip says nothing about the copy itself.
 */
#include "fs/fileops.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#endif

// What a copy or move keeps besides the content: extended attributes, ACLs and
// the group; and where a volume refuses them, a copy that grants nobody more
// than the source did, and a result that says what was lost.

namespace {

#ifdef __linux__
// An ACL as Linux stores it in system.posix_acl_access: a version, then entries
// of tag, permission bits and id, little-endian.
enum AclTag : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };

// Writes 4 bytes of version and then 8 bytes for each entry, so five entries make 44 bytes.
// Nothing is sorted or checked here: callers list the entries in the order the kernel demands,
// owner, named users, owning group, named groups, mask, others, or setting the attribute fails.
QByteArray acl(std::initializer_list<std::tuple<AclTag, quint16, quint32>> entries)
{
    QByteArray blob;
    // Puts the lowest byte first whatever the machine's own byte order: 1234, which is 0x04D2, in
    // 4 bytes becomes D2 04 00 00.
    auto put = [&blob](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            blob.append(char((value >> (8 * i)) & 0xff));
    };
    put(2, 4);
    for (const auto &[tag, perm, id] : entries) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return blob;
}

// user::rw- user:1234:rw- group::--- mask::rw- other::---: the mode shows the
// mask, rw, as the group's bits, yet the owning group may do nothing.
QByteArray shared_with_one_user()
{
    // Entries that name no particular user or group carry the id 0xffffffff. The mask is required
    // once a user is named, and it limits that user too: 6 & 6 leaves read and write.
    return acl({{UserObj, 6, 0xffffffff}, {User, 6, 1234}, {GroupObj, 0, 0xffffffff}, {Mask, 6, 0xffffffff},
                {Other, 0, 0xffffffff}});
}

QByteArray attribute(const QString &path, const char *name)
{
    QByteArray value(4096, Qt::Uninitialized);
    const ssize_t n = ::lgetxattr(native(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QByteArray("<none>") : value.left(n);
}

// Flags of 0 create the attribute or replace it. Tests use a false result to skip where a volume
// or process cannot hold the attribute.
bool set_attribute(const QString &path, const char *name, const QByteArray &value)
{
    return ::lsetxattr(native(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

// Runs the calling thread without the privilege to give files any group.
class WithoutChown
{
public:
    // Clears CAP_CHOWN from the effective set alone. It stays in the permitted set, which is what
    // lets the destructor raise it again. If either call fails, m_active stays false and nothing
    // has changed.
    WithoutChown()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {m_saved[0], m_saved[1]};
        dropped[0].effective &= ~(1u << CAP_CHOWN);
        m_active = syscall(SYS_capset, &m_header, dropped) == 0;
    }
    ~WithoutChown()
    {
        // Restores the saved sets only if they were really replaced; after a failed capget m_saved
        // would hold just zeros.
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the privilege when it was destroyed, while the first object was still
    // meant to hold it back.
    WithoutChown(const WithoutChown &) = delete;
    WithoutChown &operator=(const WithoutChown &) = delete;
    // Must be checked before relying on the object, since the constructor cannot report failure
    // otherwise.
    bool active() const { return m_active; }

private:
    // A pid of 0 means the calling thread. This version of the interface splits each set into two
    // 32-bit words, hence the arrays of two; CAP_CHOWN lies in the first.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_active = false;
};
#endif

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. A missing
// file gives 0, which matches none of the modes expected here.
mode_t mode_of(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A failure gives the id -1, which no file can have as its group.
gid_t group_of(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

} // namespace

class TestFsAttributes : public QObject
{
    Q_OBJECT

private slots:
    void attributes_and_acls_are_kept_data();
    void attributes_and_acls_are_kept();
    void every_namespace_is_kept_data();
    void every_namespace_is_kept();
    void refused_acl_never_widens_access_data();
    void refused_acl_never_widens_access();
    void group_is_kept_data();
    void group_is_kept();
};

// A rename cannot cross volumes, so that move has to copy and then delete, and can lose the same
// things as a copy.
void TestFsAttributes::attributes_and_acls_are_kept_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("copy") << false;
    QTest::newRow("move to another volume") << true;
}

void TestFsAttributes::attributes_and_acls_are_kept()
{
#ifndef __linux__
    QSKIP("the ACLs built here are Linux's");
#else
    QFETCH(bool, move);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("xattr"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const TestMount tmpfs = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(tmpfs);
    const QString source = work + QStringLiteral("/shared");
    QVERIFY(QDir().mkpath(source));
    // Written before the folder gets its default ACL, which new files inherit, so the file's ACL
    // is exactly the one set below.
    QVERIFY(write_file(source + QStringLiteral("/plan.txt"), "plan", 0660));
    if (!set_attribute(source + QStringLiteral("/plan.txt"), "user.tag", "red"))
        QSKIP("this volume takes no user attributes");
    if (!set_attribute(source + QStringLiteral("/plan.txt"), "system.posix_acl_access", shared_with_one_user()))
        QSKIP("this volume takes no ACLs");
    const QByteArray folder_acl = acl({{UserObj, 7, 0xffffffff}, {User, 5, 1234}, {GroupObj, 5, 0xffffffff},
                                       {Mask, 5, 0xffffffff}, {Other, 0, 0xffffffff}});
    QVERIFY(set_attribute(source, "system.posix_acl_access", folder_acl));
    // The target folder gets this default ACL as well. A file created under it would inherit
    // entries, so the check of the file's own ACL also shows that inheritance did not replace it.
    QVERIFY(set_attribute(source, "system.posix_acl_default", folder_acl));
    QVERIFY(set_attribute(source, "user.note", "for the team"));
    // Read back rather than built again, so the copy is compared with what the source volume
    // really stored.
    const QByteArray file_acl = attribute(source + QStringLiteral("/plan.txt"), "system.posix_acl_access");

    const QString target = (move ? other : work) + QStringLiteral("/copy");
    const FsResult result = move ? move_item(source, target) : copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(read_file(target + QStringLiteral("/plan.txt")), QByteArray("plan"));
    QCOMPARE(attribute(target + QStringLiteral("/plan.txt"), "user.tag"), QByteArray("red"));
    QCOMPARE(attribute(target + QStringLiteral("/plan.txt"), "system.posix_acl_access"), file_acl);
    // With an ACL the group bits show the mask, here 6, so an ACL that was kept gives 0660 again.
    QCOMPARE(mode_of(target + QStringLiteral("/plan.txt")), mode_t(0660));
    QCOMPARE(attribute(target, "user.note"), QByteArray("for the team"));
    QCOMPARE(attribute(target, "system.posix_acl_access"), folder_acl);
    QCOMPARE(attribute(target, "system.posix_acl_default"), folder_acl);
    QCOMPARE(QFile::exists(source), !move);
#endif
}

void TestFsAttributes::every_namespace_is_kept_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("copy") << false;
    QTest::newRow("move to another volume") << true;
}

// Root's copy keeps what only root may read and set: a program's capabilities
// (security.capability) and trusted.* attributes, as cp -a does.
void TestFsAttributes::every_namespace_is_kept()
{
#ifndef __linux__
    QSKIP("capabilities and trusted attributes are Linux's");
#else
    QFETCH(bool, move);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("namespaces"));
    const QString here = work + QStringLiteral("/here");
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(here));
    QVERIFY(QDir().mkpath(other));
    // Source and target each lie on a tmpfs, so the outcome does not depend on what the volume of
    // the work folder can store. They are separate mounts, so the move crosses volumes.
    const TestMount here_volume = TestMount::tmpfs(here, "8m");
    SKIP_UNLESS_MOUNTED(here_volume);
    const TestMount other_volume = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(other_volume);
    const QString source = here + QStringLiteral("/server");
    QVERIFY(write_file(source, "program", 0755));
    // Version 2 capabilities, effective: cap_net_bind_service permitted.
    QByteArray caps(20, '\0');
    // The first four bytes form one little-endian word, 0x02000001: the version in the top byte
    // and the effective flag in the lowest bit.
    caps[3] = 0x02;
    caps[0] = 0x01;
    // The permitted word starts at byte 4. cap_net_bind_service is capability 10, and 1 << 10 is
    // 0x0400, so its bit falls in byte 5 as 0x04.
    caps[5] = 0x04;
    if (!set_attribute(source, "security.capability", caps))
        QSKIP("this volume or this process takes no capabilities");
    QVERIFY(set_attribute(source, "trusted.origin", "build 7"));

    const QString target = (move ? other : here) + QStringLiteral("/server copy");
    const FsResult result = move ? move_item(source, target) : copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // Linux drops this attribute when a file is written to or changes owner, so it survives only
    // if it is set after both.
    QCOMPARE(attribute(target, "security.capability"), caps);
    QCOMPARE(attribute(target, "trusted.origin"), QByteArray("build 7"));
    QCOMPARE(mode_of(target), mode_t(0755));
    QCOMPARE(QFile::exists(source), !move);
#endif
}

void TestFsAttributes::refused_acl_never_widens_access_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("copy") << false;
    QTest::newRow("move") << true;
}

// A volume without attributes or ACLs (ramfs here; FAT and many network volumes
// alike) still takes the file, with no access the ACL did not give.
void TestFsAttributes::refused_acl_never_widens_access()
{
#ifndef __linux__
    QSKIP("the ACLs built here are Linux's");
#else
    QFETCH(bool, move);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("noxattr"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const TestMount ramfs = TestMount::ramfs(other);
    SKIP_UNLESS_MOUNTED(ramfs);
    const QString source = work + QStringLiteral("/plan.txt");
    QVERIFY(write_file(source, "plan", 0660));
    if (!set_attribute(source, "user.tag", "red") || !set_attribute(source, "system.posix_acl_access", shared_with_one_user()))
        QSKIP("this volume takes no user attributes or ACLs");
    // Confirms the trap: the mode claims read and write for the group, although the ACL gives the
    // owning group nothing.
    QCOMPARE(mode_of(source), mode_t(0660));

    const QString target = other + QStringLiteral("/plan.txt");
    const FsResult result = move ? move_item(source, target) : copy_item(source, target);
    QCOMPARE(read_file(target), QByteArray("plan"));
    // Neither the owning group, nor others in place of user 1234, may read it.
    QCOMPARE(mode_of(target), mode_t(0600));
    // The move still removes the source: the content arrived, and what was lost is reported
    // instead.
    QCOMPARE(QFile::exists(source), !move);
    QCOMPARE(result.failures().size(), 2);
    QCOMPARE(result.failures().at(0).problem, FsResult::Problem::AttributesNotKept);
    QCOMPARE(result.failures().at(1).problem, FsResult::Problem::AclNotKept);
    // The single argument fills both places, so each loss is reported on a line of its own that
    // names the target.
    QCOMPARE(result.message(),
             QStringLiteral("%1: copied, but these extended attributes could not be kept: user.tag\n"
                            "%1: copied, but its access control list could not be kept; "
                            "it has only the permissions that the list gave everyone")
                 .arg(target));
#endif
}

void TestFsAttributes::group_is_kept_data()
{
    QTest::addColumn<bool>("may_set");
    QTest::newRow("group the user may set") << true;
    QTest::newRow("group the user may not set") << false;
}

// A file of one of the user's other groups keeps that group, as cp -p does.
void TestFsAttributes::group_is_kept()
{
#ifndef __linux__
    QSKIP("acts another user out with Linux capabilities");
#else
    QFETCH(bool, may_set);
    if (::geteuid() != 0)
        QSKIP("giving a file another group needs root");
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("group"));
    const QString source = work + QStringLiteral("/team");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(write_file(source + QStringLiteral("/a.txt"), "alpha", 0640));
    // An owner of -1 leaves the owner alone. Group 4444 needs no entry in the group database, as
    // the kernel stores just the number.
    for (const QString &path : QStringList{source, source + QStringLiteral("/a.txt")})
        QVERIFY(::chown(native(path).constData(), uid_t(-1), 4444) == 0);

    const QString target = work + QStringLiteral("/copy");
    FsResult result;
    if (may_set) {
        result = copy_item(source, target);
    } else {
        // The privilege is missing only inside this block; the destructor has given it back by the
        // time the results are checked.
        const WithoutChown as_user;
        if (!as_user.active())
            QSKIP("cannot give up the privilege to give files any group");
        result = copy_item(source, target);
    }
    QCOMPARE(read_file(target + QStringLiteral("/a.txt")), QByteArray("alpha"));
    if (may_set) {
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(group_of(target), gid_t(4444));
        QCOMPARE(group_of(target + QStringLiteral("/a.txt")), gid_t(4444));
        QCOMPARE(mode_of(target + QStringLiteral("/a.txt")), mode_t(0640));
    } else {
        // A new file takes the process's effective group, and it stays there because the change to
        // 4444 was refused.
        QCOMPARE(group_of(target + QStringLiteral("/a.txt")), ::getegid());
        // The group's bits were meant for group 4444, not for the one the copy has.
        QCOMPARE(mode_of(target + QStringLiteral("/a.txt")), mode_t(0600));
        // The whole message is compared, so no other loss may be reported. The file's line comes
        // before the line of the folder that holds it.
        QCOMPARE(result.message(), QStringLiteral("%1/a.txt: copied, but its group could not be kept\n"
                                                  "%1: copied, but its group could not be kept")
                                       .arg(target));
    }
#endif
}

VANTREL_TEST_GUILESS_MAIN(TestFsAttributes)
#include "tst_fs_attributes.moc"
