/*
 * Changes real files in a scratch folder and checks which of those changes reach the pane's table
 * and tree, and how often the model lists a folder to find them. init() lays out the folders A,
 * A/busy, A/sub and B and leaves a window in the list view with A loaded, so each test starts with
 * A on screen. A test then changes the disk and either polls the names in the views or counts
 * directoryLoaded signals with a spy. Changes come in through the event loop, so a test has to
 * keep it running with a wait before it looks.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <memory>

// Which changes on disk the window follows: those in the folders it shows (the
// pane's folder and the folders open in its tree), a burst of them read once
// rather than at every change; not those in a folder it shows no more.
class TestFolderRefresh : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void change_in_shown_folder_appears_data();
    void change_in_shown_folder_appears();
    void change_in_unshown_subfolder_reads_nothing();
    void folder_shown_again_shows_changes_made_meanwhile_data();
    void folder_shown_again_shows_changes_made_meanwhile();
    void burst_of_changes_is_read_in_few_passes();

private:
    QString path(const QString &relative) const { return base + QLatin1Char('/') + relative; }
    static bool make_file(const QString &file);
    QStringList table_names() const;
    QStringList tree_names(const QString &folder) const;
    void expand_in_tree(const QString &folder) const;
    // How often the model listed `folder` since the spy began.
    static int loads_of(const QSignalSpy &spy, const QString &folder);

    QString base;
    std::unique_ptr<Vantrel> window;
    // Taken anew by init() from the window it has just made; not to be used once cleanup() has
    // reset `window`.
    ExplorerPane *pane = nullptr;
};

// Creates or truncates the file and puts one byte in it. The QFile closes as it goes out of scope,
// so the file is no longer open when the caller goes on to wait for it.
bool TestFolderRefresh::make_file(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("x", 1) == 1;
}

// Reads the rows under the table's own root index, through the model the table shows, so a name
// counts as present only when the view has a row for it.
QStringList TestFolderRefresh::table_names() const
{
    QStringList names;
    const QAbstractItemModel *m = pane->table->model();
    const QModelIndex root = pane->table->rootIndex();
    for (int row = 0; row < m->rowCount(root); ++row)
        names.append(m->index(row, 0, root).data(QFileSystemModel::FileNameRole).toString());
    return names;
}

// The folder must already be known to the tree's proxy: Qt takes an invalid parent index for the
// top level, whose names would then be listed instead.
QStringList TestFolderRefresh::tree_names(const QString &folder) const
{
    QStringList names;
    const QModelIndex parent = pane->tree_proxy->mapFromFileSystem(window->model->index(folder));
    for (int row = 0; row < pane->tree_proxy->rowCount(parent); ++row)
        names.append(pane->tree_proxy->index(row, 0, parent).data(QFileSystemModel::FileNameRole).toString());
    return names;
}

void TestFolderRefresh::expand_in_tree(const QString &folder) const
{
    pane->tree->expand(pane->tree_proxy->mapFromFileSystem(window->model->index(folder)));
}

// The spy keeps the signal's path as the first argument. It is cleaned before comparing, so
// "/x/A/" counts as "/x/A"; `folder` itself has to come in clean form, without a trailing slash.
int TestFolderRefresh::loads_of(const QSignalSpy &spy, const QString &folder)
{
    int count = 0;
    for (const QList<QVariant> &call : spy)
        count += QDir::cleanPath(call.at(0).toString()) == folder ? 1 : 0;
    return count;
}

void TestFolderRefresh::init()
{
    TestEnvironment::clear_settings();
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("refresh"));
    // mkpath makes missing parents too, so A comes with A/busy.
    for (const char *name : {"A/busy", "A/sub", "B"})
        QVERIFY(QDir(base).mkpath(QLatin1String(name)));
    // Written before the window exists, so the first listing of A already holds old.txt.
    QVERIFY(make_file(path(QStringLiteral("A/old.txt"))));
    QVERIFY(make_file(path(QStringLiteral("A/busy/first.txt"))));
    window = std::make_unique<Vantrel>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    pane = window->pane_left;
    pane->set_view_mode(QStringLiteral("list"));
    QVERIFY(pane->navigate(path(QStringLiteral("A"))));
    QVERIFY(wait_for_folder_loaded(window->model, path(QStringLiteral("A"))));
    // The model having loaded the folder is not yet the table showing it; the tests that remove or
    // compare rows need the row itself.
    QTRY_VERIFY(table_names().contains(QStringLiteral("old.txt")));
}

void TestFolderRefresh::cleanup()
{
    // The window goes first, so that nothing is following the folder while it is taken apart.
    window.reset();
    QDir(base).removeRecursively();
}

void TestFolderRefresh::change_in_shown_folder_appears_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("in_tree");
    QTest::newRow("file made in the pane's folder") << "A" << "new.txt" << true << false;
    // old.txt is the file init() made; `made` false means its row has to go.
    QTest::newRow("file removed from the pane's folder") << "A" << "old.txt" << false << false;
    QTest::newRow("folder made in a folder open in the tree") << "A/sub" << "made" << true << true;
    QTest::newRow("folder made in the pane's folder, seen in the tree") << "A" << "made" << true << true;
}

void TestFolderRefresh::change_in_shown_folder_appears()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, made);
    QFETCH(bool, in_tree);
    const QString target = path(folder + QLatin1Char('/') + name);
    // The tree cases make a folder, not a file, and look for it in the tree; `made` is not read
    // here.
    if (in_tree) {
        // A has to be open before A/sub can be seen open below it. Where `folder` is A itself, the
        // second call merely repeats the first.
        expand_in_tree(path(QStringLiteral("A")));
        expand_in_tree(path(folder));
        QVERIFY(wait_for_folder_loaded(window->model, path(folder)));
        QVERIFY(QDir().mkdir(target));
        QTRY_VERIFY_WITH_TIMEOUT(tree_names(path(folder)).contains(name), 10000);
        return;
    }
    if (made)
        QVERIFY(make_file(target));
    else
        QVERIFY(QFile::remove(target));
    // One comparison serves both ways: the name must turn up when the file was made and vanish
    // when it was removed.
    QTRY_COMPARE_WITH_TIMEOUT(table_names().contains(name), made, 10000);
}

void TestFolderRefresh::change_in_unshown_subfolder_reads_nothing()
{
    // Looked into once, then left: the busy folder is shown nowhere now, not
    // even open in the tree, where its parent is.
    const QString busy = path(QStringLiteral("A/busy"));
    const QString shown = path(QStringLiteral("A"));
    QVERIFY(pane->navigate(busy));
    QVERIFY(wait_for_folder_loaded(window->model, busy));
    QVERIFY(pane->navigate(shown));
    // Open in the tree, as the way down left it when the tree had listed it in
    // time; whether it had depends on the machine's pace, so it is opened here.
    const QModelIndex shown_in_tree = pane->tree_proxy->mapFromFileSystem(window->model->index(shown));
    QVERIFY(shown_in_tree.isValid());
    pane->tree->expand(shown_in_tree);
    QVERIFY(pane->tree->isExpanded(shown_in_tree));
    QVERIFY(!pane->tree->isExpanded(pane->tree_proxy->mapFromFileSystem(window->model->index(busy))));
    // Lets listings still under way from the navigation and the expanding finish, so that the spy
    // below does not count them.
    QTest::qWait(300);

    QSignalSpy loads(window->model, &QFileSystemModel::directoryLoaded);
    // Every second round also removes the file of the round before: round 1 makes churn_1 and
    // removes churn_0. Files thus both come and go, over at least 30 × 20 = 600 ms.
    for (int i = 0; i < 30; ++i) {
        QVERIFY(make_file(busy + QStringLiteral("/churn_%1.tmp").arg(i)));
        if (i % 2 == 1)
            QVERIFY(QFile::remove(busy + QStringLiteral("/churn_%1.tmp").arg(i - 1)));
        QTest::qWait(20);
    }
    // A listing may be put off until after the burst, so the counts are read only after a further
    // second.
    QTest::qWait(1000);
    QCOMPARE(loads_of(loads, busy), 0);
    QCOMPARE(loads_of(loads, shown), 0);

    // The window still follows its own folder.
    QVERIFY(make_file(path(QStringLiteral("A/control.txt"))));
    // Without this, the zero counts above would also come from a window that had stopped following
    // the disk altogether.
    QTRY_VERIFY_WITH_TIMEOUT(table_names().contains(QStringLiteral("control.txt")), 10000);
}

void TestFolderRefresh::folder_shown_again_shows_changes_made_meanwhile_data()
{
    QTest::addColumn<bool>("by_tree");
    QTest::newRow("navigated to again") << false;
    QTest::newRow("opened in the tree") << true;
}

void TestFolderRefresh::folder_shown_again_shows_changes_made_meanwhile()
{
    QFETCH(bool, by_tree);
    const QString other = path(QStringLiteral("B"));
    // B is visited first so that the model already holds a listing of it, which the changes made
    // while A is shown then put out of date.
    QVERIFY(pane->navigate(other));
    QVERIFY(wait_for_folder_loaded(window->model, other));
    QVERIFY(pane->navigate(path(QStringLiteral("A"))));
    QVERIFY(make_file(other + QStringLiteral("/late.txt")));
    QVERIFY(QDir(other).mkdir(QStringLiteral("late folder")));
    if (by_tree) {
        expand_in_tree(other);
        // The tree case waits for the folder, the table case for the file as well.
        QTRY_VERIFY_WITH_TIMEOUT(tree_names(other).contains(QStringLiteral("late folder")), 10000);
    } else {
        QVERIFY(pane->navigate(other));
        QTRY_VERIFY_WITH_TIMEOUT(table_names().contains(QStringLiteral("late.txt")), 10000);
        // No second wait: both entries were made before the pane came back, so they are expected
        // together.
        QVERIFY(table_names().contains(QStringLiteral("late folder")));
    }
}

void TestFolderRefresh::burst_of_changes_is_read_in_few_passes()
{
    const QString shown = path(QStringLiteral("A"));
    QSignalSpy loads(window->model, &QFileSystemModel::directoryLoaded);
    QElapsedTimer clock;
    clock.start();
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        QVERIFY(make_file(shown + QStringLiteral("/burst_%1.txt").arg(i)));
        QTest::qWait(25);
    }
    // The real duration sets the limit, as a slow machine stretches the burst. Forty waits of 25
    // ms take at least 1000 ms, which allows 1000 / 500 + 3 = 5 listings for 40 changes.
    const qint64 burst_ms = clock.elapsed();
    // The last file made is waited for; the earlier ones must then be there without more waiting,
    // so a pass that drops some of them fails.
    QTRY_VERIFY_WITH_TIMEOUT(table_names().contains(QStringLiteral("burst_%1.txt").arg(count - 1)), 10000);
    for (int i = 0; i < count; ++i)
        QVERIFY(table_names().contains(QStringLiteral("burst_%1.txt").arg(i)));
    // Half a second apart at most while the changes go on, and one after them:
    // not a listing of the folder at every change.
    QVERIFY2(loads_of(loads, shown) <= burst_ms / 500 + 3,
             qPrintable(QStringLiteral("%1 listings in %2 ms").arg(loads_of(loads, shown)).arg(burst_ms)));
}

VANTREL_TEST_MAIN(TestFolderRefresh)
#include "tst_folderrefresh.moc"
