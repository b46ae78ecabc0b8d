/*
 * Exercises move_item, remove_tree and MoveBatch on real files, with small tmpfs and bind mounts
 * standing in for other volumes. A typical test builds a source in a work folder, records its
 * state, moves it once and then compares source, target and the returned FsResult, down to the
 * wording of its message. Mounts, ownership and modes have to be in place before the move, and the
 * state is recorded after them. Where something must happen in the middle of a copy, an FsProgress
 * callback does it. Tests that need a mount skip themselves when they cannot have it.
 */
#include "fs/fileops.h"
#include "fs/fsprogress.h"
#include "fs/metadatacalls.h"
#include "fs/movebatch.h"
#include "support/filetree.h"
#include "support/refusedmetadata.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "support/withoutdacoverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Moves: renames on one volume, copy and removal across volumes, and what a
// move must never do: go into itself, take what it did not copy, leave half a
// copy behind, or leave the user guessing where the item is.

namespace {

// A folder with a file, a sub-folder with a file, and links both relative and
// absolute, every entry with its own mode and nanosecond times; the folders'
// times are set last, after their contents.
QStringList make_rich_tree(const QString &root)
{
    // The contents go in before the modes and times, since adding an entry changes the
    // modification time of its folder. The length 8 is given for inner.bin because its first byte
    // is zero and would otherwise end the string: 3 control bytes and 5 letters.
    if (!QDir().mkpath(root + QStringLiteral("/sub"))
        || !write_file(root + QStringLiteral("/file.txt"), "top file", 0640)
        || !write_file(root + QStringLiteral("/sub/inner.bin"), QByteArray("\0\1\2inner", 8), 0604)
        || ::symlink("file.txt", native(root + QStringLiteral("/rel_link")).constData()) != 0
        || ::symlink("/nonexistent/target", native(root + QStringLiteral("/sub/abs_link")).constData()) != 0
        || ::chmod(native(root + QStringLiteral("/sub")).constData(), 0705) != 0
        || ::chmod(native(root).constData(), 0751) != 0)
        return {};
    // Children stand before their folders, and the empty string last stands for the root itself.
    // Callers use these relative paths on both the source and the target.
    const QStringList paths{QStringLiteral("file.txt"), QStringLiteral("rel_link"), QStringLiteral("sub/abs_link"),
                            QStringLiteral("sub/inner.bin"), QStringLiteral("sub"), QString()};
    // Each entry gets a time one day after the previous one, so a time put on the wrong entry
    // shows: file.txt has 1000086400, and the root, as the sixth, 1000518400.
    time_t seconds = 1000000000;
    for (const QString &relative : paths) {
        if (!set_times(relative.isEmpty() ? root : root + QLatin1Char('/') + relative, seconds += 86400))
            return {};
    }
    // A built tree gives six paths, so callers can take an empty list as the sign that some step
    // failed.
    return paths;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is called
// first and fills the rows for the test it is named after, which then runs once per row and reads
// the columns by name with QFETCH.
class TestFsMove : public QObject
{
    Q_OBJECT

private slots:
    void move_on_one_volume_keeps_inode_data();
    void move_on_one_volume_keeps_inode();
    void move_across_volumes_data();
    void move_across_volumes();
    void move_across_volumes_into_full_volume_data();
    void move_across_volumes_into_full_volume();
    void move_refuses_a_folder_into_itself_data();
    void move_refuses_a_folder_into_itself();
    void move_leaves_what_arrived_or_changed_data();
    void move_leaves_what_arrived_or_changed();
    void move_keeps_content_where_permissions_are_refused();
    void move_that_cannot_remove_its_source_says_so_data();
    void move_that_cannot_remove_its_source_says_so();
    void move_keeps_hard_links();
    void removal_leaves_volumes_mounted_inside_data();
    void removal_leaves_volumes_mounted_inside();
    void batch_moves_each_item_and_stops_when_cancelled();
};

void TestFsMove::move_on_one_volume_keeps_inode_data()
{
    // The test compares this column with "file" and "folder" and takes anything else as a link, so
    // a new kind needs its own branch there.
    QTest::addColumn<QString>("kind");
    QTest::newRow("file") << "file";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link") << "link";
}

void TestFsMove::move_on_one_volume_keeps_inode()
{
    QFETCH(QString, kind);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("rename"));
    const QString source = work + QStringLiteral("/item");
    const QString target = work + QStringLiteral("/elsewhere/item");
    // The parent of the target has to exist, because a rename does not create folders on the way.
    QVERIFY(QDir().mkpath(work + QStringLiteral("/elsewhere")));
    if (kind == QLatin1String("file")) {
        QVERIFY(write_file(source, "content"));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(source + QStringLiteral("/inner")));
    } else {
        // The link resolves to the pointed file only from its new place: from work/elsewhere,
        // "../pointed" is work/pointed, while from work it leads outside the work folder. The move
        // must carry the link as it is, without following or rewriting it.
        QVERIFY(write_file(work + QStringLiteral("/pointed"), "pointed"));
        QVERIFY(::symlink("../pointed", native(source).constData()) == 0);
    }
    struct stat before, after;
    // lstat looks at the item itself, so for the link row the inode and mode are those of the link
    // and not of what it points to.
    QVERIFY(::lstat(native(source).constData(), &before) == 0);

