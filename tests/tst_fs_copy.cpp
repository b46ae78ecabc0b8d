#include "fs/fileops.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __APPLE__
#define st_atim st_atimespec
#define st_mtim st_mtimespec
#endif
#ifndef O_NOATIME
#define O_NOATIME 0
#endif

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool write_file(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    f.close();
    return ::chmod(native(path).constData(), mode) == 0;
}

// Reads without touching the access time, which the tests compare.
QByteArray read_file(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOATIME);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Times with nanoseconds that no millisecond rounding keeps.
bool set_times(const QString &path, time_t seconds)
{
    const struct timespec times[2] = {{seconds, 123456789}, {seconds + 1000, 987654321}};
    return ::utimensat(AT_FDCWD, native(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// What a copy or move must keep of one entry, read without following links and
// without listing folders (a listing may move a folder's access time).
QString describe(const QString &path)
{
    struct stat st;
    if (::lstat(native(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    QString text = QStringLiteral("type %1 mode %2 mtime %3.%4")
                       .arg(st.st_mode & S_IFMT, 0, 8)
                       .arg(st.st_mode & 07777, 0, 8)
                       .arg(st.st_mtim.tv_sec)
                       .arg(st.st_mtim.tv_nsec, 9, 10, QLatin1Char('0'));
    // Reading a link moves its access time, so a link's is left out.
    if (!S_ISLNK(st.st_mode))
        text += QStringLiteral(" atime %1.%2").arg(st.st_atim.tv_sec).arg(st.st_atim.tv_nsec, 9, 10, QLatin1Char('0'));
    if (S_ISLNK(st.st_mode)) {
        char link[4096];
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

// Every entry below root, as paths relative to it, links not followed.
QStringList list_tree(const QString &root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next().mid(root.size() + 1);
    paths.sort();
    return paths;
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A tmpfs mounted for one test and unmounted when it goes.
class TmpfsMount
{
public:
    TmpfsMount(const QString &dir, const char *size, bool read_only)
        : m_dir(native(dir))
    {
#ifdef __linux__
        const QByteArray options = QByteArray("size=") + size;
        m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", read_only ? MS_RDONLY : 0, options.constData()) == 0;
        m_error = errno;
#else
        Q_UNUSED(size);
        Q_UNUSED(read_only);
        m_error = ENOTSUP;
#endif
    }
    ~TmpfsMount()
    {
#ifdef __linux__
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
#endif
    }
    bool mounted() const { return m_mounted; }
    QByteArray why_not() const
    {
        return "mounting a tmpfs was refused (" + QByteArray(std::strerror(m_error))
            + "); this test needs a volume of its own";
    }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    int m_error = 0;
};

// A folder with a file, a sub-folder with a file, and links both relative and
// absolute, every entry with its own mode and nanosecond times; the folders'
// times are set last, after their contents.
QStringList make_rich_tree(const QString &root)
{
    if (!QDir().mkpath(root + QStringLiteral("/sub"))
        || !write_file(root + QStringLiteral("/file.txt"), "top file", 0640)
        || !write_file(root + QStringLiteral("/sub/inner.bin"), QByteArray("\0\1\2inner", 8), 0604)
        || ::symlink("file.txt", native(root + QStringLiteral("/rel_link")).constData()) != 0
        || ::symlink("/nonexistent/target", native(root + QStringLiteral("/sub/abs_link")).constData()) != 0
        || ::chmod(native(root + QStringLiteral("/sub")).constData(), 0705) != 0
        || ::chmod(native(root).constData(), 0751) != 0)
        return {};
    const QStringList paths{QStringLiteral("file.txt"), QStringLiteral("rel_link"), QStringLiteral("sub/abs_link"),
                            QStringLiteral("sub/inner.bin"), QStringLiteral("sub"), QString()};
    time_t seconds = 1000000000;
    for (const QString &relative : paths) {
        if (!set_times(relative.isEmpty() ? root : root + QLatin1Char('/') + relative, seconds += 86400))
            return {};
    }
    return paths;
}

} // namespace

class TestFsCopy : public QObject
{
    Q_OBJECT

private slots:
    void copy_keeps_metadata_data();
    void copy_keeps_metadata();
    void copy_follows_links();
    void copy_breaks_link_cycles();
    void copy_gathers_entry_failures();
    void copy_into_itself_data();
    void copy_into_itself();
    void copy_makes_special_files_anew_data();
    void copy_makes_special_files_anew();
    void never_replaces_data();
    void never_replaces();
    void create_folder_data();
    void create_folder();
    void copy_into_read_only_mount_data();
    void copy_into_read_only_mount();
    void copy_into_full_volume_leaves_no_half_file();
    void move_on_one_volume_keeps_inode_data();
    void move_on_one_volume_keeps_inode();
    void move_into_own_sub_folder_fails();
    void move_across_volumes_data();
    void move_across_volumes();
    void move_across_volumes_into_full_volume_data();
    void move_across_volumes_into_full_volume();
};

void TestFsCopy::copy_keeps_metadata_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("file") << false;
    QTest::newRow("folder tree") << true;
}

void TestFsCopy::copy_keeps_metadata()
{
    QFETCH(bool, folder);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("meta"));
    const QString source = work + QStringLiteral("/source");
    const QString target = work + QStringLiteral("/target");
    QStringList paths;
    if (folder) {
        QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
        QVERIFY(write_file(source + QStringLiteral("/a.txt"), "alpha", 0641));
        QVERIFY(write_file(source + QStringLiteral("/sub/b.txt"), QByteArray(70000, 'b'), 0600));
        QVERIFY(::chmod(native(source + QStringLiteral("/sub")).constData(), 0705) == 0);
        QVERIFY(::chmod(native(source).constData(), 0751) == 0);
        paths = QStringList{QStringLiteral("a.txt"), QStringLiteral("sub/b.txt"), QStringLiteral("sub"), QString()};
    } else {
        QVERIFY(write_file(source, "just one file", 04751));
        paths = QStringList{QString()};
    }
    time_t seconds = 1200000000;
    for (const QString &relative : paths)
        QVERIFY(set_times(relative.isEmpty() ? source : source + QLatin1Char('/') + relative, seconds += 3600));
    const QMap<QString, QString> before = describe_tree(source, paths);

    const FsResult result = copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(describe_tree(target, paths), before);
    QCOMPARE(describe_tree(source, paths), before); // the source's times untouched too
}

void TestFsCopy::copy_follows_links()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("follow"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/outside")));
    QVERIFY(write_file(work + QStringLiteral("/outside/o.txt"), "outside", 0600));
    QVERIFY(write_file(source + QStringLiteral("/real.txt"), "real", 0640));
    QVERIFY(set_times(source + QStringLiteral("/real.txt"), 1300000000));
    QVERIFY(::symlink("real.txt", native(source + QStringLiteral("/to_file")).constData()) == 0);
    QVERIFY(::symlink("../outside", native(source + QStringLiteral("/to_dir")).constData()) == 0);

    const FsResult tree = copy_item(source, work + QStringLiteral("/tree"));
    QVERIFY2(tree.ok(), qPrintable(tree.message()));
    const QFileInfo to_file(work + QStringLiteral("/tree/to_file"));
    QVERIFY(!to_file.isSymLink() && to_file.isFile());
    QCOMPARE(read_file(to_file.filePath()), QByteArray("real"));
    // The copy of a followed link carries its target's metadata.
    QCOMPARE(describe(to_file.filePath()), describe(source + QStringLiteral("/real.txt")));
    const QFileInfo to_dir(work + QStringLiteral("/tree/to_dir"));
    QVERIFY(!to_dir.isSymLink() && to_dir.isDir());
    QCOMPARE(read_file(to_dir.filePath() + QStringLiteral("/o.txt")), QByteArray("outside"));

    // A link given as the item itself is followed as well.
    const FsResult single = copy_item(source + QStringLiteral("/to_file"), work + QStringLiteral("/single"));
    QVERIFY2(single.ok(), qPrintable(single.message()));
    QVERIFY(!QFileInfo(work + QStringLiteral("/single")).isSymLink());
    QCOMPARE(describe(work + QStringLiteral("/single")), describe(source + QStringLiteral("/real.txt")));
}

void TestFsCopy::copy_breaks_link_cycles()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("cycle"));
    const QString source = work + QStringLiteral("/A");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(write_file(source + QStringLiteral("/f.txt"), "f"));
    QVERIFY(write_file(source + QStringLiteral("/sub/g.txt"), "g"));
    // sub/loop leads back to A; "other" leads to the sibling sub, which is no cycle
    // and is copied whole, except for the loop inside it.
    QVERIFY(::symlink("..", native(source + QStringLiteral("/sub/loop")).constData()) == 0);
    QVERIFY(::symlink("sub", native(source + QStringLiteral("/other")).constData()) == 0);

    const QString target = work + QStringLiteral("/B");
    const FsResult result = copy_item(source, target);
    QVERIFY(!result.ok());
    QStringList failed;
    for (const FsResult::Failure &f : result.failures()) {
        QCOMPARE(f.error, ELOOP);
        failed << f.path;
    }
    failed.sort();
    QCOMPARE(failed, (QStringList{source + QStringLiteral("/other/loop"), source + QStringLiteral("/sub/loop")}));
    QVERIFY(result.message().contains(source + QStringLiteral("/sub/loop: ") + error_text(ELOOP)));
    QCOMPARE(list_tree(target), (QStringList{"f.txt", "other", "other/g.txt", "sub", "sub/g.txt"}));
}

void TestFsCopy::copy_gathers_entry_failures()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("gather"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(write_file(source + QStringLiteral("/good1"), "1"));
    QVERIFY(write_file(source + QStringLiteral("/sub/good2"), "2"));
    QVERIFY(::symlink("nowhere", native(source + QStringLiteral("/dangling")).constData()) == 0);
    QVERIFY(::symlink("../nowhere", native(source + QStringLiteral("/sub/dangling")).constData()) == 0);
    QVERIFY(::chmod(native(source).constData(), 0750) == 0);

    const QString target = work + QStringLiteral("/target");
    const FsResult result = copy_item(source, target);
    QCOMPARE(result.failures().size(), 2);
    const QString lost = error_text(ENOENT);
    const QStringList lines = result.message().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.contains(source + QStringLiteral("/dangling: ") + lost));
    QVERIFY(lines.contains(source + QStringLiteral("/sub/dangling: ") + lost));
    // Everything else is there, the folder's own bits included.
    QCOMPARE(list_tree(target), (QStringList{"good1", "sub", "sub/good2"}));
    QCOMPARE(QFileInfo(target).permissions(), QFileInfo(source).permissions());
}

void TestFsCopy::copy_into_itself_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("into itself") << "A/A";
    QTest::newRow("into its sub-folder") << "A/sub/A";
    QTest::newRow("into a deeper sub-folder") << "A/sub/deeper/A";
}

void TestFsCopy::copy_into_itself()
{
    QFETCH(QString, target);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("itself"));
    const QString source = work + QStringLiteral("/A");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub/deeper")));
    QVERIFY(write_file(source + QStringLiteral("/f.txt"), "f"));
    QVERIFY(write_file(source + QStringLiteral("/sub/g.txt"), "g"));
    QVERIFY(write_file(source + QStringLiteral("/sub/deeper/h.txt"), "h"));
    const QStringList before = list_tree(source);

    const FsResult result = copy_item(source, work + QLatin1Char('/') + target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // The copy holds the tree as it was, once.
    QCOMPARE(list_tree(work + QLatin1Char('/') + target), before);
    QStringList after = before;
    const QString inside = target.mid(2); // relative to A
    after << inside;
    for (const QString &path : before)
        after << inside + QLatin1Char('/') + path;
    after.sort();
    QCOMPARE(list_tree(source), after);
}

void TestFsCopy::copy_makes_special_files_anew_data()
{
    QTest::addColumn<QString>("link_to");
    QTest::newRow("pipe") << "";
    QTest::newRow("link to an endless device") << "/dev/zero";
}

// Reading a pipe waits for a writer and a device may never end: a copy that
// read them would hang or fill the disk.
void TestFsCopy::copy_makes_special_files_anew()
{
    QFETCH(QString, link_to);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("special"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(write_file(source + QStringLiteral("/plain"), "plain"));
    const QString special = source + QStringLiteral("/special");
    if (link_to.isEmpty())
        QVERIFY(::mkfifo(native(special).constData(), 0620) == 0);
    else
        QVERIFY(::symlink(native(link_to).constData(), native(special).constData()) == 0);
    struct stat expected;
    QVERIFY(::stat(native(special).constData(), &expected) == 0);

    const QString target = work + QStringLiteral("/target");
    const FsResult result = copy_item(source, target);
    struct stat made;
    if (!result.ok()) {
        // Only the privilege to make device nodes may be missing.
        QCOMPARE(result.message(), target + QStringLiteral("/special: ") + error_text(EPERM));
    } else {
        QVERIFY(::lstat(native(target + QStringLiteral("/special")).constData(), &made) == 0);
        QCOMPARE(made.st_mode, expected.st_mode);
        QCOMPARE(made.st_rdev, expected.st_rdev);
    }
    QCOMPARE(read_file(target + QStringLiteral("/plain")), QByteArray("plain"));
}

void TestFsCopy::never_replaces_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("source_kind");
    QTest::addColumn<QString>("target_kind");
    QTest::newRow("copy file onto file") << "copy" << "file" << "file";
    QTest::newRow("copy file onto folder") << "copy" << "file" << "folder";
    QTest::newRow("copy file onto dangling link") << "copy" << "file" << "dangling";
    QTest::newRow("copy folder onto folder") << "copy" << "folder" << "folder";
    QTest::newRow("copy folder onto file") << "copy" << "folder" << "file";
    QTest::newRow("move file onto file") << "move" << "file" << "file";
    QTest::newRow("move file onto dangling link") << "move" << "file" << "dangling";
    // A plain rename would quietly put the folder in the empty one's place.
    QTest::newRow("move folder onto empty folder") << "move" << "folder" << "folder";
}

void TestFsCopy::never_replaces()
{
    QFETCH(QString, operation);
    QFETCH(QString, source_kind);
    QFETCH(QString, target_kind);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("replace"));
    const QString source = work + QStringLiteral("/source");
    const QString target = work + QStringLiteral("/target");
    if (source_kind == QLatin1String("file")) {
        QVERIFY(write_file(source, "source content"));
    } else {
        QVERIFY(QDir().mkpath(source));
        QVERIFY(write_file(source + QStringLiteral("/inside"), "inside"));
    }
    if (target_kind == QLatin1String("file"))
        QVERIFY(write_file(target, "target content"));
    else if (target_kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(target));
    else
        QVERIFY(::symlink("nowhere", native(target).constData()) == 0);
    const QStringList source_tree = list_tree(work + QStringLiteral("/source"));
    const QString source_before = describe(source);
    const QString target_before = describe(target);

    const FsResult result = operation == QLatin1String("copy") ? copy_item(source, target) : move_item(source, target);
    QVERIFY(!result.ok());
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, target);
    QCOMPARE(result.failures().first().error, EEXIST);
    QCOMPARE(describe(target), target_before);
    QCOMPARE(describe(source), source_before);
    QCOMPARE(list_tree(source), source_tree);
    QVERIFY(!QFileInfo::exists(QStringLiteral("%1/nowhere").arg(work)));
}

