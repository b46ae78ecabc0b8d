// Copies and moves that never finish: killed mid-file, or their name taken
// just before they end. Whatever happens, no real name holds a partial item.
#include "fs/fileops.h"
#include "fs/fsprogress.h"
#include "fs/treecopier.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "support/withoutdacoverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 mib = 1024 * 1024;

// Every run of 4096 bytes holds one value, and the next run holds the next: pattern(mib, 'a') has
// 'a' at byte 4095 and 'b' at byte 4096. The cycle of 251 runs is 1028096 bytes, a little less
// than 1 MiB, so data shifted by a whole MiB does not compare equal. A lost, repeated or misplaced
// block therefore shows up in the comparison.
QByteArray pattern(qint64 size, char seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(seed + (i / 4096) % 251);
    return data;
}

// Hidden is needed because part names start with a dot, and System because QDir otherwise leaves
// out broken links. Sorting by name puts the dot first, which callers rely on when they compare
// whole lists. A folder that does not exist also gives an empty list.
QStringList entries_of(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs `operation` in a child that stops for good once `pause_after` bytes have
// arrived; the child is then killed as a crash or a forced quit would end it.
// False when it never got that far.
bool kill_midway(const std::function<void(FsProgress &)> &operation, qint64 pause_after)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    // The child works on its own copy of memory, so only the pipe and the files on disk carry
    // anything back to the parent.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(ready[0]);
        // The callback needs the object it is being passed to, so it goes through a pointer set
        // after construction; until then it sees null and does nothing.
        FsProgress *seen = nullptr;
        FsProgress progress([&seen, &ready, pause_after] {
            if (seen && seen->bytes_done() >= pause_after) {
                // One byte tells the parent that the threshold is reached. The callback then never
                // returns, which freezes the operation at this point; the loop is there because
                // pause() returns after a handled signal.
                const char byte = 1;
                (void)!::write(ready[1], &byte, 1);
                for (;;)
                    ::pause();
            }
        });
        seen = &progress;
        // If the operation returns, the child leaves through _exit, without running the test
        // program's exit handlers. That closes the last write end of the pipe, and the parent sees
        // the end of the stream instead of a byte.
        operation(progress);
        ::_exit(3); // finished before the pause: the test cannot show anything
    }
    ::close(ready[1]);
    // The parent has closed its own write end by now; with it open, a child that ended early would
    // go unnoticed until the 60 second timeout.
    struct pollfd wait_for{ready[0], POLLIN, 0};
    char byte = 0;
    // A hangup also makes poll() return 1, so the read decides: one byte means paused, zero means
    // that the child has gone.
    const bool paused = ::poll(&wait_for, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    // Waiting reaps the child and makes sure that it is dead before the caller looks at the
    // folders, so nothing is still writing there.
    int status = 0;
    ::waitpid(child, &status, 0);
    return paused && WIFSIGNALED(status);
}

} // namespace

// Each test is a pair of slots: Qt Test calls the one ending in _data for the rows, then runs its
// partner once for each row. The tests build their own folders, as there is no shared init() or
// cleanup().
class TestFsInterrupted : public QObject
{
    Q_OBJECT

private slots:
    void killed_midway_leaves_no_partial_item_data();
    void killed_midway_leaves_no_partial_item();
    void finished_copy_never_takes_a_name_taken_meanwhile_data();
    void finished_copy_never_takes_a_name_taken_meanwhile();
    void cancelled_copy_of_read_only_folders_leaves_nothing_data();
    void cancelled_copy_of_read_only_folders_leaves_nothing();
    void longest_names_are_copied_data();
    void longest_names_are_copied();
};

void TestFsInterrupted::killed_midway_leaves_no_partial_item_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("file copy") << QStringLiteral("copy") << QStringLiteral("big.iso");
    QTest::newRow("folder copy") << QStringLiteral("copy") << QStringLiteral("album");
    QTest::newRow("move across volumes") << QStringLiteral("move") << QStringLiteral("big.iso");
    QTest::newRow("folder move across volumes") << QStringLiteral("move") << QStringLiteral("album");
}

