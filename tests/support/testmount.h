#pragma once

#include <QByteArray>
#include <QString>

// A volume mounted for one test and unmounted when it goes: a tmpfs of its own
// (a second volume, a small one to fill, a read-only one) or a folder bound at
// a second place (one more mount of the same file system). Mounting needs
// privileges that a test run may lack: skip_reason() then says why, for QSKIP.
class TestMount
{
public:
    enum class Access
    {
        ReadWrite,
        ReadOnly,
    };

    // A fresh tmpfs at `dir`, of `size` as mount takes it ("1m", "8m").
    static TestMount tmpfs(const QString &dir, const char *size, Access access = Access::ReadWrite);
    // A ramfs at `dir`: a volume that takes no extended attributes and no ACLs.
    static TestMount ramfs(const QString &dir);
    // A small ext4 file system made in the file `image` and mounted at `dir`
    // through a loop device: inode numbers that are handed out again, birth
    // times, ACLs. `options` as mount takes them ("noacl"), or empty.
    static TestMount ext4_image(const QString &image, const QString &dir, const QString &options = QString());
    // `folder` seen a second time at `dir`.
    static TestMount bind(const QString &folder, const QString &dir, Access access = Access::ReadWrite);

    TestMount(TestMount &&other) noexcept;
    TestMount &operator=(TestMount &&) = delete;
    TestMount(const TestMount &) = delete;
    TestMount &operator=(const TestMount &) = delete;
    ~TestMount();

    bool mounted() const;
    QByteArray skip_reason() const;

private:
    explicit TestMount(const QString &dir);

    QByteArray m_dir;
    bool m_mounted = false;
    int m_error = 0;
    QByteArray m_reason; // why it was refused, where no errno says it
};

// Skips the calling test function when the mount was refused.
#define SKIP_UNLESS_MOUNTED(mount)                                                     \
    do {                                                                               \
        if (!(mount).mounted())                                                        \
            QSKIP((mount).skip_reason().constData());                                  \
    } while (false)
