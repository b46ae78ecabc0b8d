/*
 * Creates files with exact modes and times, and renders entries as text so that a test can compare
 * them before and after an operation. describe() builds the text for one entry from lstat and
 * read_file(), and describe_tree() collects such texts under relative paths, so trees with
 * different roots compare equal. Calls go to POSIX directly where Qt would follow links or round
 * times.
 */
#include "support/filetree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __APPLE__
// macOS names these stat fields differently; the aliases let describe() use one spelling.
#define st_atim st_atimespec
#define st_mtim st_mtimespec
#endif
#ifndef O_NOATIME
// Where the flag does not exist, 0 leaves the open flags unchanged, and a read may then move the
// access time.
#define O_NOATIME 0
#endif

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool write_file(const QString &path, const QByteArray &content, mode_t mode)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    f.close();
    // Set last and by chmod, so the umask does not reduce the mode and a read-only one such as
    // 0444 does not hinder the writing.
    return ::chmod(native(path).constData(), mode) == 0;
}

QByteArray read_file(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOATIME);
    QFile f;
    // AutoCloseHandle passes the descriptor to the QFile, which closes it on return.
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray("<unreadable>");
    return f.readAll();
}

bool set_times(const QString &path, time_t seconds)
{
    // utimensat takes the access time first: 1000 gives access at 1000.123456789 and modification
    // at 2000.987654321.
    const struct timespec times[2] = {{seconds, 123456789}, {seconds + 1000, 987654321}};
    return ::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QString describe(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // Type and mode are octal, so a regular file with mode 0644 reads "type 100000 mode 644".
    // Nanoseconds are padded to nine digits: 5 becomes 000000005, not a misleading ".5".
    QString text = QStringLiteral("type %1 mode %2 mtime %3.%4")
                       .arg(st.st_mode & S_IFMT, 0, 8)
                       .arg(st.st_mode & 07777, 0, 8)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec, 9, 10, QLatin1Char('0'));
    // Reading a link moves its access time, so a link's is left out.
    if (!S_ISLNK(st.st_mode))
        text += QStringLiteral(" atime %1.%2").arg(st.st_atim.tv_sec).arg(st.st_atim.tv_nsec, 9, 10, QLatin1Char('0'));
    // A file contributes its size and 64 hex digits, which cover its first 32 bytes; a change
    // further in with the same size does not alter the text.
    if (S_ISLNK(st.st_mode)) {
        char link[4096];
        // readlink adds no terminating zero, so the returned length bounds the text; a failure
        // gives an empty target.
        const ssize_t n = ::readlink(native(path).constData(), link, sizeof link);
        text += QStringLiteral(" -> ") + QFile::decodeName(QByteArray(link, n > 0 ? n : 0));
    } else if (S_ISREG(st.st_mode))
        text += QStringLiteral(" content ") + QString::fromLatin1(read_file(path).toHex().left(64))
                + QStringLiteral(" size %1").arg(st.st_size);
    return text;
}

QMap<QString, QString> describe_tree(const QString &root, const QStringList &relative_paths)
{
    QMap<QString, QString> tree;
    for (const QString &relative : relative_paths)
        tree.insert(relative, describe(relative.isEmpty() ? root : root + QLatin1Char('/') + relative));
    return tree;
}

QStringList list_tree(const QString &root)
{
    QStringList paths;
    // System is needed to list broken links and special files as well.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // Cuts off the root and one slash: "/tmp/a/b/c" under "/tmp/a" becomes "b/c". The root must
    // therefore come without a trailing slash.
    while (it.hasNext())
        paths << it.next().mid(root.size() + 1);
    // The iterator promises no order; sorting makes two listings comparable.
    paths.sort();
    return paths;
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