    const FsResult result = move_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(::lstat(native(source).constData(), &after) != 0);
    QVERIFY(::lstat(native(target).constData(), &after) == 0);
    // A rename keeps the inode, while a copy would get a new one. This is what tells the two
    // apart, as both would leave an item at the target and none at the source.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
}

void TestFsMove::move_across_volumes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder tree") << "folder";
    QTest::newRow("file") << "file";
    QTest::newRow("link") << "link";
}

void TestFsMove::move_across_volumes()
{
    QFETCH(QString, kind);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("across"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "8m");
    SKIP_UNLESS_MOUNTED(mounted);

    const QString source = work + QStringLiteral("/item");
    // A single empty relative path means the item itself, which is enough for a file or a link.
    // The folder row replaces it with the paths of its tree.
    QStringList paths{QString()};
    if (kind == QLatin1String("folder")) {
        paths = make_rich_tree(source);
        QVERIFY(!paths.isEmpty());
    } else if (kind == QLatin1String("file")) {
        QVERIFY(write_file(source, QByteArray(300000, 'f'), 0620));
        // The time is set after the content is written, because writing would set it to the
        // present again.
        QVERIFY(set_times(source, 1100000000));
    } else {
        QVERIFY(::symlink("../some/where", native(source).constData()) == 0);
        QVERIFY(set_times(source, 1100000000));
    }
    // The description has to be taken now, as the source is gone once the move succeeds.
    const QMap<QString, QString> before = describe_tree(source, paths);
    struct stat st;
    QVERIFY(::lstat(native(source).constData(), &st) == 0);
    // The device is kept apart because st is filled again for the target below.
    const dev_t old_volume = st.st_dev;

    const QString target = mount_point + QStringLiteral("/item");
    const FsResult result = move_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // ENOENT shows that the source is really gone. Another error, such as a refused access, would
    // only mean that it could not be looked at.
    QVERIFY(::lstat(native(source).constData(), &st) != 0 && errno == ENOENT);
    QCOMPARE(describe_tree(target, paths), before);
    QVERIFY(::lstat(native(target).constData(), &st) == 0);
    // Different devices prove that the item crossed to another volume, so that this row did not
    // pass through a plain rename.
    QVERIFY(st.st_dev != old_volume);
    if (kind == QLatin1String("folder")) {
        // describe_tree is given fixed paths and cannot show an extra entry, so the full listing
        // is compared too. The root's empty path is taken out because list_tree gives only what is
        // below the root.
        QStringList expected = paths;
        expected.removeAll(QString());
        expected.sort();
        QCOMPARE(list_tree(target), expected);
    }
}

void TestFsMove::move_across_volumes_into_full_volume_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("folder tree") << true;
    QTest::newRow("file") << false;
}

