/*
 * Checks how MoveBatch::move_into chooses a name in the destination folder and what it does when
 * that name is in use, even if it was taken an instant before the rename. Each test makes source
 * and destination folders, passes one or more items to a single batch, and reads the chosen path
 * from the last argument. It then calls finish(), which gives one result per item and, for moves
 * across volumes, removes the sources. File contents and inode numbers show which file ended up
 * under which name, and whether it was renamed or copied.
 */
#include "fs/freename.h"
#include "fs/fsprogress.h"
#include "fs/movebatch.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// A dropped move into a folder: the rename tries the item's own name first and
// finds a free one only when that is taken, so the naming must be what a look
// beforehand would have chosen, and a name taken at the last moment must never
// be replaced.

namespace {

// Gives the inode of the entry itself without following a link, or 0 if it cannot be looked at. A
// caller has to rule out 0 before comparing, or two failed lookups would count as the same file.
ino_t inode_of(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The slots share no state: each test has its own work folder and its own batch. Within one test
// the batch is shared by the items, and the order of the calls decides which of them gets the
// plain name.
class TestFsMoveInto : public QObject
{
    Q_OBJECT

private slots:
    void item_gets_its_own_name_or_the_first_free_one_data();
    void item_gets_its_own_name_or_the_first_free_one();
    void later_items_count_earlier_ones_as_taken();
    void name_taken_just_before_the_rename_is_never_replaced_data();
    void name_taken_just_before_the_rename_is_never_replaced();
    void refusals_are_reported_as_before();
    void across_volumes_copies_onto_a_free_name();
    void cancelled_batch_moves_nothing_more();
};

void TestFsMoveInto::item_gets_its_own_name_or_the_first_free_one_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");     // the item is a folder
    QTest::addColumn<QStringList>("taken"); // files already in the destination
    QTest::addColumn<QString>("dangling");  // a link to nowhere already there
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << "report.pdf" << false << QStringList() << "" << "report.pdf";
    QTest::newRow("taken") << "report.pdf" << false << QStringList{"report.pdf"} << "" << "report_1.pdf";
    QTest::newRow("taken twice") << "report.pdf" << false << QStringList{"report.pdf", "report_1.pdf"} << ""
                                 << "report_2.pdf";
    // The lowest free number is wanted, not the one after the highest: with report.pdf and
    // report_2.pdf present, the item becomes report_1.pdf.
    QTest::newRow("gap is used") << "report.pdf" << false << QStringList{"report.pdf", "report_2.pdf"} << ""
                                 << "report_1.pdf";
    // The number goes before the last dot only, which gives a.tar_1.gz. A name without a dot gets
    // it at the end, as Makefile_1.
    QTest::newRow("two extensions") << "a.tar.gz" << false << QStringList{"a.tar.gz"} << "" << "a.tar_1.gz";
    QTest::newRow("no extension") << "Makefile" << false << QStringList{"Makefile"} << "" << "Makefile_1";
    // A check that follows links would call this name free, because the link leads nowhere. The
    // link still occupies the name, so the item has to take the next one.
    QTest::newRow("taken by a link to nowhere") << "notes.txt" << false << QStringList() << "notes.txt"
                                                << "notes_1.txt";
    QTest::newRow("folder, free") << "photos" << true << QStringList() << "" << "photos";
    QTest::newRow("folder, taken by a file") << "photos" << true << QStringList{"photos"} << "" << "photos_1";
}

void TestFsMoveInto::item_gets_its_own_name_or_the_first_free_one()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QStringList, taken);
    QFETCH(QString, dangling);
    QFETCH(QString, expected);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("names"));
    const QString from = work + QStringLiteral("/from");
    const QString into = work + QStringLiteral("/into");
    QVERIFY(QDir().mkpath(from) && QDir().mkpath(into));
    const QString source = from + QLatin1Char('/') + name;
    if (folder) {
        QVERIFY(QDir().mkpath(source));
        QVERIFY(write_file(source + QStringLiteral("/inner.txt"), "inner"));
    } else {
        QVERIFY(write_file(source, "moved"));
    }
    for (const QString &other : taken)
        QVERIFY(write_file(into + QLatin1Char('/') + other, "theirs"));
    if (!dangling.isEmpty())
        QCOMPARE(::symlink("/nowhere/at/all", native(into + QLatin1Char('/') + dangling).constData()), 0);
    const ino_t inode = inode_of(source);
    // Rules out a failed lookup, so that the comparison of inodes after the move means something.
    QVERIFY(inode != 0);

    MoveBatch batch;
    QString target;
    // target is filled in by the call with the full path that was chosen, which the caller cannot
    // know beforehand when the name is taken.
    const FsResult result = batch.move_into(source, into, name, FreeNameRule::Drop, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(target, into + QLatin1Char('/') + expected);
    QVERIFY(batch.finish().at(0).ok());

    QVERIFY(!QFileInfo::exists(source));
    // Renamed, not copied.
    QCOMPARE(inode_of(target), inode);
    if (folder)
        QCOMPARE(read_file(target + QStringLiteral("/inner.txt")), QByteArray("inner"));
    else
        QCOMPARE(read_file(target), QByteArray("moved"));
    // Whatever held a name before the move must still have its own content, so that a replaced
    // file is noticed even when the moved item looks right.
    for (const QString &other : taken)
        QCOMPARE(read_file(into + QLatin1Char('/') + other), QByteArray("theirs"));
    if (!dangling.isEmpty())
        QCOMPARE(QFileInfo(into + QLatin1Char('/') + dangling).symLinkTarget(), QStringLiteral("/nowhere/at/all"));
}

