/*
 * Each test calls rename_item in a real folder and compares three things: whether it succeeded,
 * the message it would show and what the folder then holds. Qt runs init before and cleanup after
 * each data row as well as each plain test, so every row starts from an empty work folder and
 * fills it itself. The tests for a read-only and a case-ignoring volume mount one inside that
 * folder and skip themselves where the system cannot do so.
 */
#include "fs/rename.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

// Renaming one item in its folder: refused names, taken names, the system's
// refusals, and names that differ only in case.
class TestFsRename : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void renames_or_says_why_data();
    void renames_or_says_why();
    void hard_links_differing_in_case_stay_apart();
    void read_only_volume_gives_the_system_text();
    void case_only_change_on_a_case_insensitive_folder();

private:
    QString path(const QString &name) const { return work + QLatin1Char('/') + name; }
    // Hidden and system entries are listed too, so a temporary name left behind by a rename fails
    // the comparison. The order is by character code, with capitals before small letters: "A.txt"
    // comes before "b.txt", and "A" before "a".
    QStringList entries() const
    {
        return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Set by init, so path() and entries() mean something only while a test function runs.
    QString work;
};

void TestFsRename::init()
{
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("rename"));
}

void TestFsRename::cleanup()
{
    QDir(work).removeRecursively();
}

void TestFsRename::renames_or_says_why_data()
{
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<QString>("message"); // empty: renamed
    // The whole folder in the order entries() returns it, not just the renamed item.
    QTest::addColumn<QStringList>("after");

    const QStringList untouched{"a.txt", "b.txt", "folder"};
    QTest::newRow("free name") << "c.txt" << QString() << QStringList{"b.txt", "c.txt", "folder"};
    // Keeping the name counts as success and changes nothing; the item must not be reported as
    // being in its own way.
    QTest::newRow("same name") << "a.txt" << QString() << untouched;
    QTest::newRow("other case, case-sensitive volume")
        << "A.txt" << QString() << QStringList{"A.txt", "b.txt", "folder"};
    QTest::newRow("taken by a file") << "b.txt" << "A file named 'b.txt' already exists." << untouched;
    QTest::newRow("taken by a folder") << "folder" << "A file named 'folder' already exists." << untouched;
    QTest::newRow("empty") << "" << "A name cannot be empty." << untouched;
    QTest::newRow("slash") << "x/y.txt" << "A name cannot contain '/'." << untouched;
    // The folder exists, yet the expected reason is the slash: the name itself is judged before
    // what it would lead to.
    QTest::newRow("into the folder") << "folder/" << "A name cannot contain '/'." << untouched;
    QTest::newRow("dot") << "." << "A name cannot be '.' or '..'." << untouched;
    QTest::newRow("dot dot") << ".." << "A name cannot be '.' or '..'." << untouched;
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                         << "A name cannot contain the character '\\x00'." << untouched;
    // File names on Linux hold at most 255 bytes, so 256 is one too many. The refusal comes from
    // the system, and the message ends in its text.
    const QString long_name = QString(256, QLatin1Char('n'));
    QTest::newRow("longer than the volume allows")
        << long_name
        << QStringLiteral("Could not rename 'a.txt' to '%1': %2").arg(long_name, error_text(ENAMETOOLONG))
        << untouched;
    // The bytes E2 80 AE are U+202E, which turns the direction of the text after it. Such a name
    // is accepted, and it sorts after "b.txt" because '.' has the lower code.
    QTest::newRow("name with a reversing character")
        << QString::fromUtf8("b\xE2\x80\xAE.txt") << QString()
        << QStringList{"b.txt", QString::fromUtf8("b\xE2\x80\xAE.txt"), "folder"};
}

void TestFsRename::renames_or_says_why()
{
    QFETCH(QString, new_name);
    QFETCH(QString, message);
    QFETCH(QStringList, after);
    QVERIFY(write_file(path(QStringLiteral("a.txt")), "a"));
    QVERIFY(write_file(path(QStringLiteral("b.txt")), "b"));
    QVERIFY(QDir(work).mkdir(QStringLiteral("folder")));

    const RenameResult result = rename_item(path(QStringLiteral("a.txt")), new_name);
    // An empty message in the row means success, so ok() and message() are held to agree.
    QCOMPARE(result.ok(), message.isEmpty());
    QCOMPARE(result.message(path(QStringLiteral("a.txt")), new_name), message);
    QCOMPARE(entries(), after);
    // Nothing was replaced or lost.
    QCOMPARE(read_file(path(QStringLiteral("b.txt"))), QByteArray("b"));
    // After a refusal the item must still have its content, not only its name.
    if (!message.isEmpty())
        QCOMPARE(read_file(path(QStringLiteral("a.txt"))), QByteArray("a"));
}