void TestFsMove::move_across_volumes_into_full_volume()
{
    QFETCH(bool, folder);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("fullmove"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "1m");
    SKIP_UNLESS_MOUNTED(mounted);

    const QString source = work + QStringLiteral("/item");
    QStringList paths{QString()};
    if (folder) {
        // The first file fits, the second half fits, the third does not.
        QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
        // The three files have the same size, so the order in which the folder is read does not
        // matter: whichever is first takes 600 of 1024 KB, and the next needs 600 where only 424
        // are left.
        for (const QString &name : {QStringLiteral("a.bin"), QStringLiteral("sub/b.bin"), QStringLiteral("sub/c.bin")}) {
            // The fifth character from the end is the letter before ".bin": index 0 in "a.bin" and
            // index 4 in "sub/b.bin". Each file is so filled with its own letter, and mixed-up
            // contents would show.
            QVERIFY(write_file(source + QLatin1Char('/') + name, QByteArray(600 * 1024, name.at(name.size() - 5).toLatin1())));
            paths << name;
        }
        paths << QStringLiteral("sub");
    } else {
        // At 1536 KB the file alone is larger than the 1024 KB volume, so the copy fails part of
        // the way through its only entry.
        QVERIFY(write_file(source, QByteArray(1536 * 1024, 'x')));
    }
    const QMap<QString, QString> before = describe_tree(source, paths);

    const QString target = mount_point + QStringLiteral("/item");
    const FsResult result = move_item(source, target);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QStringLiteral(": ") + error_text(ENOSPC)), qPrintable(result.message()));
    // The space ran out at the destination, so the failures must name paths there and not the
    // source files being read.
    for (const FsResult::Failure &f : result.failures())
        QVERIFY2(f.path.startsWith(target), qPrintable(f.path));
    // The source stays whole, and nothing of the move is left in the target.
    QCOMPARE(describe_tree(source, paths), before);
    QVERIFY(!QFileInfo::exists(target));
    // The whole volume is listed, not just the target, so that a partial copy left under another
    // name would be found as well.
    QVERIFY(list_tree(mount_point).isEmpty());
    // Undone is for a folder, where entries already copied had to be taken away again. A single
    // file that does not fit reports None, and its message is not checked for the sentence about
    // undoing.
    QCOMPARE(result.move_state(), folder ? FsResult::MoveState::Undone : FsResult::MoveState::None);
    if (folder)
        QCOMPARE(result.message().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Nothing was moved: %1 is as it was, and what had been copied to %2 was removed again.")
                     .arg(source, target));
}

void TestFsMove::move_refuses_a_folder_into_itself_data()
{
    QTest::addColumn<QString>("mount"); // what is mounted at a/mnt
    QTest::addColumn<QString>("link");  // where work/link leads, if anywhere
    QTest::addColumn<QString>("target");
    // The rows differ in what gives the nesting away. A rename refuses the plain sub-folder by
    // itself, but reports a mount as another volume, even a bind mount of the same file system.
    // With a link, the path does not begin with the source: in the last row work/link/a is really
    // work/a/mnt/a.
    QTest::newRow("into its sub-folder") << "" << "" << "a/sub/a";
    QTest::newRow("into a volume mounted inside it") << "tmpfs" << "" << "a/mnt/a";
    QTest::newRow("into a bind mount inside it") << "bind" << "" << "a/mnt/a";
    QTest::newRow("through a link to its sub-folder") << "" << "a/sub" << "link/a";
    QTest::newRow("through a link to a volume inside it") << "tmpfs" << "a/mnt" << "link/a";
}

