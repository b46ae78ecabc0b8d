/*
 * Runs copy_item, move_item, copy_file and create_folder on real files, folders, links, pipes and
 * mounted volumes, then checks both the disk and the returned FsResult. A test builds its tree in
 * a work folder from TestEnvironment, makes its call, and compares listings, contents, stat fields
 * or failure records with what it set up. Slots ending in _data fill a table for the slot of the
 * same name, which runs once per row; the column names and types there must match its QFETCH
 * lines. The tests share no members, so state passes only through the disk.
 */
#include "fs/fileops.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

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
#include <sys/stat.h>
#include <unistd.h>

// Qt Test finds the tests through the meta-object, so a new one has to be declared under private
// slots to run at all. The slots run in the order declared here.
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
    void copy_never_copies_its_own_copy_data();
    void copy_never_copies_its_own_copy();
};

void TestFsCopy::copy_keeps_metadata_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("file") << false;
    QTest::newRow("folder tree") << true;
}

// Describes the source once before the copy and holds both the target and the source against that
// afterwards. The paths are relative to the top item, an empty one meaning the item itself, so one
// list serves both trees.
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
        // The folders' modes are set by hand because mkpath makes them with the umask applied. All
        // four entries differ (0641, 0600, 0705, 0751), so a default mode, or one taken from the
        // wrong entry, would show.
        QVERIFY(::chmod(native(source + QStringLiteral("/sub")).constData(), 0705) == 0);
        QVERIFY(::chmod(native(source).constData(), 0751) == 0);
        paths = QStringList{QStringLiteral("a.txt"), QStringLiteral("sub/b.txt"), QStringLiteral("sub"), QString()};
    } else {
        // The mode includes the set-user-ID bit. The test creates the source itself, so source and
        // copy have the same owner and the bit may stay.
        QVERIFY(write_file(source, "just one file", 04751));
        paths = QStringList{QString()};
    }
    // Each path gets a time of its own, an hour after the one before: 1200003600, then 1200007200
    // and so on. This has to come after the whole tree is built, since making an entry changes the
    // modification time of the folder that holds it.
    time_t seconds = 1200000000;
    for (const QString &relative : paths)
        QVERIFY(set_times(relative.isEmpty() ? source : source + QLatin1Char('/') + relative, seconds += 3600));
    const QMap<QString, QString> before = describe_tree(source, paths);

    const FsResult result = copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(describe_tree(target, paths), before);
    QCOMPARE(describe_tree(source, paths), before); // the source's times untouched too
}

// Copies a folder that holds a link to a file and a link to a folder, then one of the links by
// itself. What arrives must be a real file or folder with the content the link led to.
void TestFsCopy::copy_follows_links()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("follow"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/outside")));
    QVERIFY(write_file(work + QStringLiteral("/outside/o.txt"), "outside", 0600));
    QVERIFY(write_file(source + QStringLiteral("/real.txt"), "real", 0640));
    // A fixed time in the past sets real.txt apart from the link made next, whose own time is that
    // of its creation.
    QVERIFY(set_times(source + QStringLiteral("/real.txt"), 1300000000));
    QVERIFY(::symlink("real.txt", native(source + QStringLiteral("/to_file")).constData()) == 0);
    // A link's text is resolved from the folder that holds the link, so ../outside means
    // work/outside, beyond the tree being copied.
    QVERIFY(::symlink("../outside", native(source + QStringLiteral("/to_dir")).constData()) == 0);

    const FsResult tree = copy_item(source, work + QStringLiteral("/tree"));
    QVERIFY2(tree.ok(), qPrintable(tree.message()));
    const QFileInfo to_file(work + QStringLiteral("/tree/to_file"));
    // isFile looks through links, and a link copied as a link would still resolve inside the copy,
    // to the copied real.txt. Only isSymLink tells the two apart; the same goes for to_dir below.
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

// The one loop is met twice, as A/sub/loop and as A/other/loop, and both times it leads to A,
// whose copy is still under way. That makes two LinkCycle failures, while everything around the
// loops is copied.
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
        QCOMPARE(f.problem, FsResult::Problem::LinkCycle);
        failed << f.path;
    }
    // Sorted so that the check does not depend on the order in which the copy reaches the two
    // loops.
    failed.sort();
    QCOMPARE(failed, (QStringList{source + QStringLiteral("/other/loop"), source + QStringLiteral("/sub/loop")}));
    QVERIFY(result.message().contains(source + QStringLiteral("/sub/loop: a link that leads back into a folder "
                                                              "being copied; it was not followed")));
    QCOMPARE(list_tree(target), (QStringList{"f.txt", "other", "other/g.txt", "sub", "sub/g.txt"}));
}

