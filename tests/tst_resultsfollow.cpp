// Search results show what is on disk: rows of items the program trashes, moves
// or renames follow at once, Ctrl+R searches again; and a folder reached through
// a link is the same folder to Paste and F6, so nothing is renamed "into itself".
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "pane/searchresultsmodel.h"
#include "support/dialogwatch.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/fileoperationrunner.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

// Plays each operation with the keyboard in a two-pane window, the left pane at "real" with its
// search results, the right one as the target. Afterwards the disk, the result rows and the count
// in the status bar must agree. Folder, window and clipboard are set up anew for every row,
// because the operations really move and trash files.
class TestResultsFollow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void results_and_folders_follow_data();
    void results_and_folders_follow();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Every file below the work folder, relative to it, sorted; links as such.
    QStringList files() const;
    // The paths of the left pane's result rows, relative to the work folder, sorted.
    QStringList result_rows() const;
    // Needs the left pane at the folder to be searched; returns when the search has ended.
    void search_left(const QString &text);
    // Makes these results the selection of the left pane's view, the first current.
    bool select_results(const QStringList &relative);
    // Used before keys are sent to a view, and again after a change of pane, so that shortcuts
    // reach the pane meant.
    void focus(QAbstractItemView *view);

    QString work;
    Vantrel *window = nullptr;
    ExplorerPane *left = nullptr;
    // The pane whose folder F6 and Paste move into: "other" at first, "link" in the rows that go
    // through the link.
    ExplorerPane *right = nullptr;
};

void TestResultsFollow::init()
{
    TestEnvironment::clear_settings();
    // The clipboard outlives the window, so a cut from an earlier row could otherwise be pasted in
    // this one.
    QGuiApplication::clipboard()->clear();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("follow"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("real/deep")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("other")));
    for (const char *file : {"real/found1.txt", "real/found2.txt", "real/deep/found3.txt"})
        QVERIFY(write_file(path(QString::fromLatin1(file)), file));
    // "link" points at "real": link/found1.txt and real/found1.txt are one file under two paths.
    QVERIFY(QFile::link(path("real"), path("link")));
    window = open_dual_window(path("real"), path("other"));
    // Checked before anything is taken from the window, as the lines below would read through a
    // null pointer.
    QVERIFY(window);
    left = window->pane_left;
    right = window->right_pane();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    focus(left->active_view());
}

void TestResultsFollow::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

QStringList TestResultsFollow::files() const
{
    QStringList found;
    // Links are not followed, so the walk does not enter "link" and each file is listed once,
    // under its place in "real". System is there for links whose target is gone.
    QDirIterator it(work, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next().mid(work.size() + 1);
    found.sort();
    return found;
}

QStringList TestResultsFollow::result_rows() const
{
    // Read from the results model itself and not from its proxy, so sorting or filtering in the
    // view has no influence.
    QStringList rows;
    for (int row = 0; row < left->search_results_model->rowCount(); ++row)
        rows << left->search_results_model->index(row, 0).data(Qt::UserRole).toString().mid(work.size() + 1);
    rows.sort();
    return rows;
}

void TestResultsFollow::search_left(const QString &text)
{
    // The box is set before the text, because the search takes its kind from the box at the time
    // it is applied.
    left->recursive_check->setChecked(true);
    left->search_input->setText(text);
    // Setting the text has started the debounce timer. It is stopped and the search applied by
    // hand, or a second search would start a little later, in the middle of the test.
    left->search_timer->stop();
    left->apply_search_filter();
    QTRY_VERIFY_WITH_TIMEOUT(left->search_feed->is_done(), 20000);
}

// Works on the rows of the search proxy, which the view shows only after search_left(). Returns
// false if a wanted result is missing, so a test cannot go on with half a selection.
bool TestResultsFollow::select_results(const QStringList &relative)
{
    QAbstractItemView *view = left->active_view();
    // Clears the current item as well as the selection, so nothing is left over from the folder
    // view.
    view->selectionModel()->clear();
    int chosen = 0;
    for (int row = 0; row < left->search_proxy->rowCount(); ++row) {
        const QModelIndex index = left->search_proxy->index(row, 0);
        const QString found = index.data(Qt::UserRole).toString().mid(work.size() + 1);
        // A list without entries never gets past this line, so constFirst() below is called on a
        // list that has a first element.
        if (!relative.contains(found))
            continue;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (found == relative.constFirst())
            view->selectionModel()->setCurrentIndex(index, flags);
        else
            view->selectionModel()->select(index, flags);
        ++chosen;
    }
    // Every path stands once in the results, so equal counts mean that all wanted rows were found.
    return chosen == relative.size();
}

void TestResultsFollow::focus(QAbstractItemView *view)
{
    // No window manager gives the window the focus back after a box: the test does.
    view->window()->activateWindow();
    view->setFocus();
    // Both are needed: a widget may be its window's focus widget while another window is the
    // active one.
    QTRY_VERIFY(view->hasFocus() && view->window()->isActiveWindow());
}

void TestResultsFollow::results_and_folders_follow_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("on_disk"); // every file afterwards
    QTest::addColumn<QStringList>("rows");    // the left pane's results afterwards; empty: no search

    // Sorted as QStringList::sort() does it, like every list in these rows, since they are
    // compared with sorted lists.
    const QStringList untouched{"real/deep/found3.txt", "real/found1.txt", "real/found2.txt"};
    // The trashed file must be gone from the work folder and from the rows, without a new search.
    QTest::newRow("Delete on a result") << "trash" << QStringList{"real/deep/found3.txt", "real/found2.txt"}
                                        << QStringList{"real/deep/found3.txt", "real/found2.txt"};
    // The row is not dropped but takes the new path, though "other" lies outside the folder that
    // was searched.
    QTest::newRow("F6 of a result") << "F6" << QStringList{"other/found1.txt", "real/deep/found3.txt", "real/found2.txt"}
                                    << QStringList{"other/found1.txt", "real/deep/found3.txt", "real/found2.txt"};
    QTest::newRow("cut of a result, pasted in the other pane")
        << "cut, paste" << QStringList{"other/found1.txt", "real/deep/found3.txt", "real/found2.txt"}
        << QStringList{"other/found1.txt", "real/deep/found3.txt", "real/found2.txt"};
    QTest::newRow("Ctrl+R searches again")
        << "refresh" << QStringList{"real/deep/found3.txt", "real/found1.txt", "real/found2.txt", "real/found4.txt"}
        << QStringList{"real/deep/found3.txt", "real/found1.txt", "real/found2.txt", "real/found4.txt"};
    // Source and target are one folder under two names. The paste must neither rename nor
    // duplicate found1.txt, so the files stay as they were.
    QTest::newRow("cut, pasted into the same folder through a link") << "cut, paste through link" << untouched
                                                                     << QStringList();
    // found1.txt is already in the target, so found3.txt alone moves. On disk it lands in "real",
    // while its row names the path it was moved to, "link/found3.txt".
    QTest::newRow("F6 of mixed results into the folder through a link")
        << "F6 mixed through link" << QStringList{"real/found1.txt", "real/found2.txt", "real/found3.txt"}
        << QStringList{"link/found3.txt", "real/found1.txt", "real/found2.txt"};
}

