/*
 * Checks read_entry_info against QFileInfo for a file, a folder, links to both, a dangling link, a
 * missing name and a fifo. Qt Test calls initTestCase once before the tests; it makes the entries
 * and keeps their folder's path in dir. Each row then reads one entry both ways and compares the
 * fields, changing nothing on disk, so all rows can share the folder.
 */
#include "fs/entryinfo.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

class TestFsEntryInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reads_what_file_info_reads_data();
    void reads_what_file_info_reads();

private:
    QString dir;
};

void TestFsEntryInfo::initTestCase()
{
    dir = TestEnvironment::instance().make_work_dir(QStringLiteral("entryinfo"));
    QFile file(dir + QStringLiteral("/file.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("twelve bytes") == 12);
    file.close();
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::link(dir + QStringLiteral("/file.txt"), dir + QStringLiteral("/to_file")));
    QVERIFY(QFile::link(dir + QStringLiteral("/folder"), dir + QStringLiteral("/to_folder")));
    // The name "missing" is never created. It serves as this link's goal and as the "nothing
    // there" row.
    QVERIFY(QFile::link(dir + QStringLiteral("/missing"), dir + QStringLiteral("/dangling")));
    QVERIFY(::mkfifo(QFile::encodeName(dir + QStringLiteral("/fifo")).constData(), 0644) == 0);
}

void TestFsEntryInfo::reads_what_file_info_reads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("link");
    QTest::newRow("file") << "file.txt" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("link to a file") << "to_file" << true;
    QTest::newRow("link to a folder") << "to_folder" << true;
    QTest::newRow("dangling link") << "dangling" << true;
    QTest::newRow("nothing there") << "missing" << false;
    QTest::newRow("fifo") << "fifo" << false;
}

void TestFsEntryInfo::reads_what_file_info_reads()
{
    QFETCH(QString, name);
    QFETCH(bool, link);
    const QString path = dir + QLatin1Char('/') + name;
    const QFileInfo expected(path);
    const EntryInfo info = read_entry_info(path);
    QCOMPARE(info.exists, expected.exists());
    QCOMPARE(info.is_folder, expected.isDir());
    // Only this field is about the link itself. For the others QFileInfo looks through the link to
    // what it leads to.
    QCOMPARE(info.is_link, link);
    QCOMPARE(info.size, expected.size());
    const QDateTime modified = expected.lastModified();
    // QFileInfo has no valid time for a missing name or a dangling link, so there is a time to
    // compare only where the entry exists.
    QCOMPARE(info.exists, modified.isValid());
    if (info.exists)
        QCOMPARE(info.modified_ms, modified.toMSecsSinceEpoch());
}

VANTREL_TEST_GUILESS_MAIN(TestFsEntryInfo)
#include "tst_fs_entryinfo.moc"