// Across a mount the rename fails, the copy works, and the removal of the
// source that follows would take the copy, and the mounted files, with it.
void TestFsMove::move_refuses_a_folder_into_itself()
{
    QFETCH(QString, mount);
    QFETCH(QString, link);
    QFETCH(QString, target);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("intoitself"));
    const QString source = work + QStringLiteral("/a");
    const QString mount_point = source + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(mount_point));
    QVERIFY(write_file(source + QStringLiteral("/data.txt"), "x"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/outside")));
    // Rows with an empty mount column leave this unset, and the later checks on the mounted file
    // run only if it is set. The mount lives as long as this variable, so it has to stay in the
    // scope of the whole test.
    std::optional<TestMount> mounted;
    if (mount == QLatin1String("tmpfs"))
        mounted.emplace(TestMount::tmpfs(mount_point, "1m"));
    else if (mount == QLatin1String("bind"))
        mounted.emplace(TestMount::bind(work + QStringLiteral("/outside"), mount_point));
    if (mounted) {
        SKIP_UNLESS_MOUNTED(*mounted);
        // The file is written after mounting, so it is on the mounted volume. Written earlier it
        // would be hidden under the mount, and the check at the end would not look at what the
        // mount holds.
        QVERIFY(write_file(mount_point + QStringLiteral("/usbfile"), "y"));
    }
    if (!link.isEmpty())
        QVERIFY(::symlink(native(work + QLatin1Char('/') + link).constData(),
                          native(work + QStringLiteral("/link")).constData()) == 0);
    // Taken after the mount and its file are in place, so the later comparison covers the mounted
    // content as well as the folder's own.
    const QStringList before = list_tree(source);

    const FsResult result = move_item(source, work + QLatin1Char('/') + target);
    // The message names the source as it was passed in, also in the rows where the target goes
    // through a link.
    QCOMPARE(result.message(), source + QStringLiteral(": cannot move a folder into itself"));
    QCOMPARE(result.failures().first().problem, FsResult::Problem::IntoItself);
    // An equal listing shows both that nothing was removed and that no copy was begun inside the
    // source, where the target lies.
    QCOMPARE(list_tree(source), before);
    QCOMPARE(read_file(source + QStringLiteral("/data.txt")), QByteArray("x"));
    if (mounted)
        QCOMPARE(read_file(mount_point + QStringLiteral("/usbfile")), QByteArray("y"));
}

void TestFsMove::move_leaves_what_arrived_or_changed_data()
{
    QTest::addColumn<bool>("change_copied");
    QTest::newRow("file arrives during the copy") << false;
    QTest::newRow("copied file changes during the copy") << true;
}

// Only what was copied goes from the source: a file that arrives meanwhile, or
// one written to after it was read, would be lost.
void TestFsMove::move_leaves_what_arrived_or_changed()
{
    QFETCH(bool, change_copied);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("arrive"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "8m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString source = work + QStringLiteral("/item");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    const QStringList names{"a.txt", "b.txt", "sub/c.txt", "sub/d.txt"};
    for (const QString &name : names)
        QVERIFY(write_file(source + QLatin1Char('/') + name, name.toUtf8()));

    // Also serves as the mark that the change was made: once it is set the callback does nothing
    // more, however often it is called while the count stays at one.
    QString left; // the path that must stay
    // The callback runs in the middle of move_item, and takes progress by reference because it
    // asks the same object how far the copy has come.
    FsProgress progress([&] {
        // With one entry done, a file has been read and the move is still in its copying phase,
        // before the source is removed. That is the moment at which a change could be lost.
        if (!left.isEmpty() || progress.entries_done() != 1)
            return;
        if (change_copied) {
            // Whichever file was copied first is taken, since the order in which a folder is read
            // is not fixed. The checks below work out the name from left instead of expecting a
            // certain file.
            left = progress.current_entry();
            QFile f(left);
            if (f.open(QIODevice::Append))
                f.write(" and more");
        } else {
            left = source + QStringLiteral("/new.txt");
            write_file(left, "new");
        }
    });
    const QString target = mount_point + QStringLiteral("/item");
    const FsResult result = move_item(source, target, &progress);
    // Without this a callback that never acted would leave the path empty, and the checks below
    // would compare against nothing useful.
    QVERIFY(!left.isEmpty());
    // Cuts off the source path and the slash after it: work/item/sub/c.txt becomes "sub/c.txt",
    // the form in which list_tree gives its entries.
    const QString name = left.mid(source.size() + 1);
    QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
    // One failure only: the folders that stay because the file is in them are a consequence and
    // are not reported on their own.
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, left);
    QCOMPARE(result.failures().first().problem, FsResult::Problem::ChangedDuringMove);
    QCOMPARE(result.message(),
             QStringLiteral("The item now exists in both places: it was copied whole to %1, but %2 could not be "
                            "removed whole.\n%3: appeared or changed while it was being moved; it was left in place")
                 .arg(target, source, left));
    // The source keeps that one file (and the folders it is in), the target has what was copied.
    QStringList kept{name};
    // The sub-folder stays only if the remaining file is inside it. If a.txt was changed, or
    // new.txt arrived at the top, sub must have been removed with its files.
    if (name.startsWith(QLatin1String("sub/")))
        kept << QStringLiteral("sub");
    kept.sort();
    QCOMPARE(list_tree(source), kept);
    QCOMPARE(read_file(left), change_copied ? (name + QStringLiteral(" and more")).toUtf8() : QByteArray("new"));
    // The target holds the text as it was read, without the appended words. The longer version
    // exists only in the source, which is why that file may not be removed.
    for (const QString &copied : names)
        QCOMPARE(read_file(target + QLatin1Char('/') + copied), copied.toUtf8());
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/new.txt")));
}

void TestFsMove::move_keeps_content_where_permissions_are_refused()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("refusedmove"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "8m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString source = work + QStringLiteral("/item");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(write_file(source + QStringLiteral("/a.txt"), "alpha"));
    QVERIFY(write_file(source + QStringLiteral("/sub/b.txt"), "beta"));

    const QString target = mount_point + QStringLiteral("/item");
    // Declared outside the block so that the result outlives the refusal, which is confined to the
    // move itself.
    FsResult result;
    {
        const RefusedMetadata refused(true, false);
        result = move_item(source, target);
    }
    // The content is whole, so the move is done; the permissions are reported.
    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(read_file(target + QStringLiteral("/a.txt")), QByteArray("alpha"));
    QCOMPARE(read_file(target + QStringLiteral("/sub/b.txt")), QByteArray("beta"));
    // None is also the state of a move that went through: the reported failures are about
    // permissions alone and do not leave the item in two places.
    QCOMPARE(result.move_state(), FsResult::MoveState::None);
    // One for each entry copied: the item folder, a.txt, sub and sub/b.txt.
    QCOMPARE(result.failures().size(), 4);
    for (const FsResult::Failure &f : result.failures())
        QCOMPARE(f.problem, FsResult::Problem::PermissionsNotKept);
    // The line is looked for among the lines of the message, so the test does not depend on the
    // order in which the four entries are reported.
    QVERIFY(result.message().split(QLatin1Char('\n')).contains(
        target + QStringLiteral("/a.txt: copied, but its permissions could not be kept")));
}

void TestFsMove::move_that_cannot_remove_its_source_says_so_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("error");
    // The system gives different errors for the two cases: EACCES when the folder may not be
    // written to, EPERM when the sticky bit forbids removing another user's file. The message must
    // carry the one that really occurred.
    QTest::newRow("read-only sub-folder") << false << EACCES;
    QTest::newRow("sticky sub-folder of another user") << true << EPERM;
}