void TestFsCopy::create_folder_data()
{
    QTest::addColumn<QString>("in_the_way");
    QTest::addColumn<int>("error");
    QTest::addColumn<QStringList>("afterwards");
    QTest::newRow("free") << "" << 0 << QStringList{"New Folder"};
    QTest::newRow("folder in the way") << "folder" << EEXIST << QStringList{"New Folder", "New Folder/keep"};
    QTest::newRow("file in the way") << "file" << EEXIST << QStringList{"New Folder"};
    QTest::newRow("missing parent") << "no parent" << ENOENT << QStringList();
}

void TestFsCopy::create_folder()
{
    QFETCH(QString, in_the_way);
    QFETCH(int, error);
    QFETCH(QStringList, afterwards);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("newfolder"));
    QString path = work + QStringLiteral("/New Folder");
    if (in_the_way == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));
    else if (in_the_way == QLatin1String("file"))
        QVERIFY(write_file(path, "keep"));
    else if (in_the_way == QLatin1String("no parent"))
        path = work + QStringLiteral("/gone/New Folder");

    const FsResult result = ::create_folder(path);
    if (error == 0)
        QVERIFY2(result.ok(), qPrintable(result.message()));
    else
        QCOMPARE(result.message(), path + QStringLiteral(": ") + error_text(error));
    QCOMPARE(list_tree(work), afterwards);
    if (in_the_way == QLatin1String("file"))
        QCOMPARE(read_file(path), QByteArray("keep"));
}