void TestResultsFollow::results_and_folders_follow()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, on_disk);
    QFETCH(QStringList, rows);

    QAbstractItemView *view = left->active_view();
    // Created before any key is pressed and kept to the end, so it is there for a box at any point
    // of the operation.
    DialogWatch dialogs({operation == QLatin1String("trash") ? QStringLiteral("&Yes") : QStringLiteral("<Return>")});
    if (operation == QLatin1String("cut, paste through link")) {
        QVERIFY(select_in(left, {path("real/found1.txt")}));
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        right->navigate(path("link"));
        // Both panes show folders of the window's one model, so it is that model which has to load
        // the link's path.
        QVERIFY(wait_for_folder_loaded(window->model, path("link")));
        focus(right->active_view());
        QTest::keyClick(right->active_view(), Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(!FileOperationRunner::any_active());
        QCOMPARE(files(), on_disk);
        // This case selects in the folder itself and makes no search, so there are no rows or
        // count to compare.
        return;
    }

    search_left(QStringLiteral("found"));
    // Fixes the starting point: without it, rows that were wrong from the beginning could pass as
    // rows that followed.
    QCOMPARE(result_rows(), (QStringList{"real/deep/found3.txt", "real/found1.txt", "real/found2.txt"}));
    focus(view);
    if (operation == QLatin1String("trash")) {
        QVERIFY(select_results({"real/found1.txt"}));
        QTest::keyClick(view, Qt::Key_Delete);
        // Checked without waiting, so the question has to be asked, and answered, within the key
        // press.
        QCOMPARE(dialogs.shown.size(), 1);
    } else if (operation == QLatin1String("F6")) {
        QVERIFY(select_results({"real/found1.txt"}));
        QTest::keyClick(view, Qt::Key_F6);
    } else if (operation == QLatin1String("cut, paste")) {
        QVERIFY(select_results({"real/found1.txt"}));
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        // The cut is made in the left pane, but the paste must go to the right one, so the focus
        // moves between the two keys.
        focus(right->active_view());
        QTest::keyClick(right->active_view(), Qt::Key_V, Qt::ControlModifier);
    } else if (operation == QLatin1String("refresh")) {
        // Written behind the program's back after the search has ended. Nothing but a new search
        // can bring found4.txt into the rows.
        QVERIFY(write_file(path("real/found4.txt"), "new"));
        QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(left->search_feed->is_done(), 20000);
    } else if (operation == QLatin1String("F6 mixed through link")) {
        right->navigate(path("link"));
        QVERIFY(wait_for_folder_loaded(window->model, path("link")));
        focus(view);
        QVERIFY(select_results({"real/found1.txt", "real/deep/found3.txt"}));
        QTest::keyClick(view, Qt::Key_F6);
        QCOMPARE(dialogs.shown.size(), 1);
        // Two results are selected, yet the question counts one: found1.txt is left out before the
        // user is asked.
        QCOMPARE(dialogs.shown.constFirst().text, QStringLiteral("Move 1 item to %1?").arg(path("link")));
    }
    // The operations run on after the key press; disk and rows are compared once no runner is
    // active any more.
    QTRY_VERIFY(!FileOperationRunner::any_active());
    QTRY_COMPARE(files(), on_disk);
    QTRY_COMPARE(result_rows(), rows);
    // The count in the status bar follows the rows.
    auto *status = window->statusBar()->findChild<QLabel *>();
    QVERIFY(status);
    // For the trashed result two rows are left, so the label has to read "2 found".
    QTRY_COMPARE(status->text(), QStringLiteral("%1 found").arg(rows.size()));
    // Each row names an item that is there.
    for (const QString &row : rows)
        QVERIFY2(QFileInfo::exists(path(row)), qPrintable(row));
}

VANTREL_TEST_MAIN(TestResultsFollow)

#include "tst_resultsfollow.moc"
