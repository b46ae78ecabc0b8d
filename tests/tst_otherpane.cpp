/*
 * Sends real key presses and menu choices to a dual-view window and then checks both the dialogs
 * shown and the files on disk. Each test gets its own folders and window, because a transfer
 * changes them. The order within a test matters: focus the left view, select, set up the answer to
 * the coming dialog or menu, trigger the action, and wait until no file operation is active before
 * reading the folders.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/dualwindow.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

// F5 and F6 in a shown dual-view window: the question, the transfer into the
// other pane's folder under free names, and when nothing happens.
class TestOtherPane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void transfer_asks_then_uses_free_names_data();
    void transfer_asks_then_uses_free_names();
    void nothing_to_transfer_data();
    void nothing_to_transfer();
    void moved_from_search_results_stay_where_they_are();
    void context_menu_offers_both_in_dual_view();

private:
    // Paths in the tests are relative to the work folder, while the panes and the dialog texts use
    // the absolute form built here.
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QStringList entries(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    // Needed before a key press, since the source of a transfer is the pane that has the focus.
    void show_window_focused_on_left();

    QString work;
    // Owned by the fixture; left and right below point into it and are set anew by init().
    Vantrel *window = nullptr;
    ExplorerPane *left = nullptr;
    ExplorerPane *right = nullptr;
};

void TestOtherPane::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("other"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("left/folder")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("right")));
    QVERIFY(write_file(path("left/a.txt"), "left a"));
    QVERIFY(write_file(path("left/b.txt"), "left b"));
    QVERIFY(write_file(path("left/folder/inner.txt"), "inner"));
    // Same name as a file on the left but different content, so a transfer meets a taken name and
    // the contents tell which file is which.
    QVERIFY(write_file(path("right/a.txt"), "right a"));
    window = open_dual_window(path("left"), path("right"));
    QVERIFY(window);
    left = window->pane_left;
    right = window->right_pane();
}

// The window goes first, so that no pane still shows the folders while they are removed.
void TestOtherPane::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestOtherPane::show_window_focused_on_left()
{
    window->show();
    window->activateWindow();
    // Activation and focus both arrive through the event loop, so each is waited for before the
    // next step.
    QVERIFY(QTest::qWaitForWindowActive(window));
    left->active_view()->setFocus();
    QTRY_VERIFY(left->active_view()->hasFocus());
}

void TestOtherPane::transfer_asks_then_uses_free_names_data()
{
    // The key travels as an int and is cast back to Qt::Key where it is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<bool>("done");

    QTest::newRow("F5, Return copies") << int(Qt::Key_F5) << "<Return>" << "Copy to Other Pane" << "Copy" << true;
    QTest::newRow("F6, Return moves") << int(Qt::Key_F6) << "<Return>" << "Move to Other Pane" << "Move" << true;
    QTest::newRow("F5, Escape cancels") << int(Qt::Key_F5) << "<Escape>" << "Copy to Other Pane" << "Copy" << false;
    QTest::newRow("F6, Escape cancels") << int(Qt::Key_F6) << "<Escape>" << "Move to Other Pane" << "Move" << false;
}

void TestOtherPane::transfer_asks_then_uses_free_names()
{
    QFETCH(int, key);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, verb);
    QFETCH(bool, done);

    show_window_focused_on_left();
    QVERIFY(select_in(left, {path("left/a.txt"), path("left/b.txt"), path("left/folder")}));
    // Must exist before the key press: the checks right after keyClick() expect the question to
    // have been shown and answered by then.
    DialogWatch dialogs({answer});
    QTest::keyClick(left->active_view(), Qt::Key(key));

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().title, title);
    // With copy the text reads "Copy 3 items to …/right?". The folder counts as one item, whatever
    // it contains.
    QCOMPARE(dialogs.shown.constFirst().text, QStringLiteral("%1 3 items to %2?").arg(verb, path("right")));
    // Plain text keeps a folder name that contains markup from being rendered.
    QCOMPARE(dialogs.shown.constFirst().text_format, Qt::PlainText);
    // The transfer goes on after the question is closed, so the folders are read when no runner is
    // active any more.
    QTRY_VERIFY(!FileOperationRunner::any_active());
    if (!done) {
        QCOMPARE(entries("left"), (QStringList{"a.txt", "b.txt", "folder"}));
        QCOMPARE(entries("right"), QStringList{"a.txt"});
        return;
    }
    // The taken name gets the drop's free name; nothing is replaced.
    QCOMPARE(entries("right"), (QStringList{"a.txt", "a_1.txt", "b.txt", "folder"}));
    QCOMPARE(read_file(path("right/a.txt")), QByteArray("right a"));
    QCOMPARE(read_file(path("right/a_1.txt")), QByteArray("left a"));
    QCOMPARE(read_file(path("right/folder/inner.txt")), QByteArray("inner"));
    // The right side ends up the same for both keys; what tells a move from a copy is whether the
    // left side is empty.
    const bool moved = verb == QLatin1String("Move");
    QCOMPARE(entries("left"), moved ? QStringList() : (QStringList{"a.txt", "b.txt", "folder"}));
    // The new items get selected under their final names, so a_1.txt is in the list and the old
    // a.txt is not. It retries because the model has to list the files first.
    QTRY_COMPARE(selected_in(right), (QStringList{path("right/a_1.txt"), path("right/b.txt"), path("right/folder")}));
    // The taken name was settled without a second question.
    QCOMPARE(dialogs.shown.size(), 1);
}

void TestOtherPane::nothing_to_transfer_data()
{
    QTest::addColumn<QString>("case_name");
    QTest::addColumn<QString>("box"); // the text of the one box shown, or empty
    QTest::newRow("nothing selected") << "nothing selected" << QString();
    QTest::newRow("single view") << "single view" << QString();
    QTest::newRow("search results in the other pane") << "search results" << QString();
    // The one case with a message; in the others the keys do nothing visible.
    QTest::newRow("the same folder in both panes") << "same folder" << "The items are already in this folder.";
}

void TestOtherPane::nothing_to_transfer()
{
    QFETCH(QString, case_name);
    QFETCH(QString, box);

    if (case_name == QLatin1String("single view")) {
        // The window opens in dual view, so one toggle leads to single view.
        window->toggle_dual_view();
        QVERIFY(!window->is_dual());
    } else if (case_name == QLatin1String("same folder")) {
        right->navigate(path("left"));
    } else if (case_name == QLatin1String("search results")) {
        // A recursive search makes the right pane show results from several folders, so there is
        // no single folder to transfer into.
        right->recursive_check->setChecked(true);
        right->search_input->setText(QStringLiteral("a"));
        right->apply_search_filter();
        QTRY_VERIFY(right->shows_search_results());
    }
    show_window_focused_on_left();
    if (case_name != QLatin1String("nothing selected"))
        QVERIFY(select_in(left, {path("left/a.txt")}));
    else
        left->active_view()->selectionModel()->clearSelection();

    for (int key : {Qt::Key_F5, Qt::Key_F6}) {
        // Back from the box of the last key, which the offscreen platform does
        // not hand back by itself as a window manager would.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(left->active_view()->hasFocus());
        // A new watcher for each key, so the counts below belong to that key alone.
        DialogWatch dialogs({QStringLiteral("OK")});
        QTest::keyClick(left->active_view(), Qt::Key(key));
        if (box.isEmpty()) {
            QCOMPARE(dialogs.shown.size(), 0);
        } else {
            QCOMPARE(dialogs.shown.size(), 1);
            QCOMPARE(dialogs.shown.constFirst().title,
                     key == Qt::Key_F5 ? QStringLiteral("Copy to Other Pane") : QStringLiteral("Move to Other Pane"));
            QCOMPARE(dialogs.shown.constFirst().text, box);
        }
    }
    // Checked after both keys: no operation was started and neither folder has changed.
    QVERIFY(!FileOperationRunner::any_active());
    QCOMPARE(entries("left"), (QStringList{"a.txt", "b.txt", "folder"}));
    QCOMPARE(entries("right"), QStringList{"a.txt"});
}

void TestOtherPane::moved_from_search_results_stay_where_they_are()
{
    // Left searches its tree; right shows left/folder, where one result already lies.
    right->navigate(path("left/folder"));
    QVERIFY(wait_for_folder_loaded(window->model, path("left/folder")));
    left->recursive_check->setChecked(true);
    left->search_input->setText(QStringLiteral("txt"));
    left->apply_search_filter();
    QTRY_VERIFY(left->shows_search_results());
    // The three results are a.txt, b.txt and folder/inner.txt; the folder's own name does not
    // contain "txt".
    QTRY_COMPARE(left->active_view()->model()->rowCount(left->active_view()->rootIndex()), 3);
    show_window_focused_on_left();
    left->active_view()->selectAll();

    DialogWatch dialogs({QStringLiteral("<Return>")});
    QTest::keyClick(left->active_view(), Qt::Key_F6);
    // Three results are selected, but the question counts two, so the one in the target folder is
    // left out before the user is asked.
    QCOMPARE(dialogs.shown.size(), 1);
    // Only the results from elsewhere move; the one already there is not renamed.
    QCOMPARE(dialogs.shown.constFirst().text, QStringLiteral("Move 2 items to %1?").arg(path("left/folder")));
    QTRY_VERIFY(!FileOperationRunner::any_active());
    // inner.txt keeps its name. Moved onto itself, it would have met its own name as taken and
    // become inner_1.txt.
    QCOMPARE(entries("left/folder"), (QStringList{"a.txt", "b.txt", "inner.txt"}));
    QCOMPARE(entries("left"), (QStringList{"folder"}));
}

void TestOtherPane::context_menu_offers_both_in_dual_view()
{
    show_window_focused_on_left();
    left->active_view()->selectionModel()->clearSelection();
    // Prepared before the menu opens, since the answer has to come while open_context_menu() is
    // still running.
    auto seen = answer_next_menu();
    left->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);
    // The suffix "(off)" marks a disabled entry: in dual view both are listed even with nothing
    // selected, but cannot be chosen.
    QVERIFY(seen->items.contains(QStringLiteral("Copy to Other Pane (off)")));
    QVERIFY(seen->items.contains(QStringLiteral("Move to Other Pane (off)")));

    QVERIFY(select_in(left, {path("left/b.txt")}));
    // Two answers are lined up, as choosing the menu entry leads on to the question box.
    DialogWatch dialogs({QStringLiteral("<Return>")});
    seen = answer_next_menu(QStringLiteral("Move to Other Pane"));
    left->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);
    QVERIFY(seen->items.contains(QStringLiteral("Copy to Other Pane")));
    QCOMPARE(dialogs.shown.size(), 1);
    // A single file gives the singular "1 item", and the menu asks the same question as the key
    // does.
    QCOMPARE(dialogs.shown.constFirst().text, QStringLiteral("Move 1 item to %1?").arg(path("right")));
    QTRY_VERIFY(!FileOperationRunner::any_active());
    QCOMPARE(entries("right"), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(entries("left"), (QStringList{"a.txt", "folder"}));
}

VANTREL_TEST_MAIN(TestOtherPane)
#include "tst_otherpane.moc"
