/*
 * Checks the order given by compare_names, and a sorting model laid over a QFileSystemModel, with
 * real files in a work folder. The tests that watch a folder load create its files first, stack
 * the two models, connect handlers to signals or to a zero-interval timer, and only then call
 * fetchMore, so that the handlers see the listing from its first rows. The event loop then runs
 * until the expected rows are there. What the handlers noted on the way, kept in locals captured
 * by reference, is judged after that wait, together with names, sizes and index mappings read back
 * from the source.
 */
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/fileiconprovider.h"
#include "views/filesystemmodel.h"
#include "views/foldersortmodel.h"
#include "views/namecompare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Reads column 0 in row order, so one comparison of the result with a list checks order, content
// and row count together.
QStringList names_under(const QAbstractItemModel &model, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// A folder about to be listed, through a model and an order over it.
struct Listing
{
    // Stacks the two models but does not ask for the rows of dir. A test can therefore connect its
    // handlers to a finished Listing and start the load itself with fetchMore on folder.
    Listing(std::unique_ptr<QFileSystemModel> source, const QString &dir, bool folders_only = false)
        : model(std::move(source))
    {
        model->setIconProvider(&icons);
        // The root is the top of the file system rather than dir, because setting dir as root
        // would start listing it here, before a test has connected anything.
        model->setRootPath(QDir::rootPath());
        // The filter is set before the source is attached, so the sort model knows it when it
        // first meets the source's rows.
        sorted.setFoldersOnly(folders_only);
        sorted.setSourceModel(model.get());
        source_folder = model->index(dir);
        folder = sorted.mapFromSource(source_folder);
    }

    // Members are destroyed from the last to the first: the indexes go before the models, the sort
    // model before its source, and the source before the icon provider, which it uses by pointer
    // without owning it. Keep this order when adding members.
    FileIconProvider icons;
    std::unique_ptr<QFileSystemModel> model;
    FolderSortModel sorted;
    // Both indexes are persistent because rows are inserted and re-sorted while the tests hold
    // them; a plain QModelIndex may not be kept across such changes.
    QPersistentModelIndex source_folder;
    QPersistentModelIndex folder;
};

// Comparing neighbours is enough for a transitive order: n names take n - 1 comparisons. Equal
// neighbours pass, and so does a list of none or one name, so callers check the row count
// separately.
bool names_in_order(const QStringList &names)
{
    for (int i = 1; i < names.size(); ++i) {
        if (compare_names(names.at(i - 1), names.at(i)) > 0)
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots, and compare_names once for each row that compare_names_data
// adds. Inside this class the slot hides the free function of the same name, so calls to the
// function need the leading ::.
class TestFolderSortModel : public QObject
{
    Q_OBJECT

private slots:
    void compare_names_data();
    void compare_names();
    void stays_sorted_while_a_folder_loads();
    void follows_changes_in_a_shown_folder();
    void persistent_index_follows_its_item();
    void large_folder_is_shown_whole_once_listed_without_moving_rows();
    void rows_waiting_to_be_shown_survive_a_reorder_of_the_source();
    void a_new_order_while_rows_wait_applies_to_them();
    void folders_only_keeps_the_folders_of_a_large_folder();
};

// The sign column is the expected sign of comparing a with b. The test also compares them the
// other way round, so each pair is listed in one direction.
void TestFolderSortModel::compare_names_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    // Digit runs count by value, 2 before 10; character by character, the '1' of 10 would come
    // before the '2'.
    QTest::newRow("shorter number first") << "file2" << "file10" << -1;
    // The numbers, 9 before 10, decide before the letters behind them, which would say the
    // opposite.
    QTest::newRow("numbers inside names") << "a9b" << "a10a" << -1;
    // By code unit 'Z' (0x5A) comes before 'a' (0x61), so a plain comparison would put Zebra
    // first.
    QTest::newRow("case does not order letters") << "apple" << "Zebra" << -1;
    // Names that differ only in case must not compare equal, or their rows would have no fixed
    // order between them.
    QTest::newRow("equal but for case: capital first") << "Apple" << "apple" << -1;
    QTest::newRow("same value: fewer zeros first") << "file1" << "file01" << -1;
    QTest::newRow("prefix first") << "file" << "file.txt" << -1;
    QTest::newRow("same name") << "same" << "same" << 0;
    // Both numbers are too large for a 64-bit integer, so the digits cannot simply be converted
    // and subtracted; the longer run is the larger number.
    QTest::newRow("very long numbers") << "v99999999999999999999" << "v100000000000000000000" << -1;
    // The capital has the lower code unit, 0xC9 against 0xE9, yet the two count as the same letter
    // here, so a before b decides.
    QTest::newRow("non-ASCII case") << "\u00e9a" << "\u00c9b" << -1;
    // A decomposed name sorts as its composed form, whatever the code units say.
    QTest::newRow("decomposed sorts as composed") << "e\u0301" << "f" << 1;
    // As raw code units 0x044F comes after 0x0301, which would reverse this pair. Composed, the
    // fourth letter decides: a plain e comes before an accented one.
    QTest::newRow("decomposed after a later code unit") << "cafe\u044f" << "cafe\u0301" << -1;
    QTest::newRow("decomposed capital: the next letter decides") << "\u00e9a" << "E\u0301b" << -1;
    // The two spellings look the same but can be two files in one folder, so a result of 0 would
    // leave their order open.
    QTest::newRow("the two forms: still a fixed order") << "cafe\u0301" << "caf\u00e9" << -1;
    QTest::newRow("a mark after the last letter") << "cafe" << "cafe\u0301" << -1;
}

void TestFolderSortModel::compare_names()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    // Maps a result to -1, 0 or 1, since only its sign matters: 7 gives 1 - 0 = 1 and -7 gives 0 -
    // 1 = -1.
    const auto signum = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(signum(::compare_names(a, b)), sign);
    // Swapping the arguments must swap the sign; a sort is undefined with a comparison that
    // contradicts itself. For equal names both sides are 0.
    QCOMPARE(signum(::compare_names(b, a)), -sign);
}

void TestFolderSortModel::stays_sorted_while_a_folder_loads()
{
    // Enough files that the model delivers them in several batches and re-sorts
    // itself in between.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("loading"));
    const int count = 3000;
    // The random number scatters the names, and the loop index at the end keeps them distinct even
    // when the number repeats, as in item42.txt7 and item42.txt9. The exact row count awaited
    // below depends on that.
    for (int i = 0; i < count; ++i)
        QVERIFY(make_file(dir + QStringLiteral("/item%1.txt").arg(QRandomGenerator::global()->bounded(1000000)) + QString::number(i)));

    QFileSystemModel model;
    FileIconProvider icons;
    model.setIconProvider(&icons);
    model.setRootPath(QDir::rootPath());
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    const QModelIndex folder = sorted.mapFromSource(model.index(dir));
    QVERIFY(folder.isValid());
    // Whenever the views get to paint, the rows are in order.
    int batches = 0;
    bool always_in_order = true;
    connect(&sorted, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent) {
        if (parent != folder)
            return;
        ++batches;
        // The check is put off to a later turn of the event loop, as a paint would be, rather than
        // made in the middle of the model's own signal handling.
        QTimer::singleShot(0, this, [&] { always_in_order &= names_in_order(names_under(sorted, folder)); });
    });
    sorted.fetchMore(folder);
    QTRY_COMPARE(sorted.rowCount(folder), count);
    QVERIFY(names_in_order(names_under(sorted, folder)));
    QVERIFY(batches >= 1);
    // The wait can end as soon as the last rows arrive, with their check still queued. This runs
    // it before the flag is read and while the locals it refers to still exist.
    QCoreApplication::processEvents();
    QVERIFY(always_in_order);

    // Each row still maps to the source item of the same name.
    for (int row = 0; row < count; row += 97) {
        // Steps of 97 sample 31 of the 3000 rows, from row 0 to row 2910.
        const QModelIndex item = sorted.index(row, 0, folder);
        QCOMPARE(model.fileName(sorted.mapToSource(item)), item.data().toString());
        QCOMPARE(sorted.mapFromSource(sorted.mapToSource(item)), item);
    }

    // Reversing the descending list must give an ascending one, so the same order check serves for
    // both directions.
    sorted.sort(0, Qt::DescendingOrder);
    QStringList descending = names_under(sorted, folder);
    std::reverse(descending.begin(), descending.end());
    QVERIFY(names_in_order(descending));
}

