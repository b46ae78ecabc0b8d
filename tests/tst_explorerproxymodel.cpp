/*
 * Checks the proxy that stands between a QFileSystemModel and the views: shortened names, name and
 * folder filters, and sorting. Each test writes real files, waits for the source model to load
 * them, puts a proxy on top and reads back the rows it shows. The proxy filters ancestors as well
 * as children, so most tests name the shown folder with setRootSourceIndex, which keeps the path
 * down to it from being filtered away. Sorting is tried both in the proxy's own folder order and
 * in its ordinary sorting, and the two must agree.
 */
#include "support/modelwait.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Reads the rows in the proxy's order and by their displayed text, so filtering, sorting and
// hidden extensions all show in the result. An invalid parent gives the top-level rows instead.
QStringList child_names(const QSortFilterProxyModel &proxy, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(parent); ++row)
        names << proxy.index(row, 0, parent).data().toString();
    return names;
}

} // namespace

class TestExplorerProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void hidden_extension_names_data();
    void hidden_extension_names();
    void filter_matches_full_name_while_extensions_hidden();
    void root_chain_survives_name_filter();
    void folders_only();
    void folders_only_keeps_root_chain();
    void sort_by_value_data();
    void sort_by_value();
    void name_order_data();
    void name_order();
    void sort_by_kind();
};

void TestExplorerProxyModel::hidden_extension_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("is_folder");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain extension") << "report.pdf" << false << "report";
    // Only the part after the last dot is dropped.
    QTest::newRow("double extension") << "archive.tar.gz" << false << "archive.tar";
    QTest::newRow("leading dot only") << ".profile" << false << ".profile";
    // Leading dots do not start an extension, however many there are; otherwise this name would be
    // cut to a single dot.
    QTest::newRow("two leading dots") << "..hidden" << false << "..hidden";
    // The leading dot is kept as part of the name and the second one starts the extension, so .b
    // is dropped.
    QTest::newRow("leading dot and extension") << ".a.b" << false << ".a";
    QTest::newRow("trailing dot") << "a." << false << "a";
    QTest::newRow("no dot") << "README" << false << "README";
    // Folders are shortened by the same rule as files.
    QTest::newRow("folder with dot") << "Photos.2020" << true << "Photos";
    QTest::newRow("bundle") << "Editor.app" << true << "Editor";
}

void TestExplorerProxyModel::hidden_extension_names()
{
    QFETCH(QString, name);
    QFETCH(bool, is_folder);
    QFETCH(QString, shown);

    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("names"));
    const QString path = dir + QLatin1Char('/') + name;
    if (is_folder)
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(make_file(path));

    QFileSystemModel model;
    // QFileSystemModel leaves out hidden entries by default, so names such as .profile would not
    // reach the proxy at all.
    model.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    model.setRootPath(dir);
    // QFileSystemModel reads folders in another thread, so the rows are not there until it reports
    // the folder as loaded.
    QVERIFY(wait_for_folder_loaded(&model, dir));

    // Declared after the source model, so it is destroyed first and does not outlive the model it
    // reads.
    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    // Dot-names show only with hidden files shown.
    proxy.setShowHidden(true);
    // A full invalidate drops proxy indexes; a persistent one follows the item.
    const QPersistentModelIndex item = proxy.mapFromFileSystem(model.index(path));
    // Checked here because the comparisons below would otherwise read empty text from an invalid
    // index.
    QVERIFY(item.isValid());

    QCOMPARE(item.data().toString(), name);
    proxy.setHideExtensions(true);
    QCOMPARE(item.data().toString(), shown);
    // Only the displayed name changes: the edit value and the other columns stay whole.
    QCOMPARE(item.data(Qt::EditRole).toString(), name);
    proxy.setHideExtensions(false);
    QCOMPARE(item.data().toString(), name);
}

void TestExplorerProxyModel::filter_matches_full_name_while_extensions_hidden()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("hidefilter"));
    QVERIFY(make_file(dir + QStringLiteral("/report.pdf")));
    QVERIFY(make_file(dir + QStringLiteral("/notes.txt")));

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setHideExtensions(true);
    const QModelIndex root = model.index(dir);
    proxy.setRootSourceIndex(root);
    // pdf occurs in the extension alone, and the row is displayed as report, so a filter on the
    // displayed text would find nothing.
    proxy.setFilterFixedString(QStringLiteral("pdf"));
    QCOMPARE(child_names(proxy, proxy.mapFromFileSystem(root)), QStringList{QStringLiteral("report")});
}

