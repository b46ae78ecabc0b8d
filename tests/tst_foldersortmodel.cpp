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

namespace {

QStringList names_under(const QAbstractItemModel &model, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

bool names_in_order(const QStringList &names)
{
    for (int i = 1; i < names.size(); ++i) {
        if (compare_names(names.at(i - 1), names.at(i)) > 0)
            return false;
    }
    return true;
}

} // namespace

class TestFolderSortModel : public QObject
{
    Q_OBJECT

private slots:
    void compare_names_data();
    void compare_names();
    void stays_sorted_while_a_folder_loads();
    void follows_changes_in_a_shown_folder();
    void persistent_index_follows_its_item();
    void large_folder_arrives_in_slices_without_moving_rows();
    void rows_waiting_to_be_shown_survive_a_reorder_of_the_source();
};

void TestFolderSortModel::compare_names_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("shorter number first") << "file2" << "file10" << -1;
    QTest::newRow("numbers inside names") << "a9b" << "a10a" << -1;
    QTest::newRow("case does not order letters") << "apple" << "Zebra" << -1;
    QTest::newRow("equal but for case: capital first") << "Apple" << "apple" << -1;
    QTest::newRow("same value: fewer zeros first") << "file1" << "file01" << -1;
    QTest::newRow("prefix first") << "file" << "file.txt" << -1;
    QTest::newRow("same name") << "same" << "same" << 0;
    QTest::newRow("very long numbers") << "v99999999999999999999" << "v100000000000000000000" << -1;
    QTest::newRow("non-ASCII case") << "\u00e9a" << "\u00c9b" << -1;
    // A decomposed name sorts as its composed form, whatever the code units say.
    QTest::newRow("decomposed sorts as composed") << "e\u0301" << "f" << 1;
    QTest::newRow("decomposed after a later code unit") << "cafe\u044f" << "cafe\u0301" << -1;
    QTest::newRow("decomposed capital: the next letter decides") << "\u00e9a" << "E\u0301b" << -1;
    QTest::newRow("the two forms: still a fixed order") << "cafe\u0301" << "caf\u00e9" << -1;
    QTest::newRow("a mark after the last letter") << "cafe" << "cafe\u0301" << -1;
}

void TestFolderSortModel::compare_names()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const auto signum = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(signum(::compare_names(a, b)), sign);
    QCOMPARE(signum(::compare_names(b, a)), -sign);
}

void TestFolderSortModel::stays_sorted_while_a_folder_loads()
{
    // Enough files that the model delivers them in several batches and re-sorts
    // itself in between.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("loading"));
    const int count = 3000;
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
        QTimer::singleShot(0, this, [&] { always_in_order &= names_in_order(names_under(sorted, folder)); });
    });
    sorted.fetchMore(folder);
    QTRY_COMPARE(sorted.rowCount(folder), count);
    QVERIFY(names_in_order(names_under(sorted, folder)));
    QVERIFY(batches >= 1);
    QCoreApplication::processEvents();
    QVERIFY(always_in_order);

    // Each row still maps to the source item of the same name.
    for (int row = 0; row < count; row += 97) {
        const QModelIndex item = sorted.index(row, 0, folder);
        QCOMPARE(model.fileName(sorted.mapToSource(item)), item.data().toString());
        QCOMPARE(sorted.mapFromSource(sorted.mapToSource(item)), item);
    }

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
    model.setReadOnly(false);
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    const QModelIndex folder = sorted.mapFromSource(model.index(dir));
    QCOMPARE(names_under(sorted, folder), (QStringList{"b.txt", "d.txt", "f.txt"}));

    QVERIFY(make_file(dir + QStringLiteral("/c.txt")));
    QTRY_COMPARE(names_under(sorted, folder), (QStringList{"b.txt", "c.txt", "d.txt", "f.txt"}));

    QVERIFY(QFile::remove(dir + QStringLiteral("/d.txt")));
    QTRY_COMPARE(names_under(sorted, folder), (QStringList{"b.txt", "c.txt", "f.txt"}));

    // Renaming in place goes through the model, as the views' editor does.
    QVERIFY(model.setData(model.index(dir + QStringLiteral("/b.txt")), QStringLiteral("z.txt")));
    QTRY_COMPARE(names_under(sorted, folder), (QStringList{"c.txt", "f.txt", "z.txt"}));
}