// One dangling link at the top and one in the sub-folder show that a failed entry ends neither the
// copy of its own folder nor that of the folders above it.
void TestFsCopy::copy_gathers_entry_failures()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("gather"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(write_file(source + QStringLiteral("/good1"), "1"));
    QVERIFY(write_file(source + QStringLiteral("/sub/good2"), "2"));
    QVERIFY(::symlink("nowhere", native(source + QStringLiteral("/dangling")).constData()) == 0);
    QVERIFY(::symlink("../nowhere", native(source + QStringLiteral("/sub/dangling")).constData()) == 0);
    // Differs from the common default of 0755, so that the permissions check at the end means
    // something.
    QVERIFY(::chmod(native(source).constData(), 0750) == 0);

    const QString target = work + QStringLiteral("/target");
    const FsResult result = copy_item(source, target);
    QCOMPARE(result.failures().size(), 2);
    const QString lost = error_text(ENOENT);
    // Each failure takes one line of the message, as path, colon and reason. The lines are looked
    // up one by one, so their order does not matter.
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
    // Relative to the work folder. Each value has to begin with "A/", because the test cuts off
    // those two characters to get the path within the source.
    QTest::addColumn<QString>("target");
    QTest::newRow("into itself") << "A/A";
    QTest::newRow("into its sub-folder") << "A/sub/A";
    QTest::newRow("into a deeper sub-folder") << "A/sub/deeper/A";
}

// The target lies inside the source, so the copy adds entries to a tree it is reading. It has to
// leave its own output out, or A/A would in turn receive A/A/A.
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
    // Builds the listing A should have afterwards: the old entries, the copy's top folder, and
    // each old entry again below it. With target A/sub/A, inside is sub/A and f.txt appears a
    // second time as sub/A/f.txt. The folders leading to the copy, sub and sub/deeper, are in the
    // old listing already.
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
    // A pipe can be made without privileges but a device node can't, so the device is reached
    // through a link.
    if (link_to.isEmpty())
        QVERIFY(::mkfifo(native(special).constData(), 0620) == 0);
    else
        QVERIFY(::symlink(native(link_to).constData(), native(special).constData()) == 0);
    // The mode is read back because mkfifo applies the umask: under 022 the 0620 above becomes
    // 0600. stat follows links, so in the device row this describes /dev/zero itself.
    struct stat expected;
    QVERIFY(::stat(native(special).constData(), &expected) == 0);

    const QString target = work + QStringLiteral("/target");
    const FsResult result = copy_item(source, target);
    struct stat made;
    if (!result.ok()) {
        // Only the privilege to make device nodes may be missing.
        QCOMPARE(result.message(), target + QStringLiteral("/special: ") + error_text(EPERM));
    } else {
        // lstat does not follow links, so a link left in the copy would show as one in st_mode
        // instead of passing for the device it leads to.
        QVERIFY(::lstat(native(target + QStringLiteral("/special")).constData(), &made) == 0);
        QCOMPARE(made.st_mode, expected.st_mode);
        QCOMPARE(made.st_rdev, expected.st_rdev);
    }
    // Checked in both branches: a special file that can't be made must not keep its neighbour from
    // being copied.
    QCOMPARE(read_file(target + QStringLiteral("/plain")), QByteArray("plain"));
}

void TestFsCopy::never_replaces_data()
{
    // The test body compares these words with fixed strings and has a fallback for each: an
    // operation other than "copy" moves, a source other than "file" is a folder, and a target
    // other than "file" or "folder" is a dangling link. A misspelt word would therefore run
    // another case without any complaint.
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

// An occupied target has to stop a copy and a move alike before either side changes, so both sides
// are described before the call and compared after it.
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
    // One failure for the folder rows too: the operation stops at the occupied target and does not
    // go on to report the entry inside the source.
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, target);
    QCOMPARE(result.failures().first().error, EEXIST);
    QCOMPARE(describe(target), target_before);
    QCOMPARE(describe(source), source_before);
    QCOMPARE(list_tree(source), source_tree);
    // The dangling link points to work/nowhere. Writing through it would create that file and
    // leave the link itself looking the same.
    QVERIFY(!QFileInfo::exists(QStringLiteral("%1/nowhere").arg(work)));
}

void TestFsCopy::create_folder_data()
{
    QTest::addColumn<QString>("in_the_way");
    QTest::addColumn<int>("error");
    // The full listing of the work folder after the call. It shows that a folder in the way keeps
    // its content, and that a missing parent is not created along the way.
    QTest::addColumn<QStringList>("afterwards");
    QTest::addColumn<QString>("reported"); // relative to the work folder
    QTest::newRow("free") << "" << 0 << QStringList{"New Folder"} << "";
    QTest::newRow("folder in the way") << "folder" << EEXIST << QStringList{"New Folder", "New Folder/keep"}
                                       << "New Folder";
    QTest::newRow("file in the way") << "file" << EEXIST << QStringList{"New Folder"} << "New Folder";
    // The folder that is missing is named, not the folder that could not be made in it.
    QTest::newRow("missing parent") << "no parent" << ENOENT << QStringList() << "gone";
}

