/*
 * Mounts a volume for a test and remembers whether that worked. Each factory makes a TestMount for
 * its folder, tries the mount and returns the object either way, with an errno or a written reason
 * when it failed. The destructor unmounts only what was mounted, so ownership follows m_mounted,
 * also through a move. Outside Linux every factory reports ENOTSUP.
 */
#include "support/testmount.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#ifdef __linux__
#include <sys/mount.h>
#endif

TestMount::TestMount(const QString &dir)
    : m_dir(QFile::encodeName(dir))
{
}

TestMount::TestMount(TestMount &&other) noexcept
    : m_dir(std::move(other.m_dir)), m_mounted(other.m_mounted), m_error(other.m_error), m_reason(std::move(other.m_reason))
{
    // Without this the moved-from object's destructor would unmount the volume that the new object
    // now owns.
    other.m_mounted = false;
}

TestMount TestMount::tmpfs(const QString &dir, const char *size, Access access)
{
    TestMount m(dir);
#ifdef __linux__
    const QByteArray options = QByteArray("size=") + size;
    const unsigned long flags = access == Access::ReadOnly ? MS_RDONLY : 0;
    m.m_mounted = ::mount("tmpfs", m.m_dir.constData(), "tmpfs", flags, options.constData()) == 0;
    // errno is read right after the call, before anything else can change it.
    m.m_error = m.m_mounted ? 0 : errno;
#else
    Q_UNUSED(size);
    Q_UNUSED(access);
    m.m_error = ENOTSUP;
#endif
    return m;
}

TestMount TestMount::ramfs(const QString &dir)
{
    TestMount m(dir);
#ifdef __linux__
    m.m_mounted = ::mount("ramfs", m.m_dir.constData(), "ramfs", 0, nullptr) == 0;
    m.m_error = m.m_mounted ? 0 : errno;
#else
    m.m_error = ENOTSUP;
#endif
    return m;
}

TestMount TestMount::ext4_image(const QString &image, const QString &dir, const QString &options)
{
    TestMount m(dir);
#ifdef __linux__
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (mkfs.isEmpty()) {
        // A written reason is set where a step fails without a useful errno; skip_reason() prefers
        // it to m_error, which stays 0 here.
        m.m_reason = "mkfs.ext4 is not installed (package e2fsprogs): this test needs an ext4 volume of its own";
        return m;
    }
    QFile file(image);
    // Growing the file to 32 MiB sets its length without writing data, so the image costs little
    // space until it is used.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024)) {
        m.m_reason = "cannot make the image file " + QFile::encodeName(image);
        return m;
    }
    file.close();
    // 256-byte inodes, which have room for birth times and nanoseconds.
    QProcess make;
    // -F makes mkfs accept a plain file instead of a block device, and -q keeps it quiet.
    make.start(mkfs, {"-q", "-F", "-I", "256", image});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        m.m_reason = "mkfs.ext4 failed: " + make.readAllStandardError().trimmed();
        return m;
    }
    // With "noacl" the option text becomes "loop,noacl"; with no options it is just "loop".
    QStringList args{QStringLiteral("-o"), QStringLiteral("loop") + (options.isEmpty() ? QString() : "," + options),
                     QStringLiteral("-t"), QStringLiteral("ext4"), image, dir};
    QProcess mount;
    mount.start(QStringLiteral("mount"), args);
    // All three checks are needed: the program may not start or finish in time, it may crash, in
    // which case its exit code means nothing, or it may report a failure itself.
    m.m_mounted = mount.waitForFinished(60000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!m.m_mounted)
        m.m_reason = "mounting an ext4 image through a loop device was refused (" + mount.readAllStandardError().trimmed()
            + "): this test needs root and loop devices";
#else
    Q_UNUSED(image);
    Q_UNUSED(options);
    m.m_error = ENOTSUP;
#endif
    return m;
}

TestMount TestMount::bind(const QString &folder, const QString &dir, Access access)
{
    TestMount m(dir);
#ifdef __linux__
    const QByteArray from = QFile::encodeName(folder);
    // A bind mount takes no file system type and no data, so both are null.
    m.m_mounted = ::mount(from.constData(), m.m_dir.constData(), nullptr, MS_BIND, nullptr) == 0;
    m.m_error = m.m_mounted ? 0 : errno;
    // A bind mount takes read-only only when it is mounted again.
    if (m.m_mounted && access == Access::ReadOnly
        && ::mount(nullptr, m.m_dir.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // Saved before the unmount below, which could overwrite errno.
        m.m_error = errno;
        ::umount2(m.m_dir.constData(), MNT_DETACH);
        // A volume that stayed writable is no use to a test that asked for a read-only one, so the
        // bind is undone and reported as refused; the destructor then has nothing left to unmount.
        m.m_mounted = false;
    }
#else
    Q_UNUSED(folder);
    Q_UNUSED(access);
    m.m_error = ENOTSUP;
#endif
    return m;
}

TestMount::~TestMount()
{
#ifdef __linux__
    // MNT_DETACH takes the volume out of the tree even while something still has a file open on
    // it; a plain unmount would fail as busy.
    if (m_mounted)
        ::umount2(m_dir.constData(), MNT_DETACH);
#endif
}

bool TestMount::mounted() const
{
    return m_mounted;
}

QByteArray TestMount::skip_reason() const
{
    if (!m_reason.isEmpty())
        return m_reason;
    return "mounting was refused (" + QByteArray(std::strerror(m_error))
        + "): this test needs a volume of its own, which needs root or CAP_SYS_ADMIN";
}