void TestFolderSortModel::follows_changes_in_a_shown_folder()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("changes"));
    for (const char *name : {"b.txt", "d.txt", "f.txt"})
        QVERIFY(make_file(dir + QLatin1Char('/') + QLatin1String(name)));

    QFileSystemModel model;
    FileIconProvider icons;
    model.setIconProvider(&icons);
    // A QFileSystemModel is read-only by default and would refuse the rename through setData
    // below.
    model.setReadOnly(false);
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));
    // The sort model is attached only after the folder has loaded. It must take over rows that are
    // already there, which is why the next comparison does not wait.
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    const QModelIndex folder = sorted.mapFromSource(model.index(dir));
    QCOMPARE(names_under(sorted, folder), (QStringList{"b.txt", "d.txt", "f.txt"}));

    QVERIFY(make_file(dir + QStringLiteral("/c.txt")));
    // The file was made behind the model's back and is noticed through its file system watching,
    // so the result is awaited.
    QTRY_COMPARE(names_under(sorted, folder), (QStringList{"b.txt", "c.txt", "d.txt", "f.txt"}));

    QVERIFY(QFile::remove(dir + QStringLiteral("/d.txt")));
    QTRY_COMPARE(names_under(sorted, folder), (QStringList{"b.txt", "c.txt", "f.txt"}));

    // Renaming in place goes through the model, as the views' editor does.
    QVERIFY(model.setData(model.index(dir + QStringLiteral("/b.txt")), QStringLiteral("z.txt")));
    // The renamed item has to move from the first row to the last, not just change its text in
    // place.
    QTRY_COMPARE(names_under(sorted, folder), (QStringList{"c.txt", "f.txt", "z.txt"}));
}