// Items of one name from several folders, as a drop of search results brings
// them: each takes the next free name, and the batch follows the change of
// source folder from item to item.
void TestFsMoveInto::later_items_count_earlier_ones_as_taken()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("later"));
    const QString into = work + QStringLiteral("/into");
    QVERIFY(QDir().mkpath(into));
    QStringList sources;
    // Each file contains the name of its folder, so the contents at the end tell which source
    // received which number. The folder "one/deeper" lies inside "one", so two of the source
    // folders share the beginning of their path.
    for (const QString &folder : QStringList{"one", "two", "one/deeper", "three"}) {
        QVERIFY(QDir().mkpath(work + QLatin1Char('/') + folder));
        sources.append(work + QLatin1Char('/') + folder + QStringLiteral("/same.txt"));
        QVERIFY(write_file(sources.last(), folder.toUtf8()));
    }
    QVERIFY(write_file(work + QStringLiteral("/one/other.txt"), "other"));
    // The last item goes back to a folder used earlier, after three others in between. Its name is
    // free, so it must arrive as other.txt, with no number carried over from the items before it.
    sources.append(work + QStringLiteral("/one/other.txt"));

    MoveBatch batch;
    QStringList targets;
    for (const QString &source : sources) {
        QString target;
        const FsResult result = batch.move_into(source, into, QFileInfo(source).fileName(), FreeNameRule::Drop, target);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        // Keeps the part after the destination folder and its slash, so that the list can be
        // compared as bare names.
        targets.append(target.mid(into.size() + 1));
    }
    QCOMPARE(targets, QStringList({"same.txt", "same_1.txt", "same_2.txt", "same_3.txt", "other.txt"}));
    QCOMPARE(batch.finish().size(), 5);
    QCOMPARE(read_file(into + QStringLiteral("/same.txt")), QByteArray("one"));
    QCOMPARE(read_file(into + QStringLiteral("/same_1.txt")), QByteArray("two"));
    QCOMPARE(read_file(into + QStringLiteral("/same_2.txt")), QByteArray("one/deeper"));
    QCOMPARE(read_file(into + QStringLiteral("/same_3.txt")), QByteArray("three"));
    QCOMPARE(read_file(into + QStringLiteral("/other.txt")), QByteArray("other"));
}

void TestFsMoveInto::name_taken_just_before_the_rename_is_never_replaced_data()
{
    QTest::addColumn<QStringList>("taken");    // there from the start
    QTest::addColumn<QStringList>("snatched"); // made just before the rename onto it
    QTest::addColumn<QString>("expected");
    QTest::newRow("own name") << QStringList() << QStringList{"a.txt"} << "a_1.txt";
    QTest::newRow("first free name") << QStringList{"a.txt"} << QStringList{"a_1.txt"} << "a_2.txt";
    // Here a.txt is there from the start, a_1.txt and a_2.txt appear just before the rename onto
    // them, and a_3.txt succeeds. The name a_4.txt is listed only to show that the search stops at
    // the first success: it is not reached and so never made.
    QTest::newRow("one after another") << QStringList{"a.txt"} << QStringList{"a_1.txt", "a_2.txt", "a_4.txt"}
                                       << "a_3.txt";
}

