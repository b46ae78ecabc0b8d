#include "fs/fileops.h"
#include "fs/fsprogress.h"
#include "fs/movebatch.h"
#include "fs/treeremover.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What a move across volumes takes from its source, and what an undone move
// takes from its target: only the very entries it copied or made. Not another
// entry that got the same inode number, not one edited with its times put back,
// not a file saved over in the moment between the check and the removal, and
// also where the target lies deeper than the system's path limit.

namespace {

ino_t inode_of(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Removes the entry at `path` (a link, a file or an empty folder) and writes a
// file in its folder, which the volume may give the freed inode number.
bool replace_by_new_file(const QString &path, const QString &new_file)
{
    const bool gone = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink() ? ::rmdir(native(path).constData()) == 0
                                                                               : ::unlink(native(path).constData()) == 0;
    return gone && write_file(new_file, "written later");
}

// A chain of folders below `top` whose path passes PATH_MAX; returns its path.
QString make_deep_folder(const QString &top)
{
    const QByteArray name(200, 'd');
    QString path = top;
    int dir = ::open(native(top).constData(), O_RDONLY | O_DIRECTORY);
    while (dir >= 0 && path.size() < PATH_MAX + 300) {
        if (::mkdirat(dir, name.constData(), 0755) != 0)
            break;
        const int next = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(dir);
        dir = next;
        path += QLatin1Char('/') + QString::fromLatin1(name);
    }
    if (dir < 0)
        return QString();
    ::close(dir);
    return path;
}

// The names in the deep folder, read relative to it.
QStringList names_in_deep_folder(const QString &top, int levels)
{
    const QByteArray name(200, 'd');
    int dir = ::open(native(top).constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && dir >= 0; ++i) {
        const int next = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(dir);
        dir = next;
    }
    if (dir < 0)
        return {QStringLiteral("<unreachable>")};
    QStringList names;
    QDir d(QStringLiteral("/proc/self/fd/%1").arg(dir));
    names = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    ::close(dir);
    return names;
}

} // namespace

class TestFsRemoval : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void reused_inode_number_is_not_taken_data();
    void reused_inode_number_is_not_taken();
    void edit_with_restored_times_stays();
    void file_saved_over_before_removal_stays();
    void failed_move_into_a_deep_target_is_undone();
    void move_into_a_sibling_that_starts_with_the_same_name();
};

void TestFsRemoval::cleanup()
{
    TreeRemover::checked_hook() = nullptr;
}

void TestFsRemoval::reused_inode_number_is_not_taken_data()
{
    QTest::addColumn<bool>("in_source"); // the source's entry after the copy, or the target's during it
    QTest::addColumn<QString>("kind");
    QTest::newRow("source link") << true << "link";
    QTest::newRow("source folder") << true << "folder";
    QTest::newRow("made link, move undone") << false << "link";
    QTest::newRow("made file, move undone") << false << "file";
}