void TestFsMove::move_that_cannot_remove_its_source_says_so()
{
    QFETCH(bool, sticky);
    QFETCH(int, error);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("bothplaces"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "8m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString source = work + QStringLiteral("/item");
    const QString locked = source + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(locked));
    QVERIFY(write_file(source + QStringLiteral("/a.txt"), "alpha"));
    QVERIFY(write_file(locked + QStringLiteral("/f.txt"), "kept"));
    if (sticky) {
        if (::geteuid() != 0)
            QSKIP("a folder of another user needs root to make");
        // In a sticky folder a file may be removed by its own owner and by the owner of the
        // folder, so both have to belong to someone else. With mode 01777 everyone may write
        // there, which leaves the sticky bit as the only obstacle.
        QVERIFY(::chown(native(locked).constData(), 1234, 1234) == 0);
        QVERIFY(::chown(native(locked + QStringLiteral("/f.txt")).constData(), 1234, 1234) == 0);
        QVERIFY(::chmod(native(locked).constData(), 01777) == 0);
    } else {
        // Taking a name out of a folder needs write permission on the folder, not on the file.
        // With 0555 the file can still be read, so the copy succeeds and only the removal fails.
        QVERIFY(::chmod(native(locked).constData(), 0555) == 0);
    }

    const QString target = mount_point + QStringLiteral("/item");
    FsResult result;
    {
        // Root is not bound by file modes and would remove the files regardless. The setup above
        // comes first because the chown needs root, and only the move runs inside this block.
        const WithoutDacOverride as_user;
        if (!as_user.active())
            QSKIP("cannot give up the privilege to ignore file modes");
        result = move_item(source, target);
    }
    QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
    // Only the file that could not be removed is named. The locked folder and the item folder stay
    // because of it and get no lines of their own.
    QCOMPARE(result.message(),
             QStringLiteral("The item now exists in both places: it was copied whole to %1, but %2 could not be "
                            "removed whole.\n%3/f.txt: %4")
                 .arg(target, source, locked, error_text(error)));
    QCOMPARE(read_file(target + QStringLiteral("/a.txt")), QByteArray("alpha"));
    QCOMPARE(read_file(target + QStringLiteral("/locked/f.txt")), QByteArray("kept"));
    // The removal went on where it could: a.txt is gone from the source, and just the locked
    // folder with its file remains.
    QCOMPARE(list_tree(source), (QStringList{"locked", "locked/f.txt"}));
}