void TestFolderSortModel::persistent_index_follows_its_item()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("persistent"));
    // The sizes 300, 100 and 200 make the order by size, b c a, differ from the order by name, a b
    // c, so that sorting moves a.bin from row 0 to row 2.
    QVERIFY(make_file(dir + QStringLiteral("/a.bin"), 300));
    QVERIFY(make_file(dir + QStringLiteral("/b.bin"), 100));
    QVERIFY(make_file(dir + QStringLiteral("/c.bin"), 200));

    QFileSystemModel model;
    FileIconProvider icons;
    model.setIconProvider(&icons);
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    const QModelIndex folder = sorted.mapFromSource(model.index(dir));
    const QPersistentModelIndex a = sorted.index(0, 0, folder);
    QCOMPARE(a.data().toString(), QStringLiteral("a.bin"));

    sorted.sort(1, Qt::AscendingOrder);
    QCOMPARE(names_under(sorted, folder), (QStringList{"b.bin", "c.bin", "a.bin"}));
    QCOMPARE(a.row(), 2);
    QCOMPARE(a.data().toString(), QStringLiteral("a.bin"));

    // The shared model re-sorting itself changes nothing here.
    model.sort(1, Qt::DescendingOrder);
    // The source now holds a, c, b, the reverse of what is shown. No event loop runs in between,
    // so the mapping has to be right as soon as the source has changed its layout.
    QCOMPARE(names_under(sorted, folder), (QStringList{"b.bin", "c.bin", "a.bin"}));
    QCOMPARE(a.row(), 2);
    QCOMPARE(model.fileName(sorted.mapToSource(a)), QStringLiteral("a.bin"));
}