void TestFsMoveInto::name_taken_just_before_the_rename_is_never_replaced()
{
    QFETCH(QStringList, taken);
    QFETCH(QStringList, snatched);
    QFETCH(QString, expected);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("snatched"));
    const QString into = work + QStringLiteral("/into");
    QVERIFY(QDir().mkpath(into));
    const QString source = work + QStringLiteral("/a.txt");
    QVERIFY(write_file(source, "moved"));
    for (const QString &name : taken)
        QVERIFY(write_file(into + QLatin1Char('/') + name, "there before"));

    MoveBatch batch;
    QStringList tried;
    // The batch calls this with the target before it tries the rename. Making the file at this
    // point puts it exactly between the choice of the name and its use, which no check beforehand
    // could notice.
    batch.set_before_rename([&](const QString &target) {
        const QString name = target.mid(into.size() + 1);
        tried.append(name);
        // QVERIFY returns from the lambda only, so after a failure here the move still runs,
        // although the test is already marked as failed.
        if (snatched.contains(name))
            QVERIFY(write_file(target, "snatched"));
    });
    QString target;
    const FsResult result = batch.move_into(source, into, QStringLiteral("a.txt"), FreeNameRule::Drop, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(target, into + QLatin1Char('/') + expected);
    // The name that succeeded must be the last one tried: once the item has arrived there is no
    // further attempt.
    QCOMPARE(tried.last(), expected);
    QVERIFY(batch.finish().at(0).ok());

    QCOMPARE(read_file(target), QByteArray("moved"));
    QVERIFY(!QFileInfo::exists(source));
    for (const QString &name : taken)
        QCOMPARE(read_file(into + QLatin1Char('/') + name), QByteArray("there before"));
    for (const QString &name : snatched) {
        // Names that were not tried were not created by the callback either, so there is no file
        // to compare for them, as with a_4.txt in the last row.
        if (tried.contains(name))
            QCOMPARE(read_file(into + QLatin1Char('/') + name), QByteArray("snatched"));
    }
}

// What the rename cannot do goes the long way and is told as it always was.
void TestFsMoveInto::refusals_are_reported_as_before()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("refusals"));
    const QString folder = work + QStringLiteral("/a");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/into")));
    const QStringList before = list_tree(folder);

    // One batch takes all three refusals in turn, so this also shows that a refused item does not
    // keep the next one from being tried.
    MoveBatch batch;
    QString target;
    FsResult result = batch.move_into(folder, folder + QStringLiteral("/sub"), QStringLiteral("a"),
                                      FreeNameRule::Drop, target);
    QCOMPARE(result.message(), folder + QStringLiteral(": cannot move a folder into itself"));
    // The target is filled in for a refused move too, with the name that would have been used.
    QCOMPARE(target, folder + QStringLiteral("/sub/a"));

    const QString missing = work + QStringLiteral("/gone.txt");
    result = batch.move_into(missing, work + QStringLiteral("/into"), QStringLiteral("gone.txt"), FreeNameRule::Drop,
                             target);
    // With the source gone, the message names the source path.
    QCOMPARE(result.message(), missing + QStringLiteral(": ") + error_text(ENOENT));

    QVERIFY(write_file(work + QStringLiteral("/b.txt"), "b"));
    const QString no_folder = work + QStringLiteral("/nowhere");
    result = batch.move_into(work + QStringLiteral("/b.txt"), no_folder, QStringLiteral("b.txt"), FreeNameRule::Drop,
                             target);
    // Here the source exists and the destination folder does not. The error code is the same as
    // before, so only the path in the message tells the user which of the two is absent.
    QCOMPARE(result.message(), no_folder + QStringLiteral(": ") + error_text(ENOENT));
    QCOMPARE(read_file(work + QStringLiteral("/b.txt")), QByteArray("b"));

    // Refused items have a place in the results as well, which keeps the list in step with the
    // calls.
    QCOMPARE(batch.finish().size(), 3);
    QCOMPARE(list_tree(folder), before);
}

