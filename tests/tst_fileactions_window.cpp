/*
 * Drives a shown main window with key presses, mouse clicks and closes, then checks the clipboard,
 * the selection and the files on disk. Each test gets a new window and a work folder from init(),
 * and cleanup() removes both, even after a failed check. A test lays out its files, points a pane
 * at a folder, shows the window and only then sends input. The two paste tests create a HeldCopy
 * for big.bin before they paste, so that the operation is still under way when the cancel or the
 * close arrives.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/dialogwatch.h"
#include "support/filetree.h"
#include "support/heldcopy.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "support/windowmanagerclose.h"
#include "views/fileoperationprogressdialog.h"
#include "views/fileoperationrunner.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

// The file commands in a shown window: keys in dual view reach the pane that
// holds the focus, and closing the window ends a running paste.
class TestFileActionsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_act_on_the_focused_pane_data();
    void keys_act_on_the_focused_pane();
    void cancel_keeps_what_finished_and_selects_it();
    void closing_during_a_paste_stops_it_and_saves_data();
    void closing_during_a_paste_stops_it_and_saves();
    void commands_act_only_on_the_folder_shown_data();
    void commands_act_only_on_the_folder_shown();

private:
    // Turns a name relative to the work folder into a full path: path("A/x.txt") is work +
    // "/A/x.txt".
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    void show_window();

    QString work;
    // Owned by the test object: built in init(), deleted in cleanup().
    Vantrel *window = nullptr;
};

void TestFileActionsWindow::init()
{
    // The settings are emptied before the window is built, so that it can't start from the pane
    // path and geometry an earlier row stored on closing.
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("window"));
    window = new Vantrel();
}

void TestFileActionsWindow::cleanup()
{
    // The window goes before the folder its panes show is removed from disk.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Keyboard focus in Qt needs an active window, so hasFocus() in the tests can only turn true after
// this. Panes are navigated before the call, so the window comes up on the wanted folder.
void TestFileActionsWindow::show_window()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestFileActionsWindow::keys_act_on_the_focused_pane_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("left pane") << false;
    QTest::newRow("right pane") << true;
}

void TestFileActionsWindow::keys_act_on_the_focused_pane()
{
    QFETCH(bool, right);
    // With both panes' keys live at once, a press would match two actions.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
    // Each folder holds one file named after itself, such as left/left.txt, so a paste that lands
    // in the wrong pane shows up as an extra name there.
    for (const char *side : {"left", "right"}) {
        QVERIFY(QDir(work).mkpath(QLatin1String(side)));
        QVERIFY(write_file(path(QLatin1String(side) + QStringLiteral("/") + QLatin1String(side) + QStringLiteral(".txt")),
                           side));
    }
    window->toggle_dual_view();
    QVERIFY(window->is_dual());
    window->pane_left->navigate(path("left"));
    window->right_pane()->navigate(path("right"));
    // The files can be selected only once their rows are in the model, which both panes share.
    QVERIFY(wait_for_folder_loaded(window->model, path("left")));
    QVERIFY(wait_for_folder_loaded(window->model, path("right")));
    show_window();

    ExplorerPane *pane = right ? window->right_pane() : window->pane_left;
    const QString side = right ? QStringLiteral("right") : QStringLiteral("left");
    const QString file = path(side + QLatin1Char('/') + side + QStringLiteral(".txt"));
    // The "list" mode is the one that shows pane->table, the view that gets the keys below.
    pane->set_view_mode(QStringLiteral("list"));
    QVERIFY(select_in(pane, {file}));
    pane->table->setFocus();
    // Qt matches a shortcut against the widget that holds the focus, so the focus must have
    // arrived before the first key.
    QTRY_VERIFY(pane->table->hasFocus());

    QTest::keyClick(pane->table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard_paths(), QStringList{file});

    // Pasting into the folder the file came from can't reuse its name: right.txt stays and the
    // copy becomes right_Copy.txt.
    QTest::keyClick(pane->table, Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(QFileInfo::exists(path(side + QLatin1Char('/') + side + QStringLiteral("_Copy.txt"))));
    // The copy can exist a moment before its operation has ended, so the end is awaited separately
    // before the other folder is checked.
    QTRY_VERIFY(!FileOperationRunner::any_active());
    const QString other = right ? QStringLiteral("left") : QStringLiteral("right");
    QCOMPARE(QDir(path(other)).entryList(QDir::Files), QStringList{other + QStringLiteral(".txt")});

    // A paste selects what it made, so the original is selected again for the dialog text and the
    // rename below to name it.
    QVERIFY(select_in(pane, {file}));
    // The answer is arranged before the key press because the question is put and answered while
    // keyClick() is still running. "No" keeps the file in place for the rename that follows.
    const auto seen = answer_next_dialog(QStringLiteral("No"));
    QTest::keyClick(pane->table, Qt::Key_Delete);
    QVERIFY(seen->answered);
    QCOMPARE(seen->text, QStringLiteral("Are you sure you want to move '%1.txt' to the Trash?").arg(side));

    QTest::keyClick(pane->table, Qt::Key_F2);
    // The rename editor is a child of the table, which is how the last test also proves that none
    // was opened.
    auto *editor = pane->table->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->text(), side + QStringLiteral(".txt"));
}

// Pastes three files and cancels inside the second: first.txt is complete, big.bin is held halfway
// and last.txt has not begun. Only the first may remain, and it is selected just as after a paste
// that ran to its end.
void TestFileActionsWindow::cancel_keeps_what_finished_and_selects_it()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("to")));
    QVERIFY(write_file(path("first.txt"), "1"));
    QVERIFY(write_file(path("last.txt"), "3"));
    // 20 << 20 is 20,971,520 bytes.
    QVERIFY(write_incompressible_file(path("big.bin"), 20 << 20));
    HeldCopy held(QStringLiteral("big.bin"));
    ExplorerPane *pane = window->pane_left;
    pane->navigate(path("to"));
    show_window();
    put_on_clipboard({path("first.txt"), path("big.bin"), path("last.txt")});

    pane->paste_selection();
    FileOperationProgressDialog *dialog = nullptr;
    // The dialog appears only after the operation has run for a while, so each retry looks for it
    // anew; the null check comes before isVisible().
    QTRY_VERIFY((dialog = window->findChild<FileOperationProgressDialog *>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Pasting"));
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QTest::keyClick(dialog, Qt::Key_Escape); // the same as Cancel

    QTRY_VERIFY(!FileOperationRunner::any_active());
    QCOMPARE(QDir(path("to")).entryList(QDir::Files), QStringList{"first.txt"});
    // Retried, because the new file must reach the pane's model before it can be selected.
    QTRY_COMPARE(selected_in(pane), QStringList{path("to/first.txt")});
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFileActionsWindow::closing_during_a_paste_stops_it_and_saves_data()
{
    QTest::addColumn<bool>("close_button");
    QTest::newRow("close() of the window") << false;
    QTest::newRow("the window's close button") << true;
}

// Closes the window while big.bin is held halfway, once through close() and once as a window
// manager would. By the time the close returns, the operation must already have ended.
void TestFileActionsWindow::closing_during_a_paste_stops_it_and_saves()
{
    QFETCH(bool, close_button);
    QVERIFY(QDir(work).mkpath(QStringLiteral("to")));
    QVERIFY(write_file(path("first.txt"), "1"));
    QVERIFY(write_incompressible_file(path("big.bin"), 20 << 20));
    QVERIFY(write_file(path("last.txt"), "3"));
    HeldCopy held(QStringLiteral("big.bin"));
    ExplorerPane *pane = window->pane_left;
    pane->navigate(path("to"));
    show_window();
    put_on_clipboard({path("first.txt"), path("big.bin"), path("last.txt")});

    pane->paste_selection();
    // Once the hold is reached, first.txt is done and big.bin is being written, so the checks on
    // its part file don't depend on timing.
    QTRY_VERIFY(held.reached());
    FileOperationProgressDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = window->findChild<FileOperationProgressDialog *>()) && dialog->isVisible());
    // The runner is destroyed after its operation ends; a QPointer then turns null, where a plain
    // pointer would dangle in the checks after the close.
    QPointer<FileOperationRunner> runner = window->findChild<FileOperationRunner *>();
    QVERIFY(runner && runner->is_running());
    // Written under its hidden part name until whole.
    QVERIFY(QFileInfo::exists(path("to/.big.bin.vantrel-part")));
    QVERIFY(!QFileInfo::exists(path("to/big.bin")));
    // What would swallow the close button's click.
    QVERIFY(!QGuiApplication::modalWindow());

    if (close_button)
        QVERIFY(close_as_window_manager(window));
    else
        QVERIFY(window->close());

    // Nothing asked, the copy stopped, the half-written file gone, the settings kept.
    QVERIFY(!window->isVisible());
    // Checked without a retry: the close itself has to wait for the copy to stop, not merely ask
    // it to.
    QVERIFY(!FileOperationRunner::any_active());
    QVERIFY(!runner || !runner->is_running());
    // The runner and its dialog may be deleted a little later from the event loop, hence the
    // retries.
    QTRY_VERIFY(runner.isNull());
    QTRY_VERIFY(window->findChildren<FileOperationProgressDialog *>().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    // Hidden entries are listed too, so a .big.bin.vantrel-part left behind would make this fail,
    // as would last.txt.
    QCOMPARE(QDir(path("to")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"first.txt"});
    QCOMPARE(read_file(path("to/first.txt")), QByteArray("1"));
    QSettings stored(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
    // The pane was navigated to "to" and nowhere else, so that is the path the close has to store.
    QCOMPARE(stored.value(QStringLiteral("PaneLeft/currentPath")).toString(), path("to"));
    QVERIFY(!stored.value(QStringLiteral("geometry")).toByteArray().isEmpty());
}

// Each of the three view modes is left in both ways, since the views handle selection and keys
// through different widgets.
void TestFileActionsWindow::commands_act_only_on_the_folder_shown_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("double_click");

    QTest::newRow("detailed, to another folder") << "list" << false;
    QTest::newRow("matrix, to another folder") << "icons" << false;
    QTest::newRow("ordered, to another folder") << "ordered" << false;
    QTest::newRow("detailed, double-click into a folder") << "list" << true;
    QTest::newRow("matrix, double-click into a folder") << "icons" << true;
    QTest::newRow("ordered, double-click into a folder") << "ordered" << true;
}

// A/x.txt selected, then the pane goes to B (or a double-click opens A/sub, the
// item selected): the keys must not act on what the user no longer sees, nor on
// the folder shown, and a late paste selects nothing outside it.
void TestFileActionsWindow::commands_act_only_on_the_folder_shown()
{
    QFETCH(QString, mode);
    QFETCH(bool, double_click);
    QVERIFY(QDir(work).mkpath(QStringLiteral("A/sub")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("B")));
    QVERIFY(write_file(path("A/x.txt"), "x"));
    QVERIFY(write_file(path("A/sub/inner.txt"), "i"));
    QVERIFY(write_file(path("B/y.txt"), "y"));
    ExplorerPane *pane = window->pane_left;
    pane->navigate(path("A"));
    QVERIFY(wait_for_folder_loaded(window->model, path("A")));
    show_window();
    pane->set_view_mode(mode);
    // Fetched after the mode is set, as the mode decides which view is active. The same view must
    // still serve after the folder changes.
    QAbstractItemView *view = pane->active_view();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());

    const QString shown = double_click ? path("A/sub") : path("B");
    if (double_click) {
        // The view works on the proxy's indexes, so the index of the file system model has to be
        // mapped before its rectangle can be asked for.
        const QModelIndex sub = pane->proxy_model->mapFromFileSystem(window->model->index(path("A/sub")));
        QTRY_VERIFY(view->visualRect(sub).isValid());
        const QPoint pos = view->visualRect(sub).center();
        // The single click proves that A/sub itself is selected before the double-click opens it;
        // the last release ends the gesture.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(selected_in(pane), QStringList{path("A/sub")});
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    } else {
        QVERIFY(select_in(pane, {path("A/x.txt")}));
        pane->navigate(shown);
    }
    // The path changes at once, while the folder's contents may still be loading; hence the plain
    // check here and the wait after it.
    QCOMPARE(pane->current_path, shown);
    QVERIFY(wait_for_folder_loaded(window->model, shown));
    QVERIFY(view->hasFocus());

    // The cursor comes to the shown folder's first item, selected: that item,
    // never one of the folder left, is what Ctrl+C takes.
    const QString first = double_click ? path("A/sub/inner.txt") : path("B/y.txt");
    QTRY_COMPARE(selected_in(pane), QStringList{first});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard_paths(), QStringList{first});

    // With that cleared, nothing is acted on.
    view->selectionModel()->clearSelection();
    // A marker text: if it is still there after Ctrl+C, the command left the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    {
        // Any dialog in this block would be recorded in shown, so a size of 0 means that Delete
        // did not even ask. The block ends the watch before the next key.
        DialogWatch dialogs({QStringLiteral("Yes")});
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(dialogs.shown.size(), 0);
    }
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(!view->findChild<QLineEdit *>());
    QVERIFY(QFileInfo::exists(path("A/x.txt")));
    QVERIFY(QFileInfo::exists(path("A/sub/inner.txt")));

    // What a paste begun in A selects once it has arrived, with the user elsewhere.
    const QString here = double_click ? path("A/sub/inner.txt") : path("B/y.txt");
    pane->select_files({path("A/x.txt"), here});
    QCOMPARE(selected_in(pane), QStringList{here});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard_paths(), QStringList{here});
}

VANTREL_TEST_MAIN(TestFileActionsWindow)
#include "tst_fileactions_window.moc"