void TestFolderSortModel::large_folder_is_shown_whole_once_listed_without_moving_rows()
{
    // Enough files that the model hands over thousands at once after its first hundred.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("large"));
    const int count = 30000;
    for (int i = 0; i < count; ++i)
        QVERIFY(make_file(dir + QStringLiteral("/f%1_%2").arg(QRandomGenerator::global()->bounded(100000)).arg(i)));

    Listing listing(std::make_unique<FileSystemModel>(), dir);
    QFileSystemModel &model = *listing.model;
    FolderSortModel &sorted = listing.sorted;
    const QPersistentModelIndex &folder = listing.folder;
    QVERIFY(folder.isValid());

    int insertions = 0;
    int largest = 0;
    connect(&sorted, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
        if (parent == folder) {
            ++insertions;
            // Both ends of the range are included: first 100 and last 299 are 200 rows.
            largest = std::max(largest, last - first + 1);
        }
    });
    // Between two turns of the event loop (two paints), every row shown before
    // keeps its place among the others; a sample of them is followed.
    QList<QPersistentModelIndex> shown;
    int moved = 0;
    // Counts the looks that found some rows shown, others still to come and a batch waiting, which
    // shows that the event loop ran in the middle of the load.
    int turns_while_loading = 0;
    const auto look = [&] {
        // The samples were taken in rising row order, so their present rows must still rise: 0,
        // 37, 74 may become 10, 47, 90, but not 10, 9, 90. Equal rows count as moved too, which
        // catches two indexes that have both become invalid and report row -1.
        for (int i = 1; i < shown.size(); ++i)
            moved += shown.at(i).row() <= shown.at(i - 1).row() ? 1 : 0;
        shown.clear();
        const int rows = sorted.rowCount(folder);
        for (int row = 0; row < rows; row += 37)
            shown.append(sorted.index(row, 0, folder));
        // The window gets its turn between slices of keying, while rows still come.
        turns_while_loading += rows > 0 && rows < count && sorted.has_waiting_rows(model.index(dir)) ? 1 : 0;
    };
    QTimer turn;
    connect(&turn, &QTimer::timeout, this, look);
    // A timer of 0 ms fires each time the loop has dealt with its pending events, which is about
    // when a window would get to paint.
    turn.start(0);

    sorted.fetchMore(folder);
    QTRY_COMPARE_WITH_TIMEOUT(sorted.rowCount(folder), count, 60000);
    // One more look compares the last samples with the final rows; the wait may end before the
    // timer fires again.
    look();
    QVERIFY(names_in_order(names_under(sorted, folder)));
    QCOMPARE(moved, 0);
    // The first hundred the model hands over at once, then the rest whole: shown
    // in parts, each part would cost the filters and views above in proportion
    // to all the rows shown before it.
    QVERIFY2(insertions <= 3, qPrintable(QString::number(insertions)));
    // Three equal insertions would pass the check above with 10000 rows each. This one asks for a
    // single insertion of at least 15000.
    QVERIFY2(largest >= count / 2, qPrintable(QString::number(largest)));
    QVERIFY(!sorted.has_waiting_rows(model.index(dir)));
    QVERIFY(turns_while_loading > 0);
    // The shared model's own order is never shown, so it never re-sorts the folder.
    const QModelIndex source_folder = model.index(dir);
    // The names are read from the source in its own row order. They begin with random numbers, so
    // finding them sorted would mean that the source had sorted the folder.
    QStringList arrival;
    for (int row = 0; row < model.rowCount(source_folder); ++row)
        arrival << model.fileName(model.index(row, 0, source_folder));
    QVERIFY(!names_in_order(arrival));
    for (int row = 0; row < count; row += 997) {
        const QModelIndex item = sorted.index(row, 0, folder);
        QCOMPARE(sorted.mapFromSource(sorted.mapToSource(item)), item);
    }
}

