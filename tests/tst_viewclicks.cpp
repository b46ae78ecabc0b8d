/*
 * Sends mouse and key events to the file views and the folder tree, and checks which of them open
 * an item and which start the rename editor. The folder with its files is made once in
 * initTestCase(), while each test and data row gets a new window showing it. Tests pick a view
 * with show_mode(), find items through index_of() and centre_of(), and look for an editor with
 * open_editor(). An editor may open only after the double-click interval, so checks that none
 * appeared come after pass_double_click_time().
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/openedurls.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

class TestViewClicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void double_click_opens_without_editor_data();
    void double_click_opens_without_editor();
    void renaming_starts_data();
    void renaming_starts();
    void tree_double_click_expands_without_editor();

private:
    QString path(const QString &name) const { return base + QLatin1Char('/') + name; }
    // Switches the pane to the mode and returns its view once items are laid out, or null if that
    // takes too long; callers must check.
    QAbstractItemView *show_mode(const QString &mode);
    QModelIndex index_of(const QString &name) const;
    QPoint centre_of(QAbstractItemView *view, const QString &name) const;
    void click(QAbstractItemView *view, QPoint pos);
    // As a real double-click comes: press, release, double-click, release.
    void double_click(QAbstractItemView *view, QPoint pos);
    // Lets the time pass in which a click on a selected item may still turn into a double-click.
    void pass_double_click_time();

    // Shared by all tests, which works because none of them completes a rename or deletes
    // anything.
    QString base;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
    // Collects across tests unless emptied, which init() does last, after the window is up.
    OpenedUrls urls;
};

namespace {

QLineEdit *open_editor(const QAbstractItemView *view)
{
    // Item views make their editors children of the viewport. A closed editor can linger hidden
    // until it is deleted, so only a visible one counts.
    for (QLineEdit *editor : view->viewport()->findChildren<QLineEdit *>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

} // namespace

void TestViewClicks::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("clicks"));
    QVERIFY(make_file(path(QStringLiteral("notes.txt"))));
    QVERIFY(make_file(path(QStringLiteral("report.pdf"))));
    // The inner folder gives Photos something to expand in the tree test.
    QVERIFY(make_dir(path(QStringLiteral("Photos/inner"))));
    // Events here come at once; a short interval only shortens the waits.
    QApplication::setDoubleClickInterval(150);
}

void TestViewClicks::init()
{
    TestEnvironment::clear_settings();
    window = new Vantrel();
    pane = window->pane_left;
    window->show();
    // The window must be active, not merely exposed, for focus and editors to behave as they do
    // for a user.
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->navigate(base);
    QVERIFY(wait_for_folder_loaded(window->model, base));
    urls.opened.clear();
}

void TestViewClicks::cleanup()
{
    delete window;
    window = nullptr;
}

QAbstractItemView *TestViewClicks::show_mode(const QString &mode)
{
    pane->set_view_mode(mode);
    QAbstractItemView *view = pane->active_view();
    const QModelIndex first = index_of(QStringLiteral("Photos"));
    // Before the layout is done, visualRect() is empty and clicks aimed by it would miss.
    if (!QTest::qWaitFor([&] { return view->visualRect(first).isValid(); }))
        return nullptr;
    view->setFocus();
    return view;
}

QModelIndex TestViewClicks::index_of(const QString &name) const
{
    // Views work on proxy indexes, so the index of the file system model has to be mapped before
    // use.
    return pane->proxy_model->mapFromFileSystem(window->model->index(path(name)));
}

QPoint TestViewClicks::centre_of(QAbstractItemView *view, const QString &name) const
{
    return view->visualRect(index_of(name)).center();
}

void TestViewClicks::click(QAbstractItemView *view, QPoint pos)
{
    // Sent to the viewport, since visualRect() gives its coordinates and the view takes mouse
    // events there.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

void TestViewClicks::double_click(QAbstractItemView *view, QPoint pos)
{
    click(view, pos);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

void TestViewClicks::pass_double_click_time()
{
    bool passed = false;
    // With the interval of 150 ms this waits 250 ms. The event loop runs meanwhile, so a delayed
    // editor gets its chance to open.
    QTimer::singleShot(QApplication::doubleClickInterval() + 100, this, [&passed] { passed = true; });
    QTRY_VERIFY(passed);
}

void TestViewClicks::double_click_opens_without_editor_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("selected_before");

    // Three rows for each of the three modes, plus the one below, make ten.
    for (const char *mode : {"list", "icons", "ordered"}) {
        QTest::addRow("%s, file", mode) << mode << "report.pdf" << false;
        QTest::addRow("%s, file already selected", mode) << mode << "report.pdf" << true;
        QTest::addRow("%s, folder", mode) << mode << "Photos" << false;
    }
    QTest::addRow("ordered, folder already selected") << "ordered" << "Photos" << true;
}

// The editor that the double-click used to open would take the next keys typed
// as the item's new name.
void TestViewClicks::double_click_opens_without_editor()
{
    QFETCH(QString, mode);
    QFETCH(QString, item);
    QFETCH(bool, selected_before);

    QAbstractItemView *view = show_mode(mode);
    QVERIFY(view);
    const QPoint pos = centre_of(view, item);
    if (selected_before) {
        // As the arrow keys select it: the view has seen no press on it.
        view->setCurrentIndex(index_of(item));
        QVERIFY(view->selectionModel()->isSelected(index_of(item)));
    }

    double_click(view, pos);
    if (item == QLatin1String("Photos")) {
        // Compared without waiting: the item must have been opened by the time the double-click
        // has been delivered.
        QCOMPARE(pane->current_path, path(item));
        QVERIFY(urls.opened.isEmpty());
    } else {
        QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(path(item))});
        QCOMPARE(pane->current_path, base);
    }
    pass_double_click_time();
    QVERIFY(!open_editor(view));
    // The tree is checked too, as entering a folder concerns it as well as the view.
    QVERIFY(!open_editor(pane->tree));
}

void TestViewClicks::renaming_starts_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("how");
    // F2 renames in all three modes, a second click on a selected item only in "ordered".
    QTest::addColumn<bool>("renames");

    QTest::newRow("table, F2") << "list" << "F2" << true;
    QTest::newRow("matrix, F2") << "icons" << "F2" << true;
    QTest::newRow("ordered, F2") << "ordered" << "F2" << true;
    QTest::newRow("ordered, click on the selected item") << "ordered" << "click" << true;
    QTest::newRow("table, click on the selected item") << "list" << "click" << false;
    QTest::newRow("matrix, click on the selected item") << "icons" << "click" << false;
}

void TestViewClicks::renaming_starts()
{
    QFETCH(QString, mode);
    QFETCH(QString, how);
    QFETCH(bool, renames);

    QAbstractItemView *view = show_mode(mode);
    QVERIFY(view);
    // The item the cursor landed on in the folder would already be selected: the
    // first click here selects an unselected one.
    view->selectionModel()->clear();
    const QPoint pos = centre_of(view, QStringLiteral("notes.txt"));
    click(view, pos);
    // Keeps the second click from counting as a double-click, and shows that the selecting click
    // alone opens no editor.
    pass_double_click_time();
    QVERIFY(!open_editor(view));

    if (how == QLatin1String("F2"))
        QTest::keyClick(view, Qt::Key_F2);
    else
        click(view, pos);

    if (renames) {
        QTRY_VERIFY(open_editor(view));
        QCOMPARE(open_editor(view)->text(), QStringLiteral("notes.txt"));
    } else {
        // A check made at once would pass even if an editor were about to open.
        pass_double_click_time();
        QVERIFY(!open_editor(view));
    }
}

void TestViewClicks::tree_double_click_expands_without_editor()
{
    QTreeView *tree = pane->tree;
    // A tree still animating an expansion takes no double-click; events here
    // come faster than any hand.
    tree->setAnimated(false);
    // The tree has a proxy of its own; an index from the file views' proxy would not fit here.
    const QModelIndex folder = pane->tree_proxy->mapFromFileSystem(window->model->index(path(QStringLiteral("Photos"))));
    QVERIFY(folder.isValid());
    // Also expands the folders above, without which the item would have no rectangle.
    tree->scrollTo(folder);
    QTRY_VERIFY(tree->visualRect(folder).isValid());
    // The folder may start out either way, so the test expects the state to flip rather than a
    // fixed one.
    const bool expanded = tree->isExpanded(folder);

    double_click(tree, tree->visualRect(folder).center());

    QCOMPARE(pane->current_path, path(QStringLiteral("Photos")));
    QCOMPARE(tree->isExpanded(folder), !expanded);
    pass_double_click_time();
    QVERIFY(!open_editor(tree));

    tree->setFocus();
    // Shows that the tree can still rename, so the missing editor above is not due to editing
    // being switched off.
    QTest::keyClick(tree, Qt::Key_F2);
    QTRY_VERIFY(open_editor(tree));
    QCOMPARE(open_editor(tree)->text(), QStringLiteral("Photos"));
}

VANTREL_TEST_MAIN(TestViewClicks)
#include "tst_viewclicks.moc"