void TestFsCopy::copy_into_read_only_mount_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("file") << false;
    QTest::newRow("folder") << true;
}

void TestFsCopy::copy_into_read_only_mount()
{
    QFETCH(bool, folder);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("readonly"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    TmpfsMount mounted(mount_point, "1m", true);
    if (!mounted.mounted())
        QSKIP(mounted.why_not().constData());
    const QString source = work + QStringLiteral("/source");
    if (folder) {
        QVERIFY(QDir().mkpath(source));
        QVERIFY(write_file(source + QStringLiteral("/inside"), "inside"));
    } else {
        QVERIFY(write_file(source, "content"));
    }
    const QString target = mount_point + QStringLiteral("/source");
    const FsResult result = copy_item(source, target);
    QCOMPARE(result.message(), target + QStringLiteral(": ") + error_text(EROFS));
    QVERIFY(list_tree(mount_point).isEmpty());
}

void TestFsCopy::copy_into_full_volume_leaves_no_half_file()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("full"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    TmpfsMount mounted(mount_point, "1m", false);
    if (!mounted.mounted())
        QSKIP(mounted.why_not().constData());
    const QString source = work + QStringLiteral("/big.bin");
    QVERIFY(write_file(source, QByteArray(2 * 1024 * 1024, 'x')));

    const QString target = mount_point + QStringLiteral("/big.bin");
    const FsResult result = copy_file(source, target);
    QCOMPARE(result.message(), target + QStringLiteral(": ") + error_text(ENOSPC));
    QVERIFY(!QFileInfo::exists(target));
}

void TestFsCopy::move_on_one_volume_keeps_inode_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link") << "link";
}