void TestFolderSortModel::rows_waiting_to_be_shown_survive_a_reorder_of_the_source()
{
    // The model hands over a first hundred, then the rest in one batch, which
    // waits to be shown in slices; the source re-sorts itself right after it.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("reorder"));
    const int count = 3000;
    // Random sizes from 0 to 4999 make the later order by size unlike both the order by name and
    // the order of arrival.
    for (int i = 0; i < count; ++i)
        QVERIFY(make_file(dir + QStringLiteral("/r%1_%2").arg(QRandomGenerator::global()->bounded(100000)).arg(i),
                          QRandomGenerator::global()->bounded(5000)));

    Listing listing(std::make_unique<QFileSystemModel>(), dir);
    QFileSystemModel &model = *listing.model;
    FolderSortModel &sorted = listing.sorted;
    const QPersistentModelIndex &source_folder = listing.source_folder;
    const QPersistentModelIndex &folder = listing.folder;
    QVERIFY(folder.isValid());

    bool reordered = false;
    bool waiting_after_reorder = false;
    // Slots run in the order they were connected, and Listing attached the sort model before this
    // one. The sort model can thus already hold the new batch as waiting rows when this handler
    // asks.
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
        // Acts once, on a large batch in this folder that is still waiting; the first hundred rows
        // are too few to pass.
        if (reordered || parent != source_folder || last - first < 1000 || !sorted.has_waiting_rows(source_folder))
            return;
        reordered = true;
        model.sort(1, Qt::DescendingOrder); // it sorts by name until then
        waiting_after_reorder = sorted.has_waiting_rows(source_folder);
    });
    sorted.fetchMore(folder);
    QTRY_COMPARE_WITH_TIMEOUT(sorted.rowCount(folder), count, 60000);
    QVERIFY(reordered);
    // Still waiting, to be shown in slices, rather than all shown at once.
    QVERIFY(waiting_after_reorder);
    const QStringList names = names_under(sorted, folder);
    QVERIFY(names_in_order(names));
    // The row count alone would not notice one row shown twice and another lost; the number of
    // distinct names does.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), count);
    // Checks each row instead of a sample, since the reorder renumbered the source rows that the
    // waiting entries refer to.
    for (int row = 0; row < count; ++row) {
        const QModelIndex item = sorted.index(row, 0, folder);
        QCOMPARE(model.fileName(sorted.mapToSource(item)), names.at(row));
    }
}

void TestFolderSortModel::a_new_order_while_rows_wait_applies_to_them()
{
    // The list is sorted by size while the folder's rows are being keyed by name.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("resort"));
    // The sizes are distinct: 7919 and 20011 share no factor, and i stays below 20011. They begin
    // 0, 7919, 15838, 3746, so they do not follow the names either. The strict comparison at the
    // end relies on this.
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        QVERIFY(make_file(dir + QStringLiteral("/s%1").arg(i), qint64(i) * 7919 % 20011));

    Listing listing(std::make_unique<FileSystemModel>(), dir);
    QFileSystemModel &model = *listing.model;
    FolderSortModel &sorted = listing.sorted;
    const QPersistentModelIndex &source_folder = listing.source_folder;
    const QPersistentModelIndex &folder = listing.folder;
    QVERIFY(folder.isValid());

    int turns_waiting = 0;
    bool resorted = false;
    QTimer turn;
    connect(&turn, &QTimer::timeout, this, [&] {
        if (resorted || !sorted.has_waiting_rows(source_folder))
            return;
        // A turn or two after the batch came: some of it keyed, some not.
        if (++turns_waiting == 2) {
            sorted.sort(1, Qt::DescendingOrder);
            resorted = true;
        }
    });
    turn.start(0);
    sorted.fetchMore(folder);
    QTRY_COMPARE_WITH_TIMEOUT(sorted.rowCount(folder), count, 60000);
    // Without this the test could pass although the batch was shown before the order changed,
    // having tested nothing.
    QVERIFY(resorted);
    QVERIFY(!sorted.has_waiting_rows(source_folder));
    for (int row = 1; row < count; ++row) {
        const qint64 before = model.size(sorted.mapToSource(sorted.index(row - 1, 0, folder)));
        const qint64 here = model.size(sorted.mapToSource(sorted.index(row, 0, folder)));
        QVERIFY2(before > here, qPrintable(QStringLiteral("row %1: %2 then %3").arg(row).arg(before).arg(here)));
    }
}

