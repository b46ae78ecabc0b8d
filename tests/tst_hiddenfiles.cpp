/*
 * Checks how the switch for hidden entries spreads through a window: to the listing of each view,
 * the folder tree, both panes, the text filter and the stored settings. Each test starts from a
 * new folder holding three visible and two dot-named entries, and from a window built on cleared
 * settings. The tests flip the switch by key, by a direct call or from the context menu, then read
 * back sorted names and compare them with fixed lists. The last test also closes the window and
 * builds a second one, which must come up in the same state.
 */
#include "app/vantrel.h"
#include "fs/hiddenentry.h"
#include "pane/explorerpane.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

// The switch that shows hidden entries: its key and menu item, what the views and
// the tree then show, the filter over them, and the next start.
class TestHiddenFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void names_decide_first_data();
    void names_decide_first();
    void key_switches_every_view_and_tree_data();
    void key_switches_every_view_and_tree();
    void filter_acts_on_shown_hidden_data();
    void filter_acts_on_shown_hidden();
    void menu_switches_both_panes_and_is_restored();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // The names the pane's active view shows, sorted.
    static QStringList shown_names(const ExplorerPane *pane);
    // The names of the tree's folders under `folder`, sorted.
    static QStringList tree_names(const ExplorerPane *pane, const QString &folder);
    void show_window();

    QString work;
    Vantrel *window = nullptr;
    // Belongs to window and dangles once that is deleted, so a test that builds a second window
    // must set it again.
    ExplorerPane *pane = nullptr;
    const QStringList visible{QStringLiteral("a.txt"), QStringLiteral("b.md"), QStringLiteral("plain")};
    const QStringList all{QStringLiteral(".dot.txt"), QStringLiteral(".dotdir"), QStringLiteral("a.txt"),
                          QStringLiteral("b.md"), QStringLiteral("plain")};
};

void TestHiddenFiles::init()
{
    // Settings outlive a window, so they are cleared before the new one is built; a stored
    // showHiddenFiles would otherwise decide what it shows at first.
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("hidden"));
    QVERIFY(QDir(work).mkpath(QStringLiteral(".dotdir/inside")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("plain")));
    for (const char *name : {"a.txt", "b.md", ".dot.txt"})
        QVERIFY(write_file(path(QLatin1String(name)), "x"));
    window = new Vantrel();
    pane = window->pane_left;
}

void TestHiddenFiles::cleanup()
{
    delete window;
    // If the next init() returns at a failed check before it has built a window, cleanup() then
    // deletes null, which does nothing, and not the old window again.
    window = nullptr;
    QDir(work).removeRecursively();
}

// Walks the rows that the view's own model reports under the view's root, so an entry that is
// filtered out is missing here although it is on disk. Sorting makes the result independent of the
// order in the view.
QStringList TestHiddenFiles::shown_names(const ExplorerPane *pane)
{
    const QAbstractItemView *view = pane->active_view();
    const QModelIndex root = view->rootIndex();
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << QFileInfo(pane->get_path_from_index(view->model()->index(row, 0, root))).fileName();
    names.sort();
    return names;
}

// The folder's index is mapped into the tree's proxy to count its rows, and each row is mapped
// back, because only the file system model can give the name for an index of its own.
QStringList TestHiddenFiles::tree_names(const ExplorerPane *pane, const QString &folder)
{
    const QModelIndex parent = pane->tree_proxy->mapFromFileSystem(pane->model->index(folder));
    QStringList names;
    for (int row = 0; row < pane->tree_proxy->rowCount(parent); ++row)
        names << pane->model->fileName(pane->tree_proxy->mapToFileSystem(pane->tree_proxy->index(row, 0, parent)));
    names.sort();
    return names;
}

// A failed check returns from this helper only: the caller runs on, with the test already marked
// as failed.
void TestHiddenFiles::show_window()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestHiddenFiles::names_decide_first_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("dot name") << ".profile" << true;
    QTest::newRow("two dots") << "..hidden" << true;
    QTest::newRow("dot and extension") << ".dot.txt" << true;
    QTest::newRow("plain") << "a.txt" << false;
    QTest::newRow("dot inside") << "a.b" << false;
    QTest::newRow("empty (the root)") << "" << false;
}