void TestExplorerProxyModel::root_chain_survives_name_filter()
{
    // Neither this folder's name nor other contains tax, while TAXES matches when case is ignored.
    // That separates rows kept by the filter from those kept as part of the path.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("Documents"));
    QVERIFY(make_file(dir + QStringLiteral("/tax_2020.pdf")));
    QVERIFY(make_file(dir + QStringLiteral("/notes.txt")));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("TAXES")));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("other")));
    QVERIFY(make_file(dir + QStringLiteral("/other/tax.txt")));

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setRootSourceIndex(model.index(dir));
    proxy.setFilterFixedString(QStringLiteral("tax"));

    // The folder and every ancestor up to "/" stay although none matches "tax".
    for (QString path = dir;; path = QFileInfo(path).absolutePath()) {
        QVERIFY2(proxy.mapFromFileSystem(model.index(path)).isValid(), qPrintable(path));
        // Tested after the check, so "/" is checked as well. The parent of "/" is "/" again, so
        // the loop needs this way out.
        if (path == QDir::rootPath())
            break;
    }
    QStringList names = child_names(proxy, proxy.mapFromFileSystem(model.index(dir)));
    // No sort was asked of the proxy, so the order is fixed here. Capitals come first in this
    // comparison, which puts TAXES ahead of tax_2020.pdf.
    names.sort();
    // "other" is hidden although it holds a match: filtering is not recursive.
    QCOMPARE(names, (QStringList{QStringLiteral("TAXES"), QStringLiteral("tax_2020.pdf")}));

    // Without a root the chain protects nothing: the ancestors themselves fail the filter.
    proxy.setRootSourceIndex(QModelIndex());
    // With the folder itself filtered out there is no proxy index to show its contents under,
    // which is why a view has to name its root.
    QVERIFY(!proxy.mapFromFileSystem(model.index(dir)).isValid());
}

void TestExplorerProxyModel::folders_only()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("foldersonly"));
    QVERIFY(make_file(dir + QStringLiteral("/file.txt")));
    QVERIFY(QDir(dir).mkpath(QStringLiteral("outer/inner")));
    QVERIFY(make_file(dir + QStringLiteral("/outer/deep.txt")));

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));
    // QFileSystemModel loads one folder at a time, so the contents of outer need a wait of their
    // own.
    QVERIFY(wait_for_folder_loaded(&model, dir + QStringLiteral("/outer")));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFoldersOnly(true);
    // No name filter is set here, so the folder can be mapped without naming it as the root.
    const QModelIndex top = proxy.mapFromFileSystem(model.index(dir));
    QVERIFY(top.isValid());
    QCOMPARE(child_names(proxy, top), QStringList{QStringLiteral("outer")});
    const QModelIndex outer = proxy.mapFromFileSystem(model.index(dir + QStringLiteral("/outer")));
    // The rule holds at deeper levels too: deep.txt is dropped and inner stays.
    QCOMPARE(child_names(proxy, outer), QStringList{QStringLiteral("inner")});
}

void TestExplorerProxyModel::folders_only_keeps_root_chain()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("fileroot"));
    QVERIFY(make_file(dir + QStringLiteral("/shown.txt")));
    QVERIFY(make_file(dir + QStringLiteral("/other.txt")));

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFoldersOnly(true);
    const QModelIndex file = model.index(dir + QStringLiteral("/shown.txt"));
    QVERIFY(!proxy.mapFromFileSystem(file).isValid());
    // The root is a file this time, which the folders-only rule would drop. Naming it as root has
    // to win over that rule.
    proxy.setRootSourceIndex(file);
    QVERIFY(proxy.mapFromFileSystem(file).isValid());
    // The exception covers the root and its ancestors, not the files beside it.
    QVERIFY(!proxy.mapFromFileSystem(model.index(dir + QStringLiteral("/other.txt"))).isValid());
}

// Every check in the test runs once per way of sorting, and both have to give the same order.
void TestExplorerProxyModel::sort_by_value_data()
{
    QTest::addColumn<bool>("own_order");
    QTest::newRow("views' own folder order") << true;
    QTest::newRow("sorting in the proxy (tree)") << false;
}