void TestFsRename::hard_links_differing_in_case_stay_apart()
{
    // Two names of one file, which only a volume that ignores case could take for one.
    QVERIFY(write_file(path(QStringLiteral("a")), "a"));
    const QString a = path(QStringLiteral("a"));
    // Both names now share one device and inode, so comparing those alone would take "A" for "a"
    // itself. The system's rename does nothing and reports success for two links to one file, so
    // "a" would stay while the caller was told it had gone.
    QVERIFY(::link(native(a).constData(), native(path(QStringLiteral("A"))).constData()) == 0);
    const RenameResult result = rename_item(a, QStringLiteral("A"));
    QCOMPARE(result.message(a, QStringLiteral("A")), QStringLiteral("A file named 'A' already exists."));
    QCOMPARE(entries(), (QStringList{"A", "a"}));
}

void TestFsRename::read_only_volume_gives_the_system_text()
{
    QVERIFY(QDir(work).mkdir(QStringLiteral("ro")));
    // Nothing can be created on this volume, so "x" does not exist. The error expected below is
    // still the read-only one, not that of a missing file.
    const TestMount mounted = TestMount::tmpfs(path(QStringLiteral("ro")), "1m", TestMount::Access::ReadOnly);
    SKIP_UNLESS_MOUNTED(mounted);
    const QString target = path(QStringLiteral("ro"));
    // The line break in the new name must show as a backslash and an n, so that the message stays
    // on one line.
    const RenameResult result = rename_item(target + QStringLiteral("/x"), QStringLiteral("y\nz"));
    QVERIFY(!result.ok());
    QCOMPARE(result.message(target + QStringLiteral("/x"), QStringLiteral("y\nz")),
             QStringLiteral("Could not rename 'x' to 'y\\nz': ") + error_text(EROFS));
}

void TestFsRename::case_only_change_on_a_case_insensitive_folder()
{
#ifdef __linux__
    QVERIFY(QDir(work).mkdir(QStringLiteral("ci")));
    // The mount option only makes folders that ignore case possible; each folder still has to be
    // switched over by its own flag.
    const TestMount mounted = TestMount::tmpfs(path(QStringLiteral("ci")), "1m,casefold");
    if (!mounted.mounted())
        QSKIP("this kernel mounts no tmpfs that ignores case (casefold); the case-insensitive path is not tested here");
    const QString folder = path(QStringLiteral("ci/names"));
    QVERIFY(QDir().mkdir(folder));
    {
        // The flag can be set only on an empty folder, so this comes before the first file is
        // written.
        const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        int flags = 0;
        // The present flags are read first and the new one is added to them, so the others are
        // kept. The second call runs only if the first one worked.
        const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= FS_CASEFOLD_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        ::close(fd);
        if (!set)
            QSKIP("the folder cannot be made to ignore case");
    }
    QVERIFY(write_file(folder + QStringLiteral("/Report.TXT"), "r"));
    // Proves that the lookup ignores case; without that the rename below would be an ordinary one
    // and test nothing.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/report.txt")));

    const QString old_path = folder + QStringLiteral("/Report.TXT");
    const RenameResult result = rename_item(old_path, QStringLiteral("report.txt"));
    QVERIFY2(result.ok(), qPrintable(result.message(old_path, QStringLiteral("report.txt"))));
    // The listing gives the name as it is stored, while a lookup would find the file under either
    // spelling.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"report.txt"});
    QCOMPARE(read_file(folder + QStringLiteral("/report.txt")), QByteArray("r"));
    // Another item of that name, in any case, is still taken.
    QVERIFY(write_file(folder + QStringLiteral("/other"), "o"));
    // Differs from the stored name only in case, but belongs to another file, so it must be
    // refused rather than replace "report.txt".
    const RenameResult taken = rename_item(folder + QStringLiteral("/other"), QStringLiteral("REPORT.txt"));
    QCOMPARE(taken.problem(), RenameResult::Problem::Exists);
    QCOMPARE(read_file(folder + QStringLiteral("/report.txt")), QByteArray("r"));
#else
    QSKIP("case-insensitive volumes are tested where the system makes them");
#endif
}

VANTREL_TEST_GUILESS_MAIN(TestFsRename)
#include "tst_fs_rename.moc"
