/*
 * Shows a folder in an explorer pane, then takes it away or changes what lies at its path: by
 * deleting or moving it, by a drop from the other pane, or by mounting or unmounting a tmpfs
 * there. The tests then wait for the pane to react and check where it lands and what it lists.
 * init() builds a small folder tree and a new window for each test and data row, and cleanup()
 * takes both down again. A check that fails inside a helper ends just that helper, so tests ask
 * QTest::currentTestFailed() after verify_shows().
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"
#include "views/filetableview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <memory>
#include <optional>

// A folder a pane shows that goes away or changes under it: deleted, moved, a
// volume mounted over it or unmounted from under it.
class TestVanishedFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shown_folder_goes_data();
    void shown_folder_goes();
    void drop_from_other_pane_moves_shown_folder();
    void volume_unmounted_while_shown_data();
    void volume_unmounted_while_shown();
    void volume_mounted_over_visited_folder_data();
    void volume_mounted_over_visited_folder();

private:
    QString path(const QString &relative) const { return base + QLatin1Char('/') + relative; }
    static bool make_file(const QString &file);
    // The names the pane's table shows, sorted.
    static QStringList shown_names(ExplorerPane *pane);
    // The pane shows `folder` the way a navigation there would show it.
    static void verify_shows(ExplorerPane *pane, const QString &folder);

    QString base;
    std::unique_ptr<Vantrel> window;
    // Points into window, so it is good only while that window lives; init() sets it anew.
    ExplorerPane *pane = nullptr;
};

bool TestVanishedFolder::make_file(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write("x", 1) == 1;
}

void TestVanishedFolder::init()
{
    TestEnvironment::clear_settings();
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("vanish"));
    // mkpath() makes the folders in between too, so "P/sub/deep" also gives P and P/sub.
    for (const char *name : {"P/sub/deep", "Q", "elsewhere", "vol", "m"})
        QVERIFY(QDir(base).mkpath(QLatin1String(name)));
    QVERIFY(make_file(path(QStringLiteral("P/sub/deep/f.txt"))));
    QVERIFY(make_file(path(QStringLiteral("P/p.txt"))));
    window = std::make_unique<Vantrel>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    pane = window->pane_left;
    pane->set_view_mode(QStringLiteral("list"));
}

void TestVanishedFolder::cleanup()
{
    // The window goes first, so that no pane is left to react when its folders are deleted.
    window.reset();
    QDir(base).removeRecursively();
}

QStringList TestVanishedFolder::shown_names(ExplorerPane *pane)
{
    // Counts the rows the model has read so far, and QFileSystemModel reads folders in the
    // background: wait for the folder to load, or retry the comparison, before trusting the
    // result.
    QStringList names;
    const QModelIndex root = pane->table->rootIndex();
    for (int row = 0; row < pane->proxy_model->rowCount(root); ++row)
        names << pane->proxy_model->index(row, 0, root).data().toString();
    names.sort();
    return names;
}

void TestVanishedFolder::verify_shows(ExplorerPane *pane, const QString &folder)
{
    // The change reaches the pane through the event loop, hence the long wait. What follows is
    // compared without waiting: address field, history, tree and views must already agree once
    // current_path has changed.
    QTRY_COMPARE_WITH_TIMEOUT(pane->current_path, folder, 10000);
    QCOMPARE(pane->path_input->text(), folder);
    QCOMPARE(pane->history.last(), folder);
    // The landing counts as a new visit at the end of the history, so nothing lies forward of it.
    QCOMPARE(pane->history_index, pane->history.size() - 1);
    QCOMPARE(pane->model->filePath(pane->tree_proxy->mapToFileSystem(pane->tree->currentIndex())), folder);
    for (QAbstractItemView *view : pane->views()) {
        const QModelIndex root = pane->proxy_model->mapToFileSystem(view->rootIndex());
        // An invalid root index would make the view list the top of the whole model instead of a
        // folder.
        QVERIFY(root.isValid());
        QCOMPARE(pane->model->filePath(root), folder);
    }
    QVERIFY(wait_for_folder_loaded(pane->model, folder));
    // On Unix the top level of QFileSystemModel holds one row named "/"; seeing it means the table
    // lost its root.
    QVERIFY(!shown_names(pane).contains(QStringLiteral("/")));
}

void TestVanishedFolder::shown_folder_goes_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("removed");
    // Empty: deleted; otherwise moved there.
    QTest::addColumn<QString>("moved_to");
    // Relative to base, with "." for base itself. The pane is expected in the nearest folder above
    // that still exists: with P/sub/deep shown and P deleted, that is base.
    QTest::addColumn<QString>("lands_in");

    QTest::newRow("deleted") << "P/sub" << "P/sub" << QString() << "P";
    QTest::newRow("moved away") << "P/sub" << "P/sub" << "elsewhere/sub" << "P";
    QTest::newRow("folder above deleted") << "P/sub/deep" << "P/sub" << QString() << "P";
    QTest::newRow("folder above moved away") << "P/sub/deep" << "P/sub" << "elsewhere/sub" << "P";
    QTest::newRow("all above deleted") << "P/sub/deep" << "P" << QString() << ".";
}

void TestVanishedFolder::shown_folder_goes()
{
    QFETCH(QString, shown);
    QFETCH(QString, removed);
    QFETCH(QString, moved_to);
    QFETCH(QString, lands_in);
    // path(".") would give base with "/." at its end, which would not equal the path the pane
    // reports.
    const QString lands = lands_in == QLatin1String(".") ? base : path(lands_in);

    pane->navigate(path(shown));
    QVERIFY(wait_for_folder_loaded(pane->model, path(shown)));
    // Lets events left over from the navigation run before the visits are counted and the folder
    // goes.
    QCoreApplication::processEvents();
    const int visits = pane->history.size();

    if (moved_to.isEmpty())
        QVERIFY(QDir(path(removed)).removeRecursively());
    else
        QVERIFY(QDir().rename(path(removed), path(moved_to)));

    verify_shows(pane, lands);
    if (QTest::currentTestFailed())
        return;
    // One visit is added however many levels vanish: going from P/sub/deep to P must not leave a
    // visit to P/sub in between.
    QCOMPARE(pane->history.size(), visits + 1);
    // In each row the landing folder is the parent of the removed one, so the removed name would
    // be listed here if the model kept a stale row.
    QVERIFY(!shown_names(pane).contains(QFileInfo(removed).fileName()));
    // Up goes on from there.
    pane->go_up();
    // For a folder path without a closing slash, absolutePath() is its parent: for P that is base.
    QCOMPARE(pane->current_path, QFileInfo(lands).absolutePath());
}

void TestVanishedFolder::drop_from_other_pane_moves_shown_folder()
{
    window->toggle_dual_view();
    QVERIFY(window->is_dual());
    ExplorerPane *right = window->right_pane();
    right->navigate(path(QStringLiteral("P/sub")));
    pane->navigate(path(QStringLiteral("P")));
    QVERIFY(wait_for_folder_loaded(pane->model, path(QStringLiteral("P"))));
    QVERIFY(wait_for_folder_loaded(pane->model, path(QStringLiteral("P/sub"))));

    // The left pane moves the right pane's folder into Q: a drop of it on "Q" as
    // the left pane shows base.
    pane->navigate(base);
    // Q can be found and aimed at only once the left pane lists base.
    QVERIFY(wait_for_folder_loaded(pane->model, base));
    const QModelIndex q = pane->proxy_model->mapFromFileSystem(pane->model->index(path(QStringLiteral("Q"))));
    QVERIFY(q.isValid());
    // The row has a rectangle only after the view has laid itself out, and the drop position is
    // taken from it.
    QTRY_VERIFY(!pane->table->visualRect(q).isEmpty());
    const QPoint pos = pane->table->visualRect(q).center();

    // The drag events keep only a pointer to this object, so it is declared before them and
    // outlives them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path(QStringLiteral("P/sub")))});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QWidget *viewport = pane->table->viewport();
    // Sent by hand in the order a real drag has: enter, move, drop.
    QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    {
        // sendEvent() returns only when the drop has been handled, so the watch must exist before
        // it. It stays until no file operation is active, and one dialog is expected in all that
        // time.
        DialogWatch dialogs({QStringLiteral("Move")});
        QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(QTest::qWaitFor([] { return !FileOperationRunner::any_active(); }, 20000));
        QCOMPARE(dialogs.shown.size(), 1);
    }
    QTRY_VERIFY(QFileInfo::exists(path(QStringLiteral("Q/sub"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("P/sub"))));

    verify_shows(right, path(QStringLiteral("P")));
    if (QTest::currentTestFailed())
        return;
    // P held sub and p.txt; with sub moved to Q, just the file is left.
    QCOMPARE(shown_names(right), QStringList{QStringLiteral("p.txt")});
}

void TestVanishedFolder::volume_unmounted_while_shown_data()
{
    QTest::addColumn<QString>("shown");
    // Both rows end in vol: the mount point outlives the volume, while sub existed only on it.
    QTest::newRow("folder on the volume") << "vol/sub";
    QTest::newRow("top of the volume") << "vol";
}

// What lay under the volume is shown, not what the volume held.
void TestVanishedFolder::volume_unmounted_while_shown()
{
    QFETCH(QString, shown);
    // Made before mounting, so the volume hides it and unmounting brings it back.
    QVERIFY(make_file(path(QStringLiteral("vol/under.txt"))));
    // An optional, so that the test can end the mount midway with reset().
    std::optional<TestMount> mount;
    mount.emplace(TestMount::tmpfs(path(QStringLiteral("vol")), "1m"));
    SKIP_UNLESS_MOUNTED(*mount);
    QVERIFY(QDir(path(QStringLiteral("vol"))).mkpath(QStringLiteral("sub")));
    QVERIFY(make_file(path(QStringLiteral("vol/sub/on_volume.txt"))));

    pane->navigate(path(QStringLiteral("vol")));
    QVERIFY(wait_for_folder_loaded(pane->model, path(QStringLiteral("vol"))));
    // Seeing sub and not under.txt shows that the pane really reads the volume before it goes.
    QCOMPARE(shown_names(pane), QStringList{QStringLiteral("sub")});
    pane->navigate(path(shown));
    QVERIFY(wait_for_folder_loaded(pane->model, path(shown)));

    mount.reset();
    QVERIFY(QFileInfo::exists(path(QStringLiteral("vol/under.txt"))));

    verify_shows(pane, path(QStringLiteral("vol")));
    if (QTest::currentTestFailed())
        return;
    // This needs a wait of its own: when the top of the volume was shown, current_path was vol all
    // along, so verify_shows() may pass before the new listing has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(shown_names(pane), QStringList{QStringLiteral("under.txt")}, 10000);
}

void TestVanishedFolder::volume_mounted_over_visited_folder_data()
{
    QTest::addColumn<QString>("way_back");
    QTest::newRow("refresh") << "refresh";
    QTest::newRow("leave and come back") << "leave";
    QTest::newRow("back and forward") << "history";
    QTest::newRow("other pane comes") << "other pane";
}

void TestVanishedFolder::volume_mounted_over_visited_folder()
{
    QFETCH(QString, way_back);
    const QString m = path(QStringLiteral("m"));
    QVERIFY(make_file(m + QStringLiteral("/under.txt")));
    window->toggle_dual_view();
    ExplorerPane *other = window->right_pane();
    other->navigate(base);

    // The refresh action works on the active pane, which has to be this one.
    pane->set_active();
    pane->navigate(m);
    QVERIFY(wait_for_folder_loaded(pane->model, m));
    // The model has now read the folder under the mount point; this is the listing that must not
    // survive the mount.
    QTRY_COMPARE(shown_names(pane), QStringList{QStringLiteral("under.txt")});
    // Refresh is tried on the folder shown while the volume comes.
    if (way_back != QLatin1String("refresh"))
        pane->navigate(base);

    TestMount mount = TestMount::tmpfs(m, "1m");
    SKIP_UNLESS_MOUNTED(mount);
    QVERIFY(make_file(m + QStringLiteral("/on_volume.txt")));

    ExplorerPane *looking = pane;
    if (way_back == QLatin1String("refresh")) {
        QCOMPARE(window->active_pane, pane);
        window->refresh_act->trigger();
    } else if (way_back == QLatin1String("leave")) {
        pane->navigate(m);
    } else if (way_back == QLatin1String("history")) {
        // The history ends in m, base with the pane at base, so back, forward, back goes to m,
        // base and m again.
        pane->go_back();
        pane->go_forward();
        QCOMPARE(pane->current_path, base);
        pane->go_back();
    } else {
        looking = other;
        other->navigate(m);
    }
    // The path changes at once, but the listing is read in the background, so the names get a
    // wait.
    QCOMPARE(looking->current_path, m);
    QTRY_COMPARE_WITH_TIMEOUT(shown_names(looking), QStringList{QStringLiteral("on_volume.txt")}, 10000);

    // Files made on the volume now show up by themselves: the model watches the
    // volume's folder, not the one under it.
    QVERIFY(make_file(m + QStringLiteral("/later.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(shown_names(looking),
                              (QStringList{QStringLiteral("later.txt"), QStringLiteral("on_volume.txt")}), 10000);
}

VANTREL_TEST_MAIN(TestVanishedFolder)
#include "tst_vanishedfolder.moc"