void TestFsInterrupted::killed_midway_leaves_no_partial_item()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("killed"));
    const QString from = work + QStringLiteral("/from");
    const QString to = work + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(from));
    QVERIFY(QDir().mkpath(to));
    // Declared outside the if, so that the mount object lives until the test returns and not just
    // to the end of that block.
    std::optional<TestMount> volume; // a move renames within one volume
    if (kind == QLatin1String("move")) {
        // Room for the leftover of the killed attempt beside a complete second one: at most 25 MiB
        // each for the album.
        volume.emplace(TestMount::tmpfs(to, "128m"));
        SKIP_UNLESS_MOUNTED(*volume);
    }

    const QString source = from + QLatin1Char('/') + name;
    // An empty key stands for the item itself, which lets the same loops check a single file and a
    // folder.
    QMap<QString, QByteArray> files; // relative to the item
    if (name == QLatin1String("album")) {
        for (int i = 0; i < 4; ++i)
            files.insert(QStringLiteral("track%1.flac").arg(i), pattern(6 * mib, char('a' + i)));
        files.insert(QStringLiteral("cover/front.png"), pattern(mib, 'z'));
        QVERIFY(QDir().mkpath(source + QStringLiteral("/cover")));
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            QVERIFY(write_file(source + QLatin1Char('/') + it.key(), it.value()));
    } else {
        files.insert(QString(), pattern(24 * mib, 'a'));
        QVERIFY(write_file(source, files.value(QString())));
    }
    const QString target = to + QLatin1Char('/') + name;
    const auto operation = [&](FsProgress *progress) {
        return kind == QLatin1String("move") ? move_item(source, target, progress) : copy_item(source, target, progress);
    };

    // 10 MiB lies well inside both items, 24 MiB for the file and 4 * 6 + 1 = 25 MiB for the
    // album. It is also more than one track and the cover together (7 MiB).
    QVERIFY(kill_midway([&](FsProgress &progress) { operation(&progress); }, 10 * mib));

    // Only the part name is there, hidden and recognisable; the source is whole.
    const QString part = QLatin1Char('.') + name + QStringLiteral(".vantrel-part");
    QCOMPARE(entries_of(to), QStringList{part});
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(read_file(source + (it.key().isEmpty() ? QString() : QLatin1Char('/') + it.key())) == it.value());

    // The next attempt ends whole beside the leftover, which it neither uses nor removes.
    const FsResult again = operation(nullptr);
    QVERIFY2(again.ok(), qPrintable(again.message()));
    QCOMPARE(entries_of(to), (QStringList{part, name}));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(read_file(target + (it.key().isEmpty() ? QString() : QLatin1Char('/') + it.key())) == it.value());
}

void TestFsInterrupted::finished_copy_never_takes_a_name_taken_meanwhile_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("taken_by_folder");
    QTest::newRow("file over a file") << false << false;
    // rename() on POSIX systems silently replaces an empty folder with a folder, just as it
    // replaces a file with a file, so both rows need a rename that refuses an existing name.
    QTest::newRow("folder over an empty folder") << true << true;
}

void TestFsInterrupted::finished_copy_never_takes_a_name_taken_meanwhile()
{
    QFETCH(bool, folder);
    QFETCH(bool, taken_by_folder);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("taken"));
    const QString source = work + QStringLiteral("/source");
    const QString target = work + QStringLiteral("/target");
    if (folder) {
        QVERIFY(QDir().mkpath(source));
        QVERIFY(write_file(source + QStringLiteral("/inside.txt"), "ours"));
    } else {
        QVERIFY(write_file(source, "ours"));
    }
    // The hook creates the rival item at the name it is given, after the copying and before the
    // rename, so a check made at the start of the copy cannot notice it.
    TreeCopier::before_final_rename() = [&](const QString &name) {
        if (taken_by_folder)
            QDir().mkdir(name);
        else
            write_file(name, "theirs");
    };
    FsProgress progress;
    const FsResult result = copy_item(source, target, &progress);
    // The hook outlives this function but refers to its locals, so it is cleared before the first
    // check, as a failing check returns at once.
    TreeCopier::before_final_rename() = nullptr;

    QVERIFY(!result.ok());
    QCOMPARE(result.failures().constFirst().path, target);
    // An empty list shows that inside.txt was not merged into the rival folder. That the folder
    // still exists follows from the last check, which expects "target" in the work folder.
    if (taken_by_folder)
        QCOMPARE(entries_of(target), QStringList());
    else
        QCOMPARE(read_file(target), QByteArray("theirs"));
    // What the copy made under its part name went again.
    QCOMPARE(entries_of(work), (QStringList{QStringLiteral("source"), QStringLiteral("target")}));
}

