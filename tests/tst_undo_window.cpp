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
    void moved_items_come_back_from_the_other_pane();
    void undos_in_a_row_take_back_operations_in_turn();
    void an_item_changed_since_stays_and_is_named();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QStringList entries(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void show_window_focused_on(ExplorerPane *pane);
    // The Undo item of the menu over a view's empty space, as shown.
    QString undo_item_of(ExplorerPane *pane);
    void press_undo_in(ExplorerPane *pane);

    QString work;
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

void TestUndoWindow::show_window_focused_on(ExplorerPane *pane)
{
    // Again each time: a menu that closed may have left no window active.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->active_view()->setFocus();
    QTRY_VERIFY(pane->active_view()->hasFocus());
}

QString TestUndoWindow::undo_item_of(ExplorerPane *pane)
{
    QAbstractItemView *view = pane->active_view();
    // Below the last row: the view's empty space.
    const QPoint empty(view->viewport()->width() / 2, view->viewport()->height() - 4);
    if (view->indexAt(empty).isValid())
        return QStringLiteral("<no empty space>");
    const auto seen = answer_next_menu();
    pane->open_context_menu(empty);
    return seen->answered ? seen->items.value(0) : QStringLiteral("<no menu>");
}

void TestUndoWindow::press_undo_in(ExplorerPane *pane)
{
    show_window_focused_on(pane);
    QTest::keyClick(pane->active_view(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!FileOperationRunner::any_active());
}

void TestUndoWindow::moved_items_come_back_from_the_other_pane()
{
    show_window_focused_on(left);
    QVERIFY(select_in(left, {path("Projects/a.txt"), path("Projects/b.txt"), path("Projects/c.txt")}));
    {
        DialogWatch dialogs({QStringLiteral("<Return>")});
        QTest::keyClick(left->active_view(), Qt::Key_F6);
        QTRY_VERIFY(!FileOperationRunner::any_active());
    }
    QCOMPARE(entries("right"), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo Move of 3 Items"));

    // In the other pane, and after going elsewhere and back: one stack for the window.
    QVERIFY(right->navigate(work));
    QVERIFY(right->navigate(path("right")));
    QVERIFY(wait_for_folder_loaded(window->model, path("right")));
    press_undo_in(right);

    QCOMPARE(entries("Projects"), (QStringList{"a.txt", "b.txt", "c.txt"}));
    QCOMPARE(entries("right"), QStringList());
    QCOMPARE(read_file(path("Projects/b.txt")), QByteArray("content of b.txt"));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Moved 3 items back to ~/undo/Projects"));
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
    QTRY_VERIFY(select_in(right, {path("right/a.txt")}));
    show_window_focused_on(right);
    right->active_view()->setCurrentIndex(right->active_view()->selectionModel()->selectedRows().value(0));
    QTest::keyClick(right->active_view(), Qt::Key_F2);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = right->active_view()->findChild<QLineEdit *>()) && editor->isVisible());
    editor->setText(QStringLiteral("renamed.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(entries("right"), QStringList{"renamed.txt"});
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo Rename"));
    right->create_new_folder();
    QTRY_VERIFY((editor = right->active_view()->findChild<QLineEdit *>()) && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(entries("right"), (QStringList{"New Folder", "renamed.txt"}));
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo New Folder"));

    press_undo_in(right);
    QCOMPARE(entries("right"), QStringList{"renamed.txt"});
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Removed the new folder 'New Folder'"));
    QCOMPARE(undo_item_of(right), QStringLiteral("Undo Rename"));

    press_undo_in(right);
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

void TestUndoWindow::an_item_changed_since_stays_and_is_named()
{
    show_window_focused_on(left);
    QVERIFY(select_in(left, {path("Projects/a.txt"), path("Projects/b.txt")}));
    {
        DialogWatch dialogs({QStringLiteral("<Return>")});
        QTest::keyClick(left->active_view(), Qt::Key_F5);
        QTRY_VERIFY(!FileOperationRunner::any_active());
    }
    QFile copy(path("right/b.txt"));
    QVERIFY(copy.open(QIODevice::Append));
    copy.write("\nmy own line");
    copy.close();

    DialogWatch dialogs({QStringLiteral("OK")});
    press_undo_in(right);
    QTRY_COMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().title, QStringLiteral("Undo"));
    QCOMPARE(dialogs.shown.constFirst().text,
             QStringLiteral("One item stays where it is:\n"
                            "'b.txt' was changed after it was copied: it stays in ~/undo/right."));
    QCOMPARE(dialogs.shown.constFirst().text_format, Qt::PlainText);
    QCOMPARE(entries("right"), QStringList{"b.txt"});
    QCOMPARE(read_file(path("right/b.txt")), QByteArray("content of b.txt\nmy own line"));
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Moved the copy 'a.txt' to the Trash"));
}

VANTREL_TEST_MAIN(TestUndoWindow)
#include "tst_undo_window.moc"
