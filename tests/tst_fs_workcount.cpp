#include "fs/workcount.h"
#include "support/filetree.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

// The count of files and bytes that the progress of a copy is measured against.
class TestFsWorkCount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void counts_as_a_copy_meets_it_data();
    void counts_as_a_copy_meets_it();
    void stops_when_asked();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QString work;
};

void TestFsWorkCount::initTestCase()
{
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("count"));
    // tree/: a (10), b/c (20), b/d/e (30), an empty folder, a link to a file and
    // a link to a folder, a dangling link and a pipe.
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/b/d")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/empty")));
    QVERIFY(write_file(path("tree/a"), QByteArray(10, 'a')));
    QVERIFY(write_file(path("tree/b/c"), QByteArray(20, 'c')));
    QVERIFY(write_file(path("tree/b/d/e"), QByteArray(30, 'e')));
    QVERIFY(write_file(path("outside"), QByteArray(400, 'o')));
    QVERIFY(QFile::link(path("outside"), path("tree/to_file")));
    QVERIFY(QFile::link(path("tree/b"), path("tree/to_folder")));
    QVERIFY(QFile::link(path("nowhere"), path("tree/dangling")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("tree/pipe")).constData(), 0644), 0);
    QVERIFY(QFile::link(path("tree/b"), path("link_to_tree_b")));
}

void TestFsWorkCount::cleanupTestCase()
{
    QDir(work).removeRecursively();
}

void TestFsWorkCount::counts_as_a_copy_meets_it_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("bytes");
    // Links below the top count as what they lead to, never entered: the link to
    // b is one file; the dangling link and the pipe one each without bytes.
    QTest::newRow("a tree") << "tree" << qint64(3 + 1 + 1 + 1 + 1) << qint64(10 + 20 + 30 + 400);
    QTest::newRow("one file") << "tree/b/c" << qint64(1) << qint64(20);
    QTest::newRow("an empty folder") << "tree/empty" << qint64(0) << qint64(0);
    QTest::newRow("a link at the top is followed") << "link_to_tree_b" << qint64(2) << qint64(50);
    QTest::newRow("a missing item counts once") << "gone" << qint64(1) << qint64(0);
}

void TestFsWorkCount::counts_as_a_copy_meets_it()
{
    QFETCH(QString, item);
    QFETCH(qint64, files);
    QFETCH(qint64, bytes);
    const std::atomic<bool> stop{false};
    const WorkCount count = count_work(path(item), stop);
    QCOMPARE(count.files, files);
    QCOMPARE(count.bytes, bytes);
}

void TestFsWorkCount::stops_when_asked()
{
    const std::atomic<bool> stop{true};
    const WorkCount count = count_work(path("tree"), stop);
    QCOMPARE(count.files, qint64(0));
    QCOMPARE(count.bytes, qint64(0));
}

VANTREL_TEST_GUILESS_MAIN(TestFsWorkCount)
#include "tst_fs_workcount.moc"