void TestExplorerProxyModel::sort_by_value()
{
    QFETCH(bool, own_order);
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("sorting"));
    // Sizes whose texts sort the other way round ("10.0 MB" < "9 KB" by text).
    QVERIFY(make_file(dir + QStringLiteral("/small.bin"), 9 * 1024));
    QVERIFY(make_file(dir + QStringLiteral("/large.bin"), 10 * 1024 * 1024));
    QVERIFY(make_file(dir + QStringLiteral("/medium.bin"), 300 * 1024));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder")));
    const struct { const char *name; QDateTime time; } dated[] = {
        {"small.bin", QDateTime(QDate(2021, 10, 1), QTime(9, 0))},
        {"large.bin", QDateTime(QDate(2019, 12, 25), QTime(18, 30))},
        {"medium.bin", QDateTime(QDate(2020, 9, 1), QTime(7, 15))},
        {"folder", QDateTime(QDate(2021, 1, 15), QTime(12, 0))},
    };
    // The times are set before the model is created, so it reads these and not the moment the
    // files were made.
    for (const auto &d : dated) {
        const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(d.name));
        // utimensat takes the access time first and the modification time second; both get the
        // same value.
        const timespec times[2] = {{d.time.toSecsSinceEpoch(), 0}, {d.time.toSecsSinceEpoch(), 0}};
        QCOMPARE(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));

    ExplorerProxyModel proxy;
    proxy.setOwnFolderOrder(own_order);
    proxy.setSourceModel(&model);
    const QModelIndex source_root = model.index(dir);
    proxy.setRootSourceIndex(source_root);
    // The root is mapped again on each call, because a proxy index kept from before may no longer
    // hold after a new sort or filter.
    const auto names = [&] { return child_names(proxy, proxy.mapFromFileSystem(source_root)); };
    // Another pane's proxy over the same model keeps its own order throughout.
    ExplorerProxyModel other;
    other.setOwnFolderOrder(true);
    other.setSourceModel(&model);
    other.setRootSourceIndex(source_root);
    // Sorted by name once and then left alone. It is compared again at the end, after the first
    // proxy has changed column, direction and extensions.
    other.sort(0, Qt::AscendingOrder);
    const QStringList other_order{QStringLiteral("folder"), QStringLiteral("large.bin"),
                                  QStringLiteral("medium.bin"), QStringLiteral("small.bin")};
    QCOMPARE(child_names(other, other.mapFromFileSystem(source_root)), other_order);

    // A folder has no byte count: it comes before every file.
    proxy.sort(1, Qt::AscendingOrder);
    // In bytes the files are 9216, 307200 and 10485760. The check polls, so an order that settles
    // a moment later still passes.
    QTRY_COMPARE(names(), (QStringList{QStringLiteral("folder"), QStringLiteral("small.bin"),
                                       QStringLiteral("medium.bin"), QStringLiteral("large.bin")}));
    // Descending is the full reverse, so the folder goes last instead of staying on top.
    proxy.sort(1, Qt::DescendingOrder);
    QTRY_COMPARE(names(), (QStringList{QStringLiteral("large.bin"), QStringLiteral("medium.bin"),
                                       QStringLiteral("small.bin"), QStringLiteral("folder")}));

    // Column 3 is the modification date: 2019 for large, 2020 for medium, January 2021 for the
    // folder and October 2021 for small. The folder takes its place among the files.
    proxy.sort(3, Qt::AscendingOrder);
    QTRY_COMPARE(names(), (QStringList{QStringLiteral("large.bin"), QStringLiteral("medium.bin"),
                                       QStringLiteral("folder"), QStringLiteral("small.bin")}));

    // Names sort by the full name, so hidden extensions do not change the order, and
    // the folder is not put ahead of the files.
    proxy.setHideExtensions(true);
    proxy.sort(0, Qt::DescendingOrder);
    QTRY_COMPARE(names(), (QStringList{QStringLiteral("small"), QStringLiteral("medium"),
                                       QStringLiteral("large"), QStringLiteral("folder")}));
    // Still the same order and still with .bin in the names, so neither the sorting nor the hidden
    // extensions reached this proxy through the shared model.
    QCOMPARE(child_names(other, other.mapFromFileSystem(source_root)), other_order);
}

void TestExplorerProxyModel::name_order_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("hide_extensions");
    QTest::addColumn<QStringList>("shown");

    // Compared as text, file10 would come before file2. Equal values need a fixed order as well: 2
    // comes before 02.
    QTest::newRow("digit runs by value")
        << QStringList{"file10", "file2", "file1", "file02"} << false
        << QStringList{"file1", "file2", "file02", "file10"};
    // Case decides only between names that are otherwise equal, so Apple comes just before apple
    // and both come before Banana.
    QTest::newRow("capitals and small letters together")
        << QStringList{"Zebra", "apple", "Banana", "banana2", "Apple"} << false
        << QStringList{"Apple", "apple", "Banana", "banana2", "Zebra"};
    // In the full names the hyphen of a-b.txt sorts before the dot of a.zip. Sorted by what is
    // shown, a would come before a-b.
    QTest::newRow("hidden extensions do not change the order")
        << QStringList{"a.zip", "a-b.txt", "c.txt"} << true << QStringList{"a-b", "a", "c"};
    // The accented first letters count as the same, so the second letter decides and a comes
    // before b.
    QTest::newRow("non-ASCII letters without regard to case")
        << QStringList{"\u00e9b", "\u00c9a"} << false << QStringList{"\u00c9a", "\u00e9b"};
}