// Two names of one 2 MB file fit a 3 MB volume only as two names of one file.
void TestFsMove::move_keeps_hard_links()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("hardlinks"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "3m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString source = work + QStringLiteral("/item");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    const QByteArray content(2 * 1024 * 1024, 'h');
    QVERIFY(write_file(source + QStringLiteral("/big.bin"), content));
    // A second name for the same inode, placed in another folder, so the move has to recognise the
    // pair across folders.
    QVERIFY(::link(native(source + QStringLiteral("/big.bin")).constData(),
                   native(source + QStringLiteral("/sub/again.bin")).constData()) == 0);

    const QString target = mount_point + QStringLiteral("/item");
    const FsResult result = move_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(source));
    struct stat first, second;
    QVERIFY(::stat(native(target + QStringLiteral("/big.bin")).constData(), &first) == 0);
    QVERIFY(::stat(native(target + QStringLiteral("/sub/again.bin")).constData(), &second) == 0);
    QCOMPARE(second.st_ino, first.st_ino);
    // A count of two means that these are the only names: no further link was left behind by the
    // copy.
    QCOMPARE(first.st_nlink, nlink_t(2));
    QVERIFY(read_file(target + QStringLiteral("/sub/again.bin")) == content);
}

void TestFsMove::removal_leaves_volumes_mounted_inside_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("mount");
    QTest::newRow("move, another volume inside") << "move" << "tmpfs";
    QTest::newRow("move, a bind mount inside") << "move" << "bind";
    QTest::newRow("removal, another volume inside") << "remove" << "tmpfs";
    QTest::newRow("removal, a bind mount inside") << "remove" << "bind";
}