void TestFolderSortModel::folders_only_keeps_the_folders_of_a_large_folder()
{
    // The tree's order: files, far more of them, are left out, the folders come
    // in one large batch among them.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("foldersonly"));
    QStringList folders;
    for (int i = 0; i < 3000; ++i) {
        // Gives 50 folders, d0, d60, d120 up to d2940, among 2950 files.
        if (i % 60 == 0) {
            folders << QStringLiteral("d%1").arg(i);
            QVERIFY(QDir(dir).mkdir(folders.last()));
        } else {
            QVERIFY(make_file(dir + QStringLiteral("/f%1").arg(i)));
        }
    }
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return ::compare_names(a, b) < 0; });

    Listing listing(std::make_unique<QFileSystemModel>(), dir, true);
    QFileSystemModel &model = *listing.model;
    // Needed for mkdir and rmdir through the model below.
    model.setReadOnly(false);
    FolderSortModel &sorted = listing.sorted;
    const QPersistentModelIndex &source_folder = listing.source_folder;
    const QPersistentModelIndex &folder = listing.folder;
    QVERIFY(folder.isValid());
    sorted.fetchMore(folder);
    QTRY_COMPARE_WITH_TIMEOUT(names_under(sorted, folder), folders, 60000);
    // The folders may all be shown while files of the batch still wait to be dropped. The list is
    // compared again after that, to see that nothing else came in.
    QTRY_VERIFY(!sorted.has_waiting_rows(source_folder));
    QCOMPARE(names_under(sorted, folder), folders);
    // A file left out has no row here, so mapping it must give an invalid index.
    QVERIFY(!sorted.mapFromSource(model.index(dir + QStringLiteral("/f1"))).isValid());
    const QPersistentModelIndex d60 = sorted.mapFromSource(model.index(dir + QStringLiteral("/d60")));
    QCOMPARE(d60.data().toString(), QStringLiteral("d60"));

    // The source re-sorting itself, files among its rows, changes nothing here.
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(names_under(sorted, folder), folders);
    QCOMPARE(d60.data().toString(), QStringLiteral("d60"));
    for (int row = 0; row < sorted.rowCount(folder); ++row) {
        const QModelIndex item = sorted.index(row, 0, folder);
        QCOMPARE(model.fileName(sorted.mapToSource(item)), folders.at(row));
        QCOMPARE(sorted.mapFromSource(sorted.mapToSource(item)), item);
    }

    // A folder made or removed, and a file made, as the model reports them.
    QVERIFY(model.mkdir(source_folder, QStringLiteral("d1")).isValid());
    QVERIFY(make_file(dir + QStringLiteral("/f_new")));
    // By value d1 belongs between d0 and d60, hence position 1. The new file must not appear at
    // all.
    folders.insert(1, QStringLiteral("d1"));
    QTRY_COMPARE(names_under(sorted, folder), folders);
    QVERIFY(model.rmdir(model.index(dir + QStringLiteral("/d120"))));
    folders.removeOne(QStringLiteral("d120"));
    QTRY_COMPARE(names_under(sorted, folder), folders);
    // The insertion of d1 pushed d60 from row 1 to row 2, and the persistent index must have
    // followed it.
    QCOMPARE(model.fileName(sorted.mapToSource(d60)), QStringLiteral("d60"));
}

VANTREL_TEST_MAIN(TestFolderSortModel)
#include "tst_foldersortmodel.moc"
