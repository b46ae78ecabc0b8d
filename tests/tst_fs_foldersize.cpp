// What a folder holds, as Properties and the Size column count it: hard links
// once, another volume not entered, unreadable folders making it "at least".
#include "fs/foldersize.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "support/withoutdacoverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestFsFolderSize : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void counts_the_tree_once();
    void unreadable_folder_makes_it_at_least();
    void stops_when_asked();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QString work;
};

void TestFsFolderSize::init()
{
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("size"));
    // tree/: a (10 bytes) and its hard link b, sub/c (100), sub/deep/d (1000), a
    // link to a (one byte of target), an empty folder.
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/sub/deep")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/empty")));
    QVERIFY(write_file(path("tree/a"), QByteArray(10, 'a')));
    QVERIFY(::link(QFile::encodeName(path("tree/a")).constData(), QFile::encodeName(path("tree/b")).constData()) == 0);
    QVERIFY(write_file(path("tree/sub/c"), QByteArray(100, 'c')));
    QVERIFY(write_file(path("tree/sub/deep/d"), QByteArray(1000, 'd')));
    QVERIFY(::symlink("a", QFile::encodeName(path("tree/link")).constData()) == 0);
}

void TestFsFolderSize::cleanup()
{
    ::chmod(QFile::encodeName(path("tree/locked")).constData(), 0755);
    QDir(work).removeRecursively();
}

void TestFsFolderSize::counts_the_tree_once()
{
    // A volume mounted inside, with a file of its own: a folder, never entered.
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/vol")));
    TestMount mount = TestMount::tmpfs(path("tree/vol"), "1m");
    SKIP_UNLESS_MOUNTED(mount);
    QVERIFY(write_file(path("tree/vol/big"), QByteArray(50000, 'v')));

    const std::atomic<bool> stop{false};
    const FolderSize size = count_folder(path("tree"), stop);
    // a (b is the same file), c, d and the link; sub, deep, empty and vol.
    QCOMPARE(size.files, qint64(4));
    QCOMPARE(size.folders, qint64(4));
    QCOMPARE(size.bytes, qint64(10 + 100 + 1000 + 1));
    QVERIFY(!size.at_least);

    // A link at the top is followed; below, the same counts.
    QVERIFY(::symlink("tree/sub", QFile::encodeName(path("to-sub")).constData()) == 0);
    const FolderSize below = count_folder(path("to-sub"), stop);
    QCOMPARE(below.files, qint64(2));
    QCOMPARE(below.folders, qint64(1));
    QCOMPARE(below.bytes, qint64(1100));
}

void TestFsFolderSize::unreadable_folder_makes_it_at_least()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/locked")));
    QVERIFY(write_file(path("tree/locked/hidden"), QByteArray(7, 'h')));
    QVERIFY(::chmod(QFile::encodeName(path("tree/locked")).constData(), 0) == 0);
    WithoutDacOverride as_user;
    if (!as_user.active())
        QSKIP("cannot drop the privilege to read any folder, so nothing is unreadable here");
    const int probe = ::open(QFile::encodeName(path("tree/locked")).constData(), O_RDONLY | O_DIRECTORY);
    if (probe >= 0) {
        ::close(probe);
        QSKIP("the locked folder stays readable without the privilege");
    }

    const std::atomic<bool> stop{false};
    const FolderSize size = count_folder(path("tree"), stop);
    QCOMPARE(size.files, qint64(4));
    QCOMPARE(size.folders, qint64(4)); // sub, deep, empty and the locked one
    QCOMPARE(size.bytes, qint64(1111));
    QVERIFY(size.at_least);
}

void TestFsFolderSize::stops_when_asked()
{
    for (int i = 0; i < 50; ++i)
        QVERIFY(QDir(work).mkpath(QStringLiteral("tree/many/%1").arg(i)));
    std::atomic<bool> stop{false};
    int reports = 0;
    // Set before it starts (a dialog closed at once): nothing counted, nothing told.
    const FolderSize whole = count_folder(path("tree"), stop);
    stop = true;
    const FolderSize none = count_folder(path("tree"), stop, [&](const FolderSize &) { ++reports; });
    QCOMPARE(none.files, qint64(0));
    QCOMPARE(none.folders, qint64(0));
    QCOMPARE(reports, 0);
    QCOMPARE(whole.folders, qint64(3 + 1 + 50));
}

VANTREL_TEST_GUILESS_MAIN(TestFsFolderSize)

#include "tst_fs_foldersize.moc"