void TestFsInterrupted::cancelled_copy_of_read_only_folders_leaves_nothing_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("copy") << false;
    QTest::newRow("move across volumes") << true;
}

// Folders finished before the cancel have the source's read-only mode already;
// what the copy made goes all the same, also for a user the modes bind.
void TestFsInterrupted::cancelled_copy_of_read_only_folders_leaves_nothing()
{
    QFETCH(bool, move);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("readonly"));
    const QString source = work + QStringLiteral("/from/docs");
    const QString to = work + QStringLiteral("/to");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/a")));
    QVERIFY(QDir().mkpath(source + QStringLiteral("/b")));
    QVERIFY(QDir().mkpath(to));
    std::optional<TestMount> volume;
    if (move) {
        volume.emplace(TestMount::tmpfs(to, "64m"));
        SKIP_UNLESS_MOUNTED(*volume);
    }
    QVERIFY(write_file(source + QStringLiteral("/a/small.txt"), pattern(mib, 'a')));
    QVERIFY(write_file(source + QStringLiteral("/b/large.bin"), pattern(12 * mib, 'b')));
    // Done after the files are written, since mode 0555 stops an ordinary user from creating
    // entries. The empty string stands for the docs folder itself.
    for (const char *folder : {"/a", "/b", ""})
        QVERIFY(::chmod(native(source + QLatin1String(folder)).constData(), 0555) == 0);

    FsResult result;
    {
        // Lives only in this block, so the checks and the chmod calls below run after it is
        // destroyed.
        const WithoutDacOverride as_user;
        if (!as_user.active())
            QSKIP("the privilege to ignore file modes cannot be dropped here");
        FsProgress *seen = nullptr;
        FsProgress progress([&seen] {
            // small.txt has only 1 MiB, so 4 MiB cannot be reached without part of large.bin,
            // whichever folder is copied first. With 13 MiB in all, there is still plenty left to
            // copy.
            if (seen && seen->bytes_done() >= 4 * mib)
                seen->cancel();
        });
        seen = &progress;
        const QString target = to + QStringLiteral("/docs");
        result = move ? move_item(source, target, &progress) : copy_item(source, target, &progress);
    }
    QVERIFY(result.cancelled());
    // A cancel is not a failure, so any entry here is a real error, and its text is printed.
    QVERIFY2(result.failures().isEmpty(), qPrintable(result.message()));
    QCOMPARE(entries_of(to), QStringList());
    QVERIFY(read_file(source + QStringLiteral("/b/large.bin")) == pattern(12 * mib, 'b'));
    // Writable again, so that a user bound by the modes can delete the tree later.
    for (const char *folder : {"/a", "/b", ""})
        QVERIFY(::chmod(native(source + QLatin1String(folder)).constData(), 0755) == 0);
}

void TestFsInterrupted::longest_names_are_copied_data()
{
    QTest::addColumn<QString>("name");
    // 255 bytes is the usual limit for a name on Linux. A leading dot and ".vantrel-part" add 14
    // bytes, giving 269, so the usual part name cannot be used unshortened here.
    QTest::newRow("255 ASCII bytes") << QString(255, QLatin1Char('n'));
    // U+6587 takes three bytes in UTF-8, and 85 * 3 = 255. The limit counts bytes, so a length
    // check in characters would see only 85 and let a part name through that is too long.
    QTest::newRow("85 CJK characters, 255 bytes") << QString(85, QChar(0x6587));
    // This is the part name that a file called "x" would get, used here as the name of an ordinary
    // file.
    QTest::newRow("a part name of its own") << QStringLiteral(".x.vantrel-part");
}

void TestFsInterrupted::longest_names_are_copied()
{
    QFETCH(QString, name);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("long"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/a")));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/b")));
    const QString source = work + QStringLiteral("/a/") + name;
    QVERIFY(write_file(source, "content"));
    const QString target = work + QStringLiteral("/b/") + name;
    const FsResult result = copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(read_file(target), QByteArray("content"));
    // The exact list also shows that no part name is left beside the finished copy.
    QCOMPARE(entries_of(work + QStringLiteral("/b")), QStringList{name});
}

VANTREL_TEST_GUILESS_MAIN(TestFsInterrupted)
#include "tst_fs_interrupted.moc"
