#include "support/testmount.h"

#include <QFile>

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
    : m_dir(std::move(other.m_dir)), m_mounted(other.m_mounted), m_error(other.m_error)
{
    other.m_mounted = false;
}

TestMount TestMount::tmpfs(const QString &dir, const char *size, Access access)
{
    TestMount m(dir);
#ifdef __linux__
    const QByteArray options = QByteArray("size=") + size;
    const unsigned long flags = access == Access::ReadOnly ? MS_RDONLY : 0;
    m.m_mounted = ::mount("tmpfs", m.m_dir.constData(), "tmpfs", flags, options.constData()) == 0;
    m.m_error = m.m_mounted ? 0 : errno;
#else
    Q_UNUSED(size);
    Q_UNUSED(access);
    m.m_error = ENOTSUP;
#endif
    return m;
}

TestMount TestMount::bind(const QString &folder, const QString &dir, Access access)
{
    TestMount m(dir);
#ifdef __linux__
    const QByteArray from = QFile::encodeName(folder);
    m.m_mounted = ::mount(from.constData(), m.m_dir.constData(), nullptr, MS_BIND, nullptr) == 0;
    m.m_error = m.m_mounted ? 0 : errno;
    // A bind mount takes read-only only when it is mounted again.
    if (m.m_mounted && access == Access::ReadOnly
        && ::mount(nullptr, m.m_dir.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m.m_error = errno;
        ::umount2(m.m_dir.constData(), MNT_DETACH);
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
    return "mounting was refused (" + QByteArray(std::strerror(m_error))
        + "): this test needs a volume of its own, which needs root or CAP_SYS_ADMIN";
}
