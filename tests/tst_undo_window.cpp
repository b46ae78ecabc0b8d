/*
 * Carries out copies, moves, renames and new folders in a dual-pane window with key presses, then
 * takes them back with Ctrl+Z. After each undo the tests compare the files on disk, the message in
 * the status bar and the Undo item of the context menu. Both panes share the window's stack, so an
 * operation begun in one can be undone from the other, the latest first. File operations run on
 * after the key press, and the tests wait for them to finish before they look at the results.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/fileoperationrunner.h"
#include "views/undostack.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

// Undo in a shown dual-view window with real keys: the window's one stack takes
// back the latest operations of either pane, and the menu names them.
class TestUndoWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void undo_item_counts_the_items_data();
    void undo_item_counts_the_items();
    void moved_items_come_back_from_the_other_pane_data();
    void moved_items_come_back_from_the_other_pane();
    void undos_in_a_row_take_back_operations_in_turn();
    void an_item_changed_since_stays_and_is_named_data();
    void an_item_changed_since_stays_and_is_named();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QStringList entries(const QString &relative) const
    {
        // Given no sort order, QDir sorts by name without regard to case, so the result can be
        // compared with a written list.
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void show_window_focused_on(ExplorerPane *pane);
    // The Undo item of the menu over a view's empty space, as shown.
    QString undo_item_of(ExplorerPane *pane);
    void press_undo_in(ExplorerPane *pane);

    QString work;
    // Owned by the test from init to cleanup. `left` and `right` point to panes inside it and are
    // set anew each time.
    Vantrel *window = nullptr;
    ExplorerPane *left = nullptr;
    ExplorerPane *right = nullptr;
};

void TestUndoWindow::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("undo"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("Projects")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("right")));
    // Each file holds its own name, so a check can tell whether the right content came back under
    // a name.
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        QVERIFY(write_file(path("Projects/") + QLatin1String(name), QByteArray("content of ") + name));
    window = open_dual_window(path("Projects"), path("right"));
    QVERIFY(window);
    left = window->pane_left;
    right = window->right_pane();
    left->set_view_mode(QStringLiteral("list"));
}

void TestUndoWindow::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Shortcuts are matched in the active window and view-wide keys go to the focused view, so both
// states are waited for before a key is sent. The window system may grant them late.
void TestUndoWindow::show_window_focused_on(ExplorerPane *pane)
{
    // Again each time: a menu that closed may have left no window active.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->active_view()->setFocus();
    QTRY_VERIFY(pane->active_view()->hasFocus());
}

// Opens the menu and returns the text of its first item, with "(off)" when it is disabled. When
// that cannot be done it returns a text in angle brackets, so the failed comparison names the
// reason.
QString TestUndoWindow::undo_item_of(ExplorerPane *pane)
{
    QAbstractItemView *view = pane->active_view();
    // Below the last row: the view's empty space.
    const QPoint empty(view->viewport()->width() / 2, view->viewport()->height() - 4);
    // When the rows reach the bottom, the point lies on an item, and the menu opened there would
    // belong to that item.
    if (view->indexAt(empty).isValid())
        return QStringLiteral("<no empty space>");
    // Must be set up before the menu opens. The answer is read as soon as open_context_menu
    // returns.
    const auto seen = answer_next_menu();
    pane->open_context_menu(empty);
    // value(0) gives an empty string for a menu without items, where an index out of range would
    // stop the test.
    return seen->answered ? seen->items.value(0) : QStringLiteral("<no menu>");
}

// Brings the focus to the pane first, so that Ctrl+Z arrives there. Returning with no operation
// active means the callers can compare the files at once.
void TestUndoWindow::press_undo_in(ExplorerPane *pane)
{
    show_window_focused_on(pane);
    QTest::keyClick(pane->active_view(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!FileOperationRunner::any_active());
}

void TestUndoWindow::undo_item_counts_the_items_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("move of one") << int(UndoKind::Move) << 1 << "Undo Move of 1 Item";
    // The menu shows the plain number: 1234 items are not grouped as 1,234.
    QTest::newRow("move of many") << int(UndoKind::Move) << 1234 << "Undo Move of 1234 Items";
    QTest::newRow("copy of one") << int(UndoKind::Copy) << 1 << "Undo Copy of 1 Item";
    QTest::newRow("copy of many") << int(UndoKind::Copy) << 12 << "Undo Copy of 12 Items";
}

void TestUndoWindow::undo_item_counts_the_items()
{
    QFETCH(int, kind);
    QFETCH(int, items);
    QFETCH(QString, text);
    // Declared before the stack, so that it is destroyed after the stack that refers to it.
    QWidget owner;
    UndoStack stack(&owner);
    UndoRecord record;
    record.kind = UndoKind(kind);
    // The paths, such as right/0 and Projects/0, name no real files. The text follows from the
    // record's kind and number of items, and nothing is undone here.
    for (int i = 0; i < items; ++i) {
        UndoItem item;
        item.now = path("right/%1").arg(i);
        item.before = path("Projects/%1").arg(i);
        record.items.append(item);
    }
    stack.push(record);
    QCOMPARE(stack.undo_text(), text);
}

void TestUndoWindow::moved_items_come_back_from_the_other_pane_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("undo_item");
    QTest::addColumn<QString>("undone");
    // The message shortens the home folder to ~; the test's work folder appears in it as ~/undo.
    QTest::newRow("one") << QStringList{"b.txt"} << "Undo Move of 1 Item" << "Moved 1 item back to ~/undo/Projects";
    QTest::newRow("three") << QStringList{"a.txt", "b.txt", "c.txt"} << "Undo Move of 3 Items"
                           << "Moved 3 items back to ~/undo/Projects";
}

void TestUndoWindow::moved_items_come_back_from_the_other_pane()
{
    QFETCH(QStringList, names);
    QFETCH(QString, undo_item);
    QFETCH(QString, undone);
    show_window_focused_on(left);
    QStringList selected;
    for (const QString &name : names)
        selected.append(path("Projects/") + name);
    QVERIFY(select_in(left, selected));
    {
        // Confirms the prompt that F6 brings up. The block ends before undo_item_of opens a menu,
        // so the watch is no longer there to act on it.
        DialogWatch dialogs({QStringLiteral("<Return>")});
        QTest::keyClick(left->active_view(), Qt::Key_F6);
        QTRY_VERIFY(!FileOperationRunner::any_active());
    }
    // The names in the table are in sorted order, as entries() returns them.
    QCOMPARE(entries("right"), names);
    QCOMPARE(undo_item_of(right), undo_item);

    // In the other pane, and after going elsewhere and back: one stack for the window.
    QVERIFY(right->navigate(work));
    QVERIFY(right->navigate(path("right")));
    // navigate() returns before the folder's contents are read, and the undo should start from a
    // fully loaded pane.
    QVERIFY(wait_for_folder_loaded(window->model, path("right")));
    press_undo_in(right);

    QCOMPARE(entries("Projects"), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(entries("right"), QStringList());
    // b.txt is moved in both rows, so its content can be checked in either.
    QCOMPARE(read_file(path("Projects/b.txt")), QByteArray("content of b.txt"));
    QCOMPARE(window->statusBar()->currentMessage(), undone);
    // Tried once, it is gone: nothing more to undo, and the item says so, greyed.
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo (off)"));
}

void TestUndoWindow::undos_in_a_row_take_back_operations_in_turn()
{
    // A copy to the other pane, the copy renamed there, then a new folder there.
    show_window_focused_on(left);
    QVERIFY(select_in(left, {path("Projects/a.txt")}));
    {
        DialogWatch dialogs({QStringLiteral("<Return>")});
        QTest::keyClick(left->active_view(), Qt::Key_F5);
        QTRY_VERIFY(!FileOperationRunner::any_active());
    }
    QCOMPARE(undo_item_of(left), QStringLiteral("Undo Copy of 1 Item"));
    right->set_view_mode(QStringLiteral("list"));
    // The copy is on disk already, but the view learns of it from the file system model a little
    // later, so the selection is tried until it succeeds.
    QTRY_VERIFY(select_in(right, {path("right/a.txt")}));
    show_window_focused_on(right);
    // F2 edits the current item, and selecting a row does not have to make it current.
    right->active_view()->setCurrentIndex(right->active_view()->selectionModel()->selectedRows().value(0));
    QTest::keyClick(right->active_view(), Qt::Key_F2);
    QLineEdit *editor = nullptr;
    // The editor is created by the view, so it is looked up again on each try. The assignment
    // inside the condition leaves `editor` pointing to the one that was found visible.
    QTRY_VERIFY((editor = right->active_view()->findChild<QLineEdit *>()) && editor->isVisible());
    editor->setText(QStringLiteral("renamed.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(entries("right"), QStringList{"renamed.txt"});
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo Rename"));
    right->create_new_folder();
    QTRY_VERIFY((editor = right->active_view()->findChild<QLineEdit *>()) && editor->isVisible());
    // Escape closes the name editor but leaves the folder under its default name. Only the
    // creation is then on the stack, with no rename above it.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(entries("right"), (QStringList{"New Folder", "renamed.txt"}));
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo New Folder"));

    // The stack now holds, from the top, the new folder, the rename and the copy. Each press takes
    // off one, and the menu then names the next.
    press_undo_in(right);
    QCOMPARE(entries("right"), QStringList{"renamed.txt"});
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Removed the new folder 'New Folder'"));
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo Rename"));

    press_undo_in(right);
    // With the old name back, the copy is again at the path its own record holds, which the last
    // undo depends on.
    QCOMPARE(entries("right"), QStringList{"a.txt"});
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Renamed 'renamed.txt' back to 'a.txt'"));
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo Copy of 1 Item"));

    // The rename and its undo left the copy as it was made: it goes too.
    DialogWatch boxes({});
    press_undo_in(left);
    QCOMPARE(entries("right"), QStringList());
    QCOMPARE(entries("Projects"), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QVERIFY(boxes.shown.isEmpty());
    // The copy went to the Trash, not away for good.
    const QString trash = QDir::homePath() + QStringLiteral("/.local/share/Trash/files/a.txt");
    const QString data_trash = QFile::decodeName(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash/files/a.txt");
    QVERIFY(QFileInfo::exists(trash) || QFileInfo::exists(data_trash));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Moved the copy 'a.txt' to the Trash"));
    QCOMPARE(undo_item_of(left), QStringLiteral("Undo (off)"));
}

void TestUndoWindow::an_item_changed_since_stays_and_is_named_data()
{
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QStringList>("changed");
    // The text of the box about the items left alone. `undone` is the status bar message about
    // those that went.
    QTest::addColumn<QString>("stays");
    QTest::addColumn<QString>("undone");
    const QString b_stays = QStringLiteral("'b.txt' was changed after it was copied: it stays in ~/undo/right.");
    const QString c_stays = QStringLiteral("'c.txt' was changed after it was copied: it stays in ~/undo/right.");
    QTest::newRow("one stays, one goes") << QStringList{"a.txt", "b.txt"} << QStringList{"b.txt"}
                                         << QStringLiteral("One item stays where it is:\n") + b_stays
                                         << "Moved the copy 'a.txt' to the Trash";
    // Of three copies one was changed, so a.txt and c.txt go. With more than one gone the message
    // gives a number, where a single copy is named.
    QTest::newRow("one stays, two go") << QStringList{"a.txt", "b.txt", "c.txt"} << QStringList{"b.txt"}
                                       << QStringLiteral("One item stays where it is:\n") + b_stays
                                       << "Moved 2 copies to the Trash";
    // With several items staying, the heading has their number, and each has a line of its own
    // below it.
    QTest::newRow("two stay, one goes") << QStringList{"a.txt", "b.txt", "c.txt"} << QStringList{"b.txt", "c.txt"}
                                        << QStringLiteral("2 items stay where they are:\n") + b_stays
                                               + QLatin1Char('\n') + c_stays
                                        << "Moved the copy 'a.txt' to the Trash";
}

void TestUndoWindow::an_item_changed_since_stays_and_is_named()
{
    QFETCH(QStringList, copied);
    QFETCH(QStringList, changed);
    QFETCH(QString, stays);
    QFETCH(QString, undone);
    show_window_focused_on(left);
    QStringList selected;
    for (const QString &name : copied)
        selected.append(path("Projects/") + name);
    QVERIFY(select_in(left, selected));
    {
        DialogWatch dialogs({QStringLiteral("<Return>")});
        QTest::keyClick(left->active_view(), Qt::Key_F5);
        QTRY_VERIFY(!FileOperationRunner::any_active());
    }
    for (const QString &name : changed) {
        // Appending changes the copy's size and time of modification. The file is closed at the
        // end of each round, so the text is on disk before the undo examines it.
        QFile copy(path("right/") + name);
        QVERIFY(copy.open(QIODevice::Append));
        copy.write("\nmy own line");
    }

    DialogWatch dialogs({QStringLiteral("OK")});
    press_undo_in(right);
    // The box may open a moment after the operation has ended, so its arrival is waited for.
    QTRY_COMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().title, QStringLiteral("Undo"));
    QCOMPARE(dialogs.shown.constFirst().text, stays);
    // File names are part of this text. As plain text, a name that looks like markup is shown as
    // it is written.
    QCOMPARE(dialogs.shown.constFirst().text_format, Qt::PlainText);
    // Exactly the changed copies are left. b.txt is among them in each row, so the next check can
    // read it and find the added line kept.
    QCOMPARE(entries("right"), changed);
    QCOMPARE(read_file(path("right/b.txt")), QByteArray("content of b.txt\nmy own line"));
    QCOMPARE(window->statusBar()->currentMessage(), undone);
}

VANTREL_TEST_MAIN(TestUndoWindow)
#include "tst_undo_window.moc"