// A dot decides without asking for the entry's information; elsewhere than on
// macOS, nothing does.
void TestHiddenFiles::names_decide_first()
{
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    int asked = 0;
    const QFileInfo info(path(name));
    // The callback counts how often the entry's information is wanted. It returns a reference, so
    // info has to outlive the call.
    const bool result = is_hidden_entry(name, [&]() -> const QFileInfo & {
        ++asked;
        return info;
    });
    QCOMPARE(result, hidden);
#ifdef Q_OS_DARWIN
    // On macOS ".profile" is settled by its dot with 0 requests, while "a.txt" needs 1 to find out
    // whether the system hides it.
    QCOMPARE(asked, hidden ? 0 : 1);
#else
    QCOMPARE(asked, 0);
#endif
}

void TestHiddenFiles::key_switches_every_view_and_tree_data()
{
    QTest::addColumn<int>("view_index");
    QTest::newRow("detailed") << 0;
    QTest::newRow("matrix") << 1;
    QTest::newRow("ordered") << 2;
}

void TestHiddenFiles::key_switches_every_view_and_tree()
{
    QFETCH(int, view_index);
    show_window();
    // The view is chosen before active_view() is read below; the pointer would otherwise be to the
    // view that was active before.
    pane->view_stack->setCurrentIndex(view_index);
    QVERIFY(pane->navigate(work));
    QVERIFY(wait_for_folder_loaded(pane->model, work));
    QAbstractItemView *view = pane->active_view();
    view->setFocus();
    QCOMPARE(shown_names(pane), visible);
    // The tree lists folders only, so a.txt and b.md are absent from it in both states.
    QCOMPARE(tree_names(pane, work), QStringList{QStringLiteral("plain")});
    // b.md is visible in both states, so its selection and its place as current item have to
    // survive the switch in either direction.
    QVERIFY(select_in(pane, {path("b.md")}));

    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    // Compared without waiting: the views and the tree must have changed by the time the key press
    // returns.
    QCOMPARE(shown_names(pane), all);
    QCOMPARE(tree_names(pane, work), (QStringList{QStringLiteral(".dotdir"), QStringLiteral("plain")}));
    QVERIFY(window->show_hidden_act->isChecked());
    QVERIFY(window->right_pane()->shows_hidden());
    QCOMPARE(pane->get_path_from_index(view->currentIndex()), path("b.md"));
    QCOMPARE(selected_in(pane), QStringList{path("b.md")});

    // A hidden item selected beside it leaves the selection as it leaves the view.
    QVERIFY(select_in(pane, {path("b.md"), path(".dot.txt")}));
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(shown_names(pane), visible);
    QCOMPARE(tree_names(pane, work), QStringList{QStringLiteral("plain")});
    QVERIFY(!window->show_hidden_act->isChecked());
    QVERIFY(!window->right_pane()->shows_hidden());
    QCOMPARE(pane->get_path_from_index(view->currentIndex()), path("b.md"));
    QCOMPARE(selected_in(pane), QStringList{path("b.md")});
}

// The filter treats shown hidden entries like others. "DOT" matches without regard to case, and
// "filetype:txt" finds .dot.txt beside a.txt. In ".*" the dot is literal and must begin the name:
// a.txt, with its dot inside, is not matched.
void TestHiddenFiles::filter_acts_on_shown_hidden_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("with_hidden");
    QTest::addColumn<QStringList>("without");
    QTest::newRow("name") << "DOT" << QStringList{".dot.txt", ".dotdir"} << QStringList();
    QTest::newRow("file type") << "filetype:txt" << QStringList{".dot.txt", "a.txt"} << QStringList{"a.txt"};
    QTest::newRow("wildcard") << ".*" << QStringList{".dot.txt", ".dotdir"} << QStringList();
}