void TestFsCopy::move_on_one_volume_keeps_inode()
{
    QFETCH(QString, kind);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("rename"));
    const QString source = work + QStringLiteral("/item");
    const QString target = work + QStringLiteral("/elsewhere/item");
    QVERIFY(QDir().mkpath(work + QStringLiteral("/elsewhere")));
    if (kind == QLatin1String("file")) {
        QVERIFY(write_file(source, "content"));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(source + QStringLiteral("/inner")));
    } else {
        QVERIFY(write_file(work + QStringLiteral("/pointed"), "pointed"));
        QVERIFY(::symlink("../pointed", native(source).constData()) == 0);
    }
    struct stat before, after;
    QVERIFY(::lstat(native(source).constData(), &before) == 0);

    const FsResult result = move_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(::lstat(native(source).constData(), &after) != 0);
    QVERIFY(::lstat(native(target).constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
}

void TestFsCopy::move_into_own_sub_folder_fails()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("moveinto"));
    const QString source = work + QStringLiteral("/A");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(write_file(source + QStringLiteral("/f.txt"), "f"));
    const QStringList before = list_tree(source);

    const FsResult result = move_item(source, source + QStringLiteral("/sub/A"));
    QCOMPARE(result.message(), source + QStringLiteral(": ") + error_text(EINVAL));
    QCOMPARE(list_tree(source), before);
}