void TestExplorerProxyModel::name_order()
{
    QFETCH(QStringList, files);
    QFETCH(bool, hide_extensions);
    QFETCH(QStringList, shown);
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("names"));
    for (const QString &name : files)
        QVERIFY(make_file(dir + QLatin1Char('/') + name));

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));
    // Both ways of sorting run over the same loaded model, each with a new proxy, so no order is
    // left over from the round before.
    for (bool own_order : {true, false}) {
        ExplorerProxyModel proxy;
        proxy.setOwnFolderOrder(own_order);
        proxy.setSourceModel(&model);
        proxy.setHideExtensions(hide_extensions);
        const QModelIndex source_root = model.index(dir);
        proxy.setRootSourceIndex(source_root);
        proxy.sort(0, Qt::AscendingOrder);
        // Compared without polling, so the sort has to be finished when the call returns.
        QCOMPARE(child_names(proxy, proxy.mapFromFileSystem(source_root)), shown);
    }
}

// Rows sorted by kind group by the text the Kind column shows, names breaking
// ties, whichever column was sorted before and while new kinds arrive.
void TestExplorerProxyModel::sort_by_kind()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("kinds"));
    for (const char *name : {"b.txt", "a.png", "c.txt", "d.pdf", "e.png", "notes"})
        QVERIFY(make_file(dir + QLatin1Char('/') + QLatin1String(name)));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder")));

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));
    ExplorerProxyModel proxy;
    proxy.setOwnFolderOrder(true);
    proxy.setSourceModel(&model);
    const QModelIndex source_root = model.index(dir);
    proxy.setRootSourceIndex(source_root);

    // The order the Kind column asks for, made from what the model shows in it.
    const auto expected = [&](Qt::SortOrder order) {
        // Pairs of kind and name compare by kind first and then by name, which is exactly the
        // grouping with names as tie-breaker. Kinds are put in small letters so that case does not
        // split them.
        QList<QPair<QString, QString>> rows;
        for (int row = 0; row < model.rowCount(source_root); ++row) {
            const QModelIndex item = model.index(row, 0, source_root);
            rows.append({model.type(item).toLower(), model.fileName(item)});
        }
        std::sort(rows.begin(), rows.end());
        // Reversing the whole list turns the names round within a kind too: c.txt then comes
        // before b.txt.
        if (order == Qt::DescendingOrder)
            std::reverse(rows.begin(), rows.end());
        QStringList names;
        for (const auto &row : std::as_const(rows))
            names << row.second;
        return names;
    };
    const auto names = [&] { return child_names(proxy, proxy.mapFromFileSystem(source_root)); };

    // Sorting by size first leaves rows in another order, which the sort by kind must not build
    // on.
    proxy.sort(1, Qt::AscendingOrder);
    proxy.sort(2, Qt::AscendingOrder);
    QCOMPARE(names(), expected(Qt::AscendingOrder));
    // The kinds seen before must not mislead the next sort by kind.
    proxy.sort(0, Qt::AscendingOrder);
    proxy.sort(2, Qt::DescendingOrder);
    QCOMPARE(names(), expected(Qt::DescendingOrder));

    // A file of a kind not seen yet takes its place among the others.
    QVERIFY(make_file(dir + QStringLiteral("/0.html")));
    // Six files and a folder make seven rows and the new file makes eight. The model learns of it
    // from its folder watcher, so the row appears some time after the file.
    QTRY_COMPARE(model.rowCount(source_root), 8);
    // The source having the row does not mean the proxy has placed it yet, so this polls as well.
    QTRY_COMPARE(names(), expected(Qt::DescendingOrder));
    // Turning the direction round afterwards checks that the new kind is ranked properly and did
    // not just land in the right place once.
    proxy.sort(2, Qt::AscendingOrder);
    QCOMPARE(names(), expected(Qt::AscendingOrder));
}

VANTREL_TEST_MAIN(TestExplorerProxyModel)
#include "tst_explorerproxymodel.moc"