void TestHiddenFiles::filter_acts_on_shown_hidden()
{
    QFETCH(QString, text);
    QFETCH(QStringList, with_hidden);
    QFETCH(QStringList, without);
    window->set_show_hidden(true);
    QVERIFY(pane->navigate(work));
    QVERIFY(wait_for_folder_loaded(pane->model, work));
    pane->search_input->setText(text);
    pane->apply_search_filter();
    QCOMPARE(shown_names(pane), with_hidden);
    // The filter is not applied again after this point, so the switch itself must bring the
    // listing up to date while the filter text stays in force.
    window->set_show_hidden(false);
    QCOMPARE(shown_names(pane), without);
    window->set_show_hidden(true);
    QCOMPARE(shown_names(pane), with_hidden);
}

// The item of the menu of a view's empty space switches both panes, and the
// choice is the next start's.
void TestHiddenFiles::menu_switches_both_panes_and_is_restored()
{
    const QString item = QStringLiteral("Show Hidden Files");
    window->toggle_dual_view();
    show_window();
    for (ExplorerPane *each : {window->pane_left, window->right_pane()}) {
        each->set_view_mode(QStringLiteral("list"));
        QVERIFY(each->navigate(work));
    }
    QVERIFY(wait_for_folder_loaded(pane->model, work));
    QAbstractItemView *view = pane->active_view();
    // A point three pixels in from the bottom right corner, which the few entries of the list do
    // not reach; the next line makes sure of it.
    const QPoint empty(view->viewport()->width() - 3, view->viewport()->height() - 3);
    QVERIFY(!view->indexAt(empty).isValid());
    const QPoint on_item = view->visualRect(pane->proxy_model->mapFromFileSystem(pane->model->index(path("a.txt"))))
                               .center();
    QVERIFY(view->indexAt(on_item).isValid());

    // The answer is arranged before the menu opens, because its result is read as soon as
    // open_context_menu() returns.
    auto seen = answer_next_menu();
    pane->open_context_menu(on_item);
    QVERIFY(seen->answered);
    QVERIFY(!seen->items.contains(item));

    seen = answer_next_menu(item);
    pane->open_context_menu(empty);
    QVERIFY(seen->answered);
    QVERIFY(seen->items.contains(item));
    // The checked items are those found when the menu opened, before the choice took effect: none
    // now, and the item itself at the next opening.
    QVERIFY(seen->checked.isEmpty());
    QCOMPARE(shown_names(window->pane_left), all);
    QCOMPARE(shown_names(window->right_pane()), all);
    QVERIFY(window->show_hidden_act->isChecked());

    seen = answer_next_menu();
    pane->open_context_menu(empty);
    QCOMPARE(seen->checked, QStringList{item});

    window->close();
    delete window;
    window = nullptr;
    {
        // The inner block destroys this QSettings, which writes out its changes, before the next
        // window reads them.
        QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        QCOMPARE(store.value(QStringLiteral("showHiddenFiles")).toBool(), true);
        // With this off the panes reopen in the folder they were closed in, which the comparison
        // of current_path relies on.
        store.setValue(QStringLiteral("alwaysLoadHome"), false);
    }
    window = new Vantrel();
    QVERIFY(window->show_hidden_act->isChecked());
    for (ExplorerPane *each : {window->pane_left, window->right_pane()}) {
        QCOMPARE(each->current_path, work);
        QVERIFY(wait_for_folder_loaded(each->model, work));
        QCOMPARE(shown_names(each), all);
        QCOMPARE(tree_names(each, work), (QStringList{QStringLiteral(".dotdir"), QStringLiteral("plain")}));
    }

    // Off again, from the menu, is stored off.
    pane = window->pane_left;
    // The window must be shown first, since the point for the menu is worked out from the
    // viewport's size.
    show_window();
    view = pane->active_view();
    seen = answer_next_menu(item);
    pane->open_context_menu(QPoint(view->viewport()->width() - 3, view->viewport()->height() - 3));
    QVERIFY(seen->answered);
    QCOMPARE(shown_names(window->right_pane()), visible);
    window->close();
    QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
    QCOMPARE(store.value(QStringLiteral("showHiddenFiles")).toBool(), false);
}

VANTREL_TEST_MAIN(TestHiddenFiles)
#include "tst_hiddenfiles.moc"