void TestFsCopy::move_across_volumes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder tree") << "folder";
    QTest::newRow("file") << "file";
    QTest::newRow("link") << "link";
}

void TestFsCopy::move_across_volumes()
{
    QFETCH(QString, kind);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("across"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    TmpfsMount mounted(mount_point, "8m", false);
    if (!mounted.mounted())
        QSKIP(mounted.why_not().constData());

    const QString source = work + QStringLiteral("/item");
    QStringList paths{QString()};
    if (kind == QLatin1String("folder")) {
        paths = make_rich_tree(source);
        QVERIFY(!paths.isEmpty());
    } else if (kind == QLatin1String("file")) {
        QVERIFY(write_file(source, QByteArray(300000, 'f'), 0620));
        QVERIFY(set_times(source, 1100000000));
    } else {
        QVERIFY(::symlink("../some/where", native(source).constData()) == 0);
        QVERIFY(set_times(source, 1100000000));
    }
    const QMap<QString, QString> before = describe_tree(source, paths);
    struct stat st;
    QVERIFY(::lstat(native(source).constData(), &st) == 0);
    const dev_t old_volume = st.st_dev;

    const QString target = mount_point + QStringLiteral("/item");
    const FsResult result = move_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(::lstat(native(source).constData(), &st) != 0 && errno == ENOENT);
    QCOMPARE(describe_tree(target, paths), before);
    QVERIFY(::lstat(native(target).constData(), &st) == 0);
    QVERIFY(st.st_dev != old_volume);
    if (kind == QLatin1String("folder")) {
        QStringList expected = paths;
        expected.removeAll(QString());
        expected.sort();
        QCOMPARE(list_tree(target), expected);
    }
}

void TestFsCopy::move_across_volumes_into_full_volume_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("folder tree") << true;
    QTest::newRow("file") << false;
}