// ext4 hands a freed inode number to the next new file: a file written where a
// copied (or made) entry was deleted then has that entry's device and inode.
void TestFsRemoval::reused_inode_number_is_not_taken()
{
    QFETCH(bool, in_source);
    QFETCH(QString, kind);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("reused"));
    const QString ext = work + QStringLiteral("/ext");
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(ext));
    QVERIFY(QDir().mkpath(other));
    const TestMount image = TestMount::ext4_image(work + QStringLiteral("/ext4.img"), ext);
    SKIP_UNLESS_MOUNTED(image);
    const TestMount tmpfs = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(tmpfs);

    const QString source = (in_source ? ext : other) + QStringLiteral("/proj");
    const QString target = (in_source ? other : ext) + QStringLiteral("/proj");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(write_file(source + QStringLiteral("/keep.txt"), "keep"));
    if (kind == QLatin1String("link"))
        QVERIFY(::symlink("keep.txt", native(source + QStringLiteral("/entry")).constData()) == 0);
    else if (kind == QLatin1String("file"))
        QVERIFY(write_file(source + QStringLiteral("/entry"), "entry"));
    else
        QVERIFY(QDir().mkpath(source + QStringLiteral("/entry")));

    // The side whose entry is replaced: the source once copied, or the target as soon as the entry is made there.
    const QString side = in_source ? source : target;
    const QString new_file = side + QStringLiteral("/new.txt");
    bool reused = false;
    auto replace = [&] {
        const ino_t before = inode_of(side + QStringLiteral("/entry"));
        QVERIFY(replace_by_new_file(side + QStringLiteral("/entry"), new_file));
        reused = inode_of(new_file) == before;
    };
    bool replaced = false;
    qint64 finished = 0;
    FsProgress progress([&] {
        // Once the entry is finished, not while a file's content is written.
        if (progress.entries_done() == finished)
            return;
        finished = progress.entries_done();
        if (in_source || replaced || inode_of(side + QStringLiteral("/entry")) == 0
            || !progress.current_entry().endsWith(QLatin1String("/entry")))
            return;
        replaced = true;
        replace();
        progress.cancel();
    });
    MoveBatch batch(&progress);
    batch.move(source, target);
    if (in_source)
        replace();
    const FsResult result = batch.finish().constFirst();
    if (!reused)
        QSKIP("the volume did not hand the freed inode number to the new file");

    QCOMPARE(read_file(new_file), QByteArray("written later"));
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, new_file);
    QCOMPARE(result.failures().first().problem, FsResult::Problem::ChangedDuringMove);
    if (in_source) {
        QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
        QCOMPARE(list_tree(source), QStringList{QStringLiteral("new.txt")});
        QCOMPARE(read_file(target + QStringLiteral("/keep.txt")), QByteArray("keep"));
    } else {
        QVERIFY(result.cancelled());
        QCOMPARE(result.move_state(), FsResult::MoveState::PartlyUndone);
        QCOMPARE(list_tree(target), QStringList{QStringLiteral("new.txt")});
        QCOMPARE(read_file(source + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }
}

// A tag editor rewrites a few bytes in place and puts the modification time back.
void TestFsRemoval::edit_with_restored_times_stays()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("edited"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const TestMount tmpfs = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(tmpfs);
    const QString source = work + QStringLiteral("/album");
    const QString song = source + QStringLiteral("/song.mp3");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(write_file(song, "ID3 title: old title, and the music"));
    QVERIFY(write_file(source + QStringLiteral("/cover.jpg"), "cover"));
    QVERIFY(set_times(song, 1200000000));
    struct stat before;
    QVERIFY(::stat(native(song).constData(), &before) == 0);

    const QString target = other + QStringLiteral("/album");
    MoveBatch batch;
    QVERIFY(batch.move(source, target).ok());
    {
        const int fd = ::open(native(song).constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::pwrite(fd, "new title!!!", 12, 11), ssize_t(12));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QVERIFY(::futimens(fd, times) == 0);
        QVERIFY(::close(fd) == 0);
    }
    struct stat after;
    QVERIFY(::stat(native(song).constData(), &after) == 0);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const FsResult result = batch.finish().constFirst();

    QCOMPARE(read_file(song), QByteArray("ID3 title: new title!!!nd the music"));
    QCOMPARE(list_tree(source), QStringList{QStringLiteral("song.mp3")});
    QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
    QCOMPARE(result.message(),
             QStringLiteral("The item now exists in both places: it was copied whole to %1, but %2 could not be "
                            "removed whole.\n%3: appeared or changed while it was being moved; it was left in place")
                 .arg(target, source, song));
}

// An editor saves by writing a new file and renaming it over the old one, just
// after the removal checked the old one.
void TestFsRemoval::file_saved_over_before_removal_stays()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("savedover"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const TestMount tmpfs = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(tmpfs);
    const QString source = work + QStringLiteral("/notes");
    const QString doc = source + QStringLiteral("/doc.txt");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(write_file(doc, "first draft"));
    QVERIFY(write_file(source + QStringLiteral("/other.txt"), "other"));

    const QString target = other + QStringLiteral("/notes");
    MoveBatch batch;
    QVERIFY(batch.move(source, target).ok());
    bool saved = false;
    TreeRemover::checked_hook() = [&](const QString &path) {
        if (saved || path != doc)
            return;
        saved = true;
        QVERIFY(write_file(source + QStringLiteral("/.doc.txt.swp"), "second draft"));
        QVERIFY(::rename(native(source + QStringLiteral("/.doc.txt.swp")).constData(), native(doc).constData()) == 0);
    };
    const FsResult result = batch.finish().constFirst();
    TreeRemover::checked_hook() = nullptr;

    QVERIFY(saved);
    QCOMPARE(read_file(doc), QByteArray("second draft"));
    QCOMPARE(list_tree(source), QStringList{QStringLiteral("doc.txt")});
    QCOMPARE(read_file(target + QStringLiteral("/doc.txt")), QByteArray("first draft"));
    QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, doc);
    QCOMPARE(result.failures().first().problem, FsResult::Problem::ChangedDuringMove);
}

// The partial copy of a move that fails is taken away again however deep it lies.
void TestFsRemoval::failed_move_into_a_deep_target_is_undone()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("deepmove"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const TestMount tmpfs = TestMount::tmpfs(other, "1m");
    SKIP_UNLESS_MOUNTED(tmpfs);
    const QString deep = make_deep_folder(other);
    QVERIFY(deep.size() > PATH_MAX);
    const int levels = int(deep.count(QLatin1Char('/')) - other.count(QLatin1Char('/')));
    const QString source = work + QStringLiteral("/item");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    for (const char *name : {"a.bin", "sub/b.bin", "sub/c.bin"})
        QVERIFY(write_file(source + QLatin1Char('/') + QLatin1String(name), QByteArray(600 * 1024, 'x')));
    const QStringList before = list_tree(source);

    const QString target = deep + QStringLiteral("/item");
    const FsResult result = move_item(source, target);
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(error_text(ENOSPC)), qPrintable(result.message()));
    QCOMPARE(result.move_state(), FsResult::MoveState::Undone);
    QCOMPARE(names_in_deep_folder(other, levels), QStringList());
    QCOMPARE(list_tree(source), before);
}

// "Photos 2020" starts with "Photos" but does not lie inside it.
void TestFsRemoval::move_into_a_sibling_that_starts_with_the_same_name()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("siblings"));
    const QString photos = work + QStringLiteral("/Photos");
    QVERIFY(QDir().mkpath(photos));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/Photos 2020")));
    QVERIFY(write_file(photos + QStringLiteral("/beach.jpg"), "beach"));

    const QString target = work + QStringLiteral("/Photos 2020/Photos");
    const FsResult result = move_item(photos, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(photos));
    QCOMPARE(read_file(target + QStringLiteral("/beach.jpg")), QByteArray("beach"));
}

VANTREL_TEST_GUILESS_MAIN(TestFsRemoval)
#include "tst_fs_removal.moc"
