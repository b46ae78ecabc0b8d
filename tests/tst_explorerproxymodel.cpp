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

#include <fcntl.h>
#include <sys/stat.h>

namespace {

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
    void size_and_date_sort_by_value();
};

void TestExplorerProxyModel::hidden_extension_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("is_folder");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain extension") << "report.pdf" << false << "report";
    QTest::newRow("double extension") << "archive.tar.gz" << false << "archive.tar";
    QTest::newRow("leading dot only") << ".profile" << false << ".profile";
    QTest::newRow("two leading dots") << "..hidden" << false << "..hidden";
    QTest::newRow("leading dot and extension") << ".a.b" << false << ".a";
    QTest::newRow("trailing dot") << "a." << false << "a";
    QTest::newRow("no dot") << "README" << false << "README";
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
    model.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    // A full invalidate drops proxy indexes; a persistent one follows the item.
    const QPersistentModelIndex item = proxy.mapFromSource(model.index(path));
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
    proxy.setFilterFixedString(QStringLiteral("pdf"));
    QCOMPARE(child_names(proxy, proxy.mapFromSource(root)), QStringList{QStringLiteral("report")});
}

void TestExplorerProxyModel::root_chain_survives_name_filter()
{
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
        QVERIFY2(proxy.mapFromSource(model.index(path)).isValid(), qPrintable(path));
        if (path == QDir::rootPath())
            break;
    }
    QStringList names = child_names(proxy, proxy.mapFromSource(model.index(dir)));
    names.sort();
    // "other" is hidden although it holds a match: filtering is not recursive.
    QCOMPARE(names, (QStringList{QStringLiteral("TAXES"), QStringLiteral("tax_2020.pdf")}));

    // Without a root the chain protects nothing: the ancestors themselves fail the filter.
    proxy.setRootSourceIndex(QModelIndex());
    QVERIFY(!proxy.mapFromSource(model.index(dir)).isValid());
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
    QVERIFY(wait_for_folder_loaded(&model, dir + QStringLiteral("/outer")));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFoldersOnly(true);
    const QModelIndex top = proxy.mapFromSource(model.index(dir));
    QVERIFY(top.isValid());
    QCOMPARE(child_names(proxy, top), QStringList{QStringLiteral("outer")});
    const QModelIndex outer = proxy.mapFromSource(model.index(dir + QStringLiteral("/outer")));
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
    QVERIFY(!proxy.mapFromSource(file).isValid());
    proxy.setRootSourceIndex(file);
    QVERIFY(proxy.mapFromSource(file).isValid());
    QVERIFY(!proxy.mapFromSource(model.index(dir + QStringLiteral("/other.txt"))).isValid());
}

void TestExplorerProxyModel::size_and_date_sort_by_value()
{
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
    for (const auto &d : dated) {
        const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(d.name));
        const timespec times[2] = {{d.time.toSecsSinceEpoch(), 0}, {d.time.toSecsSinceEpoch(), 0}};
        QCOMPARE(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }

    QFileSystemModel model;
    model.setRootPath(dir);
    QVERIFY(wait_for_folder_loaded(&model, dir));

    ExplorerProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortInSource(true);
    const QModelIndex source_root = model.index(dir);
    proxy.setRootSourceIndex(source_root);

    proxy.sort(1, Qt::AscendingOrder);
    QTRY_COMPARE(child_names(proxy, proxy.mapFromSource(source_root)),
                 (QStringList{QStringLiteral("folder"), QStringLiteral("small.bin"),
                              QStringLiteral("medium.bin"), QStringLiteral("large.bin")}));

    proxy.sort(3, Qt::AscendingOrder);
    QTRY_COMPARE(child_names(proxy, proxy.mapFromSource(source_root)),
                 (QStringList{QStringLiteral("large.bin"), QStringLiteral("medium.bin"),
                              QStringLiteral("folder"), QStringLiteral("small.bin")}));

    // Names sort by the full name, so hidden extensions do not change the order.
    proxy.setHideExtensions(true);
    proxy.sort(0, Qt::DescendingOrder);
    QCOMPARE(child_names(proxy, proxy.mapFromSource(source_root)),
             (QStringList{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large"),
                          QStringLiteral("folder")}));
    QCOMPARE(proxy.sortColumn(), -1);

    // A proxy that sorts by itself (the tree's) leaves the shared model's order alone.
    ExplorerProxyModel own;
    own.setSourceModel(&model);
    own.setRootSourceIndex(source_root);
    own.sort(0, Qt::AscendingOrder);
    QCOMPARE(child_names(own, own.mapFromSource(source_root)),
             (QStringList{QStringLiteral("folder"), QStringLiteral("large.bin"),
                          QStringLiteral("medium.bin"), QStringLiteral("small.bin")}));
    QCOMPARE(child_names(proxy, proxy.mapFromSource(source_root)).first(), QStringLiteral("small"));
}

VANTREL_TEST_MAIN(TestExplorerProxyModel)
#include "tst_explorerproxymodel.moc"