void TestFsCopy::move_across_volumes_into_full_volume()
{
    QFETCH(bool, folder);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("fullmove"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    TmpfsMount mounted(mount_point, "1m", false);
    if (!mounted.mounted())
        QSKIP(mounted.why_not().constData());

    const QString source = work + QStringLiteral("/item");
    QStringList paths{QString()};
    if (folder) {
        // The first file fits, the second half fits, the third does not.
        QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
        for (const QString &name : {QStringLiteral("a.bin"), QStringLiteral("sub/b.bin"), QStringLiteral("sub/c.bin")}) {
            QVERIFY(write_file(source + QLatin1Char('/') + name, QByteArray(600 * 1024, name.at(name.size() - 5).toLatin1())));
            paths << name;
        }
        paths << QStringLiteral("sub");
    } else {
        QVERIFY(write_file(source, QByteArray(1536 * 1024, 'x')));
    }
    const QMap<QString, QString> before = describe_tree(source, paths);

    const QString target = mount_point + QStringLiteral("/item");
    const FsResult result = move_item(source, target);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QStringLiteral(": ") + error_text(ENOSPC)), qPrintable(result.message()));
    for (const FsResult::Failure &f : result.failures())
        QVERIFY2(f.path.startsWith(target), qPrintable(f.path));
    // The source stays whole.
    QCOMPARE(describe_tree(source, paths), before);
}

VANTREL_TEST_GUILESS_MAIN(TestFsCopy)
#include "tst_fs_copy.moc"