// A USB stick mounted in a folder, or another folder bound there (the same file
// system, so the device alone does not tell): removing the folder must not
// empty what is mounted in it.
void TestFsMove::removal_leaves_volumes_mounted_inside()
{
    QFETCH(QString, operation);
    QFETCH(QString, mount);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("mountinside"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    // The moves need a target on another volume, or a plain rename of the folder could carry the
    // item over. The removal rows mount it too, though they do not use it.
    const TestMount other_volume = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(other_volume);
    const QString source = work + QStringLiteral("/item");
    const QString mount_point = source + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    QVERIFY(write_file(source + QStringLiteral("/a.txt"), "alpha"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/photos")));
    const TestMount inside = mount == QLatin1String("tmpfs")
                                 ? TestMount::tmpfs(mount_point, "1m")
                                 : TestMount::bind(work + QStringLiteral("/photos"), mount_point);
    SKIP_UNLESS_MOUNTED(inside);
    // Written through the mount, so in the bind rows the file really lies in work/photos, and
    // emptying the mount point would empty that folder.
    QVERIFY(write_file(mount_point + QStringLiteral("/usbfile"), "y"));

    const QString target = other + QStringLiteral("/item");
    const FsResult result = operation == QLatin1String("move") ? move_item(source, target) : remove_tree(source);
    // Only the mount point is reported. The item folder has to stay as well, since it contains the
    // mount, but gets no failure of its own.
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, mount_point);
    QCOMPARE(result.failures().first().problem, FsResult::Problem::MountPoint);
    // Only the end is compared, as a move may put its sentence about both places before this line.
    QVERIFY(result.message().endsWith(mount_point + QStringLiteral(": another volume is mounted here; it was left in place")));
    QCOMPARE(read_file(mount_point + QStringLiteral("/usbfile")), QByteArray("y"));
    // The mount does not stop the rest of the removal: what lies beside it goes.
    QVERIFY(!QFileInfo::exists(source + QStringLiteral("/a.txt")));
    if (operation == QLatin1String("move")) {
        QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
        // The copy does go into the mounted volume, unlike the removal, so the target is complete
        // and the mounted file exists twice.
        QCOMPARE(read_file(target + QStringLiteral("/mnt/usbfile")), QByteArray("y"));
        QCOMPARE(read_file(target + QStringLiteral("/a.txt")), QByteArray("alpha"));
    }
}

// What the pane's runner does with a drop of several items on another volume:
// each item has its own result, a cancel undoes only the item in progress.
void TestFsMove::batch_moves_each_item_and_stops_when_cancelled()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("batch"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "64m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString from = work + QStringLiteral("/from");
    QVERIFY(QDir().mkpath(from + QStringLiteral("/two")));
    QVERIFY(write_file(from + QStringLiteral("/one.txt"), "one"));
    QVERIFY(write_file(from + QStringLiteral("/taken.txt"), "mine"));
    QVERIFY(write_file(mount_point + QStringLiteral("/taken.txt"), "theirs"));
    QVERIFY(write_file(from + QStringLiteral("/two/small.txt"), "small"));
    // The volume has 64 MB, so the 20 MB file would fit: what ends this item is the cancel and not
    // a lack of space.
    QVERIFY(write_file(from + QStringLiteral("/two/big.bin"), QByteArray(20 * 1024 * 1024, 'B')));
    QVERIFY(write_file(from + QStringLiteral("/three.txt"), "three"));
    const QStringList two_before = list_tree(from + QStringLiteral("/two"));

    // The cancel comes while the third item is being copied, after one.txt and taken.txt have been
    // dealt with and before three.txt has its turn. The batch holds a pointer to progress, so
    // progress is declared first and outlives it.
    FsProgress progress([&] {
        if (progress.current_entry().endsWith(QLatin1String("/big.bin")))
            progress.cancel();
    });
    MoveBatch batch(&progress);
    for (const QString &name : QStringList{"one.txt", "taken.txt", "two", "three.txt"})
        batch.move(from + QLatin1Char('/') + name, mount_point + QLatin1Char('/') + name);
    // The results come in the order of the calls, one for each item, including those refused or
    // cancelled. The indexes below rely on this.
    const QList<FsResult> results = batch.finish();
    QCOMPARE(results.size(), 4);

    QVERIFY2(results[0].ok(), qPrintable(results[0].message()));
    // The later cancel does not reach back to an item that was already copied: its source is
    // removed as in an undisturbed batch.
    QVERIFY(!QFileInfo::exists(from + QStringLiteral("/one.txt")));
    QCOMPARE(read_file(mount_point + QStringLiteral("/one.txt")), QByteArray("one"));

    // move() takes the target as given and does not look for a free name, so a name already in use
    // is an error and both files stay as they were.
    QCOMPARE(results[1].message(), mount_point + QStringLiteral("/taken.txt: ") + error_text(EEXIST));
    QCOMPARE(read_file(from + QStringLiteral("/taken.txt")), QByteArray("mine"));
    QCOMPARE(read_file(mount_point + QStringLiteral("/taken.txt")), QByteArray("theirs"));

    QVERIFY(results[2].cancelled());
    QVERIFY2(results[2].move_state() == FsResult::MoveState::Undone, qPrintable(results[2].message()));
    QCOMPARE(results[2].message(), QStringLiteral("Cancelled.\nNothing was moved: %1/two is as it was, and what had "
                                                  "been copied to %2/two was removed again.")
                                       .arg(from, mount_point));
    QVERIFY(!QFileInfo::exists(mount_point + QStringLiteral("/two")));
    QCOMPARE(list_tree(from + QStringLiteral("/two")), two_before);

    // Cancelled with no failures is how an item looks that was never begun, in contrast to the one
    // before it, which had to be undone.
    QVERIFY(results[3].cancelled());
    QVERIFY(results[3].failures().isEmpty());
    QCOMPARE(read_file(from + QStringLiteral("/three.txt")), QByteArray("three"));
    QVERIFY(!QFileInfo::exists(mount_point + QStringLiteral("/three.txt")));
}

// The generated moc code is included after the macro because the class is defined in this source
// file, and moc's code needs to see its definition.
VANTREL_TEST_GUILESS_MAIN(TestFsMove)
#include "tst_fs_move.moc"