void TestFsCopy::create_folder()
{
    QFETCH(QString, in_the_way);
    QFETCH(int, error);
    QFETCH(QStringList, afterwards);
    QFETCH(QString, reported);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("newfolder"));
    QString path = work + QStringLiteral("/New Folder");
    if (in_the_way == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));
    else if (in_the_way == QLatin1String("file"))
        QVERIFY(write_file(path, "keep"));
    else if (in_the_way == QLatin1String("no parent"))
        path = work + QStringLiteral("/gone/New Folder");

    // The leading :: names the free function. Inside this class a bare create_folder would find
    // the slot, which takes no argument, and the call would not compile.
    const FsResult result = ::create_folder(path);
    if (error == 0)
        QVERIFY2(result.ok(), qPrintable(result.message()));
    else
        QCOMPARE(result.message(), work + QLatin1Char('/') + reported + QStringLiteral(": ") + error_text(error));
    QCOMPARE(list_tree(work), afterwards);
    // The listing shows only that the name exists. Reading the content tells the old file from a
    // new one put in its place.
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
    const TestMount mounted = TestMount::tmpfs(mount_point, "1m", TestMount::Access::ReadOnly);
    SKIP_UNLESS_MOUNTED(mounted);
    // The source stays outside the mount, in the writable part of the work folder.
    const QString source = work + QStringLiteral("/source");
    if (folder) {
        QVERIFY(QDir().mkpath(source));
        QVERIFY(write_file(source + QStringLiteral("/inside"), "inside"));
    } else {
        QVERIFY(write_file(source, "content"));
    }
    const QString target = mount_point + QStringLiteral("/source");
    // The message is compared whole, so the folder row also shows that the entry inside is not
    // tried and reported on a line of its own.
    const FsResult result = copy_item(source, target);
    // The destination folder is where the problem is.
    QCOMPARE(result.message(), mount_point + QStringLiteral(": ") + error_text(EROFS));
    QVERIFY(list_tree(mount_point).isEmpty());
}

// A file of 2 MiB can't fit a tmpfs of 1 MiB, so the copy must end with ENOSPC on the target.
// Nothing may remain at that path, because a cut-off file under the final name would look like a
// finished one.
void TestFsCopy::copy_into_full_volume_leaves_no_half_file()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("full"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "1m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString source = work + QStringLiteral("/big.bin");
    QVERIFY(write_file(source, QByteArray(2 * 1024 * 1024, 'x')));

    const QString target = mount_point + QStringLiteral("/big.bin");
    // Calls copy_file directly, where the other copies here go through copy_item.
    const FsResult result = copy_file(source, target);
    QCOMPARE(result.message(), target + QStringLiteral(": ") + error_text(ENOSPC));
    QVERIFY(!QFileInfo::exists(target));
}

void TestFsCopy::copy_never_copies_its_own_copy_data()
{
    // The link text is resolved from proj/x: ../../proj_Copy/x means proj_Copy/x in the work
    // folder, and ../.. means the work folder itself.
    QTest::addColumn<QByteArray>("link"); // planted at proj/x/l
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("error");
    // The copy is built under a hidden name and takes its own only when done:
    // until then a link to its future place leads nowhere.
    QTest::newRow("link into the copy's future place")
        << QByteArray("../../proj_Copy/x") << int(FsResult::Problem::System) << ENOENT;
    // The work folder is not being copied itself, but it holds proj. Following the link would lead
    // back to proj and from there to the same link again, so it counts as a cycle.
    QTest::newRow("link to the folder above the source")
        << QByteArray("../..") << int(FsResult::Problem::LinkCycle) << ELOOP;
}

// The copy of proj goes to proj_Copy beside it, the name a paste in the same
// folder picks. A link that leads into the copy, or up above the source, would
// have the copy copy itself again and again.
void TestFsCopy::copy_never_copies_its_own_copy()
{
    QFETCH(QByteArray, link);
    QFETCH(int, problem);
    QFETCH(int, error);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("owncopy"));
    // A small volume of its own, so that a copy that nested on would end soon.
    const TestMount mounted = TestMount::tmpfs(work, "4m,nr_inodes=512");
    SKIP_UNLESS_MOUNTED(mounted);
    // The tree can be made only once the volume is mounted, since a mount hides whatever its mount
    // point held before.
    const QString source = work + QStringLiteral("/proj");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/x")));
    QVERIFY(write_file(source + QStringLiteral("/x/f.txt"), "f"));
    QVERIFY(write_file(work + QStringLiteral("/beside.txt"), "beside"));
    QVERIFY(::symlink(link.constData(), native(source + QStringLiteral("/x/l")).constData()) == 0);

    const QString target = work + QStringLiteral("/proj_Copy");
    const FsResult result = copy_item(source, target);
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, source + QStringLiteral("/x/l"));
    QCOMPARE(int(result.failures().first().problem), problem);
    QCOMPARE(result.failures().first().error, error);
    // The copy is kept although one entry failed. Only l is missing from it, and no proj_Copy is
    // nested inside.
    QCOMPARE(list_tree(target), (QStringList{"x", "x/f.txt"}));
}

// A class with Q_OBJECT defined in a .cpp file needs its moc output included after it, or its
// meta-object is missing at link time.
VANTREL_TEST_GUILESS_MAIN(TestFsCopy)
#include "tst_fs_copy.moc"
