/*
 * Drives the left pane of a real window through its ways of changing folder: typed paths,
 * navigate(), Back, Forward, Up, a tree click and a double click. After a move the tests compare
 * the pane's current_path, path field, history list and history_index, which together form its
 * navigation state. The folders are made once and shared by the tests, while window and history
 * are new for each one. Views hold proxy indexes, so a check maps them to the file system model
 * before it reads a path.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "pane/recursivesearchproxymodel.h"
#include "pane/searchresultsmodel.h"

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typed_path_is_cleaned();
    void missing_path_changes_nothing();
    void file_path_is_refused();
    void views_and_tree_follow_folder();
    void history_sequences_data();
    void history_sequences();
    void up_at_root_adds_nothing();
    void back_and_forward_at_ends();
    void tree_click_navigates_and_leaves_filter();
    void double_click_folder_navigates();
    void search_result_paths();

private:
    // Takes a path relative to the shared folder, such as "A" or "A/inner", and gives the absolute
    // one that the pane reports.
    QString folder(const QString &name) const { return base + QLatin1Char('/') + name; }

    QString base;
    // Owned by the fixture: made in init() and deleted in cleanup(). The pane pointer below is
    // borrowed from it and is valid just as long.
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

// Runs once before the tests, so a test must leave these folders as they are; one that needs to
// delete a folder makes its own. A ends up with two entries, inner and file.txt, which a row count
// below relies on.
void TestNavigation::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("nav"));
    for (const char *name : {"A", "B", "C", "D", "A/inner"})
        QVERIFY(QDir(base).mkpath(QLatin1String(name)));
    QFile file(folder(QStringLiteral("A/file.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TestNavigation::init()
{
    TestEnvironment::clear_settings();
    window = new Vantrel();
    pane = window->pane_left;
    // Start each test from an empty history.
    pane->history.clear();
    // -1 goes with an empty list. The first navigation then makes index 0, so the tests can count
    // entries from there.
    pane->history_index = -1;
}

void TestNavigation::cleanup()
{
    delete window;
    window = nullptr;
}

void TestNavigation::typed_path_is_cleaned()
{
    // The double slash and "." drop out and "inner/.." cancels itself, as does the last slash,
    // which leaves base/A. The history must hold that cleaned form too, not the typed one.
    pane->path_input->setText(base + QStringLiteral("//A/./inner/../"));
    QTest::keyClick(pane->path_input, Qt::Key_Return);
    QCOMPARE(pane->current_path, folder(QStringLiteral("A")));
    QCOMPARE(pane->path_input->text(), folder(QStringLiteral("A")));
    QCOMPARE(pane->history, QStringList{folder(QStringLiteral("A"))});
    QCOMPARE(pane->history_index, 0);
}

void TestNavigation::missing_path_changes_nothing()
{
    pane->navigate(folder(QStringLiteral("A")));
    // Kept to show that a refused path does not move the table to another root, even for a moment
    // that ends in the same path text.
    const QModelIndex root = pane->table->rootIndex();

    // The second path shows that "~" is not expanded to the home folder: it is treated as a path
    // that does not exist.
    for (const QString &typed : {folder(QStringLiteral("missing")), QStringLiteral("~/A")}) {
        pane->path_input->setText(typed);
        QTest::keyClick(pane->path_input, Qt::Key_Return);
        QCOMPARE(pane->current_path, folder(QStringLiteral("A")));
        // The refused text stays in the field, so here the field and current_path differ on
        // purpose.
        QCOMPARE(pane->path_input->text(), typed);
        QCOMPARE(pane->history.size(), 1);
        QCOMPARE(pane->table->rootIndex(), root);
    }
}

// A file is no folder to show: refused as a path that does not exist is.
void TestNavigation::file_path_is_refused()
{
    const QString b = folder(QStringLiteral("B"));
    pane->navigate(b);
    const QStringList history = pane->history;
    const QString file = folder(QStringLiteral("A/file.txt"));
    // Called directly, so the refusal shows as a false result, and the path field still holds B
    // because nothing was typed.
    QVERIFY(!pane->navigate(file));
    QCOMPARE(pane->current_path, b);
    QCOMPARE(pane->path_input->text(), b);
    QCOMPARE(pane->history, history);
    QCOMPARE(pane->model->filePath(pane->proxy_model->mapToFileSystem(pane->table->rootIndex())), b);
}

void TestNavigation::views_and_tree_follow_folder()
{
    const QString a = folder(QStringLiteral("A"));
    pane->navigate(a);
    // QFileSystemModel reads folders in the background, so the rows are not there as soon as
    // navigate() returns.
    QVERIFY(wait_for_folder_loaded(pane->model, a));
    // The casts give the three view pointers one common type, which the braced list needs to be
    // iterated.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(pane->table),
                                    static_cast<QAbstractItemView *>(pane->list_view),
                                    static_cast<QAbstractItemView *>(pane->list_vertical)}) {
        QCOMPARE(pane->model->filePath(pane->proxy_model->mapToFileSystem(view->rootIndex())), a);
    }
    // The tree has a proxy of its own, and its index must be mapped through that one; the other
    // proxy would not know it.
    QCOMPARE(pane->model->filePath(pane->tree_proxy->mapToFileSystem(pane->tree->currentIndex())), a);
    // The two rows are inner and file.txt. The comparison retries because the proxy may still be
    // taking them in.
    QTRY_COMPARE(pane->proxy_model->rowCount(pane->table->rootIndex()), 2);
}

void TestNavigation::history_sequences_data()
{
    // Steps: a letter navigates to that folder, "<" is Back, ">" is Forward,
    // "R" is Refresh (navigate to the current path).
    QTest::addColumn<QString>("steps");
    // The expected history is written as one letter per entry, and index is the position in it
    // that is shown at the end.
    QTest::addColumn<QString>("history");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");

    QTest::newRow("visit three") << "ABC" << "ABC" << 2 << "C";
    QTest::newRow("back twice") << "ABC<<" << "ABC" << 0 << "A";
    // ABC ends at index 2 and two steps back lead to 0. Going to D then drops B and C before D is
    // added, which gives AD at index 1.
    QTest::newRow("new folder cuts forward") << "ABC<<D" << "AD" << 1 << "D";
    // Going to the folder already shown cuts B and C as well, but adds no second A, so one entry
    // at index 0 is left.
    QTest::newRow("same folder after back cuts forward") << "ABC<<R" << "A" << 0 << "A";
    QTest::newRow("refresh at end") << "ABR" << "AB" << 1 << "B";
    QTest::newRow("same folder twice") << "AA" << "A" << 0 << "A";
    // Just a repeat of the current entry is left out; A may come back later in the list.
    QTest::newRow("there and back") << "ABA" << "ABA" << 2 << "A";
    QTest::newRow("back then forward") << "ABC<<>" << "ABC" << 1 << "B";
    // The second step and the one before it find nothing earlier, so the index stays at 0 and does
    // not fall to -1.
    QTest::newRow("back at start") << "A<<" << "A" << 0 << "A";
    QTest::newRow("forward at end") << "AB>>" << "AB" << 1 << "B";
}

void TestNavigation::history_sequences()
{
    QFETCH(QString, steps);
    QFETCH(QString, history);
    QFETCH(int, index);
    QFETCH(QString, shown);

    for (const QChar step : steps) {
        if (step == QLatin1Char('<'))
            pane->go_back();
        else if (step == QLatin1Char('>'))
            pane->go_forward();
        else if (step == QLatin1Char('R'))
            pane->navigate(pane->current_path);
        else
            pane->navigate(folder(step));
    }
    QStringList expected;
    for (const QChar letter : history)
        expected << folder(letter);
    QCOMPARE(pane->history, expected);
    QCOMPARE(pane->history_index, index);
    QCOMPARE(pane->current_path, folder(shown));
    QCOMPARE(pane->path_input->text(), folder(shown));
}

void TestNavigation::up_at_root_adds_nothing()
{
    pane->navigate(folder(QStringLiteral("A/inner")));
    pane->go_up();
    QCOMPARE(pane->current_path, folder(QStringLiteral("A")));
    // Up is recorded like any other move: A/inner, then A.
    QCOMPARE(pane->history.size(), 2);

    pane->navigate(QStringLiteral("/"));
    // Counted after the move to "/", which adds an entry itself, so that what follows measures
    // go_up() alone.
    const int entries = pane->history.size();
    pane->go_up();
    QCOMPARE(pane->current_path, QStringLiteral("/"));
    QCOMPARE(pane->history.size(), entries);
}

void TestNavigation::back_and_forward_at_ends()
{
    // An empty history: both moves do nothing.
    pane->go_back();
    pane->go_forward();
    QCOMPARE(pane->history_index, -1);
    QVERIFY(pane->history.isEmpty());

    // A Back target that vanished: the index moves, the pane stays.
    const QString gone = TestEnvironment::instance().make_work_dir(QStringLiteral("gone"));
    pane->navigate(gone);
    pane->navigate(folder(QStringLiteral("B")));
    QVERIFY(QDir(gone).removeRecursively());
    // The history is gone, B with the index at 1. Back lowers it to 0 although the navigation
    // fails, so the index points to an entry that is not the folder shown.
    pane->go_back();
    QCOMPARE(pane->history_index, 0);
    QCOMPARE(pane->current_path, folder(QStringLiteral("B")));
}

void TestNavigation::tree_click_navigates_and_leaves_filter()
{
    const QString a = folder(QStringLiteral("A"));
    pane->navigate(a);
    QVERIFY(wait_for_folder_loaded(pane->model, a));
    pane->search_input->setText(QStringLiteral("file"));
    // Field and filter are both set by hand, which gives the click something to clear without
    // waiting for a search.
    pane->proxy_model->setFilterFixedString(QStringLiteral("file"));

    const QString b = folder(QStringLiteral("B"));
    // The click handler expects an index of the tree's proxy, so the model's index is mapped the
    // other way here.
    const QModelIndex tree_index = pane->tree_proxy->mapFromFileSystem(pane->model->index(b));
    QVERIFY(tree_index.isValid());
    pane->on_tree_clicked(tree_index);

    QCOMPARE(pane->current_path, b);
    QCOMPARE(pane->search_input->text(), QString());
    QCOMPARE(pane->proxy_model->filterRegularExpression().pattern(), QString());
    // The table must show the folder through its usual proxy, not the one for search results.
    QCOMPARE(pane->table->model(), pane->proxy_model);
    QCOMPARE(pane->history, (QStringList{a, b}));
    // Clearing the field happens with its signals blocked: no search is scheduled.
    QVERIFY(!pane->search_timer->isActive());
}

void TestNavigation::double_click_folder_navigates()
{
    const QString a = folder(QStringLiteral("A"));
    pane->navigate(a);
    QVERIFY(wait_for_folder_loaded(pane->model, a));
    const QModelIndex inner
        = pane->proxy_model->mapFromFileSystem(pane->model->index(folder(QStringLiteral("A/inner"))));
    // A row that the proxy filters out would map to an invalid index, and the double click would
    // then test nothing.
    QVERIFY(inner.isValid());
    pane->on_table_double_clicked(inner);
    QCOMPARE(pane->current_path, folder(QStringLiteral("A/inner")));
    QCOMPARE(pane->history_index, 1);
}

void TestNavigation::search_result_paths()
{
    pane->set_view_mode(QStringLiteral("list"));
    pane->search_results_model->add_matches({folder(QStringLiteral("A/file.txt"))}, 0, 1);
    // The result is added and the proxy put into the table by hand, so no search has to run.
    pane->table->setModel(pane->search_proxy);
    // Any column of the row gives the path kept with its name.
    QCOMPARE(pane->get_path_from_index(pane->search_proxy->index(0, 2)), folder(QStringLiteral("A/file.txt")));
    // An invalid index, as from a click on empty space, gives an empty path.
    QCOMPARE(pane->get_path_from_index(QModelIndex()), QString());

    // With the folder proxy back in the table, the same function must resolve an index that comes
    // from the file system model.
    pane->table->setModel(pane->proxy_model);
    pane->navigate(folder(QStringLiteral("A")));
    const QModelIndex file
        = pane->proxy_model->mapFromFileSystem(pane->model->index(folder(QStringLiteral("A/file.txt"))));
    QCOMPARE(pane->get_path_from_index(file), folder(QStringLiteral("A/file.txt")));
}

VANTREL_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