void TestFolderSortModel::persistent_index_follows_its_item()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("persistent"));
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
    QCOMPARE(names_under(sorted, folder), (QStringList{"b.bin", "c.bin", "a.bin"}));
    QCOMPARE(a.row(), 2);
    QCOMPARE(model.fileName(sorted.mapToSource(a)), QStringLiteral("a.bin"));
}

void TestFolderSortModel::large_folder_arrives_in_slices_without_moving_rows()
{
    // Enough files that the model hands over thousands at once after its first hundred.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("large"));
    const int count = 30000;
    for (int i = 0; i < count; ++i)
        QVERIFY(make_file(dir + QStringLiteral("/f%1_%2").arg(QRandomGenerator::global()->bounded(100000)).arg(i)));

    FileSystemModel model;
    FileIconProvider icons;
    model.setIconProvider(&icons);
    model.setRootPath(QDir::rootPath());
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    const QPersistentModelIndex folder = sorted.mapFromSource(model.index(dir));
    QVERIFY(folder.isValid());

    int insertions = 0;
    int largest = 0;
    connect(&sorted, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
        if (parent == folder) {
            ++insertions;
            largest = std::max(largest, last - first + 1);
        }
    });
    // Between two turns of the event loop (two paints), every row shown before
    // keeps its place among the others; a sample of them is followed.
    QList<QPersistentModelIndex> shown;
    int moved = 0;
    int turns_while_loading = 0;
    const auto look = [&] {
        for (int i = 1; i < shown.size(); ++i)
            moved += shown.at(i).row() <= shown.at(i - 1).row() ? 1 : 0;
        shown.clear();
        const int rows = sorted.rowCount(folder);
        for (int row = 0; row < rows; row += 37)
            shown.append(sorted.index(row, 0, folder));
        // The window gets its turn between slices, while rows still come.
        turns_while_loading += rows > 0 && rows < count ? 1 : 0;
    };
    QTimer turn;
    connect(&turn, &QTimer::timeout, this, look);
    turn.start(0);

    sorted.fetchMore(folder);
    QTRY_COMPARE_WITH_TIMEOUT(sorted.rowCount(folder), count, 60000);
    look();
    QVERIFY(names_in_order(names_under(sorted, folder)));
    QCOMPARE(moved, 0);
    QVERIFY2(insertions >= 3, qPrintable(QString::number(insertions)));
    QVERIFY2(largest <= 16384, qPrintable(QString::number(largest)));
    QVERIFY(turns_while_loading > 0);
    // The shared model's own order is never shown, so it never re-sorts the folder.
    const QModelIndex source_folder = model.index(dir);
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
    for (int i = 0; i < count; ++i)
        QVERIFY(make_file(dir + QStringLiteral("/r%1_%2").arg(QRandomGenerator::global()->bounded(100000)).arg(i),
                          QRandomGenerator::global()->bounded(5000)));

    QFileSystemModel model;
    FileIconProvider icons;
    model.setIconProvider(&icons);
    model.setRootPath(QDir::rootPath());
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    const QModelIndex source_folder = model.index(dir);
    const QPersistentModelIndex folder = sorted.mapFromSource(source_folder);
    QVERIFY(folder.isValid());

    bool reordered = false;
    bool waiting_after_reorder = false;
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &parent, int first, int last) {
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
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), count);
    for (int row = 0; row < count; ++row) {
        const QModelIndex item = sorted.index(row, 0, folder);
        QCOMPARE(model.fileName(sorted.mapToSource(item)), names.at(row));
    }
}

VANTREL_TEST_MAIN(TestFolderSortModel)
#include "tst_foldersortmodel.moc"