// The rename into another volume fails before it looks at the name, so the
// free name has to be found all the same before the copy.
void TestFsMoveInto::across_volumes_copies_onto_a_free_name()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("across"));
    const QString mount_point = work + QStringLiteral("/mnt");
    QVERIFY(QDir().mkpath(mount_point));
    const TestMount mounted = TestMount::tmpfs(mount_point, "4m");
    SKIP_UNLESS_MOUNTED(mounted);
    QVERIFY(write_file(work + QStringLiteral("/taken.txt"), "mine"));
    QVERIFY(write_file(work + QStringLiteral("/free.txt"), "free"));
    QVERIFY(write_file(mount_point + QStringLiteral("/taken.txt"), "theirs"));

    MoveBatch batch;
    // Two variables, because each call overwrites the target it is given and both names are
    // compared after the second call.
    QString taken_target;
    QString free_target;
    QVERIFY(batch.move_into(work + QStringLiteral("/taken.txt"), mount_point, QStringLiteral("taken.txt"),
                            FreeNameRule::Drop, taken_target).ok());
    QVERIFY(batch.move_into(work + QStringLiteral("/free.txt"), mount_point, QStringLiteral("free.txt"),
                            FreeNameRule::Drop, free_target).ok());
    // The number is found although the rename failed for another reason than the name, and the
    // item whose name is free keeps it without a number.
    QCOMPARE(taken_target, mount_point + QStringLiteral("/taken_1.txt"));
    QCOMPARE(free_target, mount_point + QStringLiteral("/free.txt"));
    // The sources go only once the copies are flushed.
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/taken.txt")));
    // finish() is what completes these moves: until it has run, each item exists in both places,
    // and the results returned by it cover the removal of the sources too.
    const QList<FsResult> results = batch.finish();
    QVERIFY2(results.at(0).ok() && results.at(1).ok(), qPrintable(results.at(0).message() + results.at(1).message()));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/taken.txt")));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/free.txt")));
    // The file that was on the volume first keeps its name and content, and the copy stands beside
    // it.
    QCOMPARE(read_file(mount_point + QStringLiteral("/taken.txt")), QByteArray("theirs"));
    QCOMPARE(read_file(mount_point + QStringLiteral("/taken_1.txt")), QByteArray("mine"));
    QCOMPARE(read_file(mount_point + QStringLiteral("/free.txt")), QByteArray("free"));
}

void TestFsMoveInto::cancelled_batch_moves_nothing_more()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("cancel"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/into")));
    QVERIFY(write_file(work + QStringLiteral("/one.txt"), "1"));
    QVERIFY(write_file(work + QStringLiteral("/two.txt"), "2"));
    FsProgress progress;
    MoveBatch batch(&progress);
    QString target;
    QVERIFY(batch.move_into(work + QStringLiteral("/one.txt"), work + QStringLiteral("/into"), QStringLiteral("one.txt"),
                            FreeNameRule::Drop, target).ok());
    // A plain rename counts as one entry done, as a copied file does, so progress also moves
    // forward on a single volume.
    QCOMPARE(progress.entries_done(), 1);
    // The cancel falls between two items, with nothing in progress to undo. The first move is
    // complete and stays.
    progress.cancel();
    const FsResult second = batch.move_into(work + QStringLiteral("/two.txt"), work + QStringLiteral("/into"),
                                            QStringLiteral("two.txt"), FreeNameRule::Drop, target);
    QVERIFY(second.cancelled());
    // The item refused because of the cancel has its result too, so the caller can match results
    // to items by position.
    QCOMPARE(batch.finish().size(), 2);
    QCOMPARE(read_file(work + QStringLiteral("/into/one.txt")), QByteArray("1"));
    QCOMPARE(read_file(work + QStringLiteral("/two.txt")), QByteArray("2"));
    // The source is still in place and nothing stands at the target, so the second item was not
    // even partly moved.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/into/two.txt")));
}

VANTREL_TEST_GUILESS_MAIN(TestFsMoveInto)
#include "tst_fs_moveinto.moc"
