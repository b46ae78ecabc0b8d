// What is highlighted is what the keys act on: after each operation, in a shown
// dual-view window driven by real keys, the item selected is the current one too,
// and F2, F5 and Delete act on it; with nothing selected they say so.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

namespace {

// An item view makes its editors children of the viewport, so the rename editor is found there.
// Invisible ones are skipped, because a closed editor can linger until it is deleted; null means
// that no name is being edited.
QLineEdit *open_editor(const QAbstractItemView *view)
{
    for (QLineEdit *editor : view->viewport()->findChildren<QLineEdit *>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// What F2, F5 and Delete act on in the view that has the focus: the name the
// rename editor opens with, and the texts of the two questions (each answered
// No), empty where nothing opened.
struct Targets
{
    QString rename;
    QString copy_question;
    QString trash_question;
};

// The offscreen platform has no window manager to give a window the focus back
// when a box over it closes: the test does, as one would.
bool focus_back(QAbstractItemView *view)
{
    view->window()->activateWindow();
    view->setFocus();
    // Gives false when the wait runs out, which leaves it to the caller to record or check the
    // failure.
    return QTest::qWaitFor([view] { return view->hasFocus() && view->window()->isActiveWindow(); });
}

// Each key is backed out of before the next is pressed: Escape closes the editor and refuses both
// questions. The item therefore keeps its name and place, and all three keys meet the same
// selection.
Targets press_f2_f5_delete(QAbstractItemView *view)
{
    Targets seen;
    QTest::keyClick(view, Qt::Key_F2);
    // The editor opens at once; a box, if any, would be answered by the watch below.
    if (QLineEdit *editor = open_editor(view)) {
        seen.rename = editor->text();
        QTest::keyClick(editor, Qt::Key_Escape);
        // An editor that stays open is noted in the text itself, so the caller's comparison of
        // names fails and shows why.
        if (!QTest::qWaitFor([view] { return !open_editor(view) && view->hasFocus(); }))
            seen.rename += QStringLiteral(" (editor stayed open)");
    }
    {
        // Each question has a watch of its own, ended by the block, so that shown holds only the
        // boxes this one key brought up.
        DialogWatch dialogs({QStringLiteral("<Escape>")});
        if (!focus_back(view))
            seen.copy_question = QStringLiteral("(no focus)");
        QTest::keyClick(view, Qt::Key_F5);
        // Without a box the string stays empty, which is what the row with nothing selected
        // expects.
        if (!dialogs.shown.isEmpty())
            seen.copy_question = dialogs.shown.constFirst().text;
    }
    {
        DialogWatch dialogs({QStringLiteral("<Escape>")});
        if (!focus_back(view))
            seen.trash_question = QStringLiteral("(no focus)");
        QTest::keyClick(view, Qt::Key_Delete);
        if (!dialogs.shown.isEmpty())
            seen.trash_question = dialogs.shown.constFirst().text;
    }
    return seen;
}

QString name_of(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// Each row of the main test performs one operation from the same starting folders, then compares
// the selection, the current item and the targets of the three keys with a single expected item.
// Window and files are made anew for each row, since the rows rename, move and paste.
class TestHighlighted : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_act_on_what_is_highlighted_data();
    void keys_act_on_what_is_highlighted();
    void a_file_nothing_opens_says_so();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Takes a full path and gives the index the views work with, as visualRect() needs an index of
    // the view's own model and not one of the file system model.
    QModelIndex index_in(ExplorerPane *pane, const QString &file) const
    {
        return pane->proxy_model->mapFromFileSystem(pane->model->index(file));
    }
    void run(const QString &operation);

    QString work;
    Vantrel *window = nullptr;
    // Both panes belong to window and are valid only until cleanup() deletes it.
    ExplorerPane *left = nullptr;
    ExplorerPane *right = nullptr;
};

void TestHighlighted::init()
{
    TestEnvironment::clear_settings();
    // The clipboard outlives the window, so files put there by a paste row would still be there in
    // the next one.
    QGuiApplication::clipboard()->clear();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("highlighted"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("left/sub")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("right")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("elsewhere")));
    // No file name occurs in more than one of the folders, so a copy, move or paste never runs
    // into an existing file. Each file holds its own relative path as content.
    for (const char *file : {"left/a.txt", "left/b.txt", "left/sub/inner.txt", "left/sub/zed.txt", "right/r.txt",
                             "right/s.txt", "elsewhere/p.txt", "elsewhere/q.txt"})
        QVERIFY(write_file(path(QString::fromLatin1(file)), file));
    window = open_dual_window(path("left"), path("right"));
    QVERIFY(window);
    left = window->pane_left;
    right = window->right_pane();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // run() sends its first keys to the left view and counts on its having the focus.
    left->active_view()->setFocus();
    QTRY_VERIFY(left->active_view()->hasFocus());
}

void TestHighlighted::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestHighlighted::keys_act_on_what_is_highlighted_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("side"); // the pane that has the focus afterwards
    QTest::addColumn<QString>("item"); // the one item selected and current; empty: none

    QTest::newRow("paste") << "paste" << "left" << "left/p.txt";
    QTest::newRow("new folder, its name kept") << "new folder" << "left" << "left/New Folder";
    QTest::newRow("rename") << "rename" << "left" << "left/c.txt";
    QTest::newRow("F5, then Tab") << "copy to other pane" << "right" << "right/a.txt";
    QTest::newRow("F6, then Tab") << "move to other pane" << "right" << "right/b.txt";
    QTest::newRow("Backspace after entering a folder") << "up" << "left" << "left/sub";
    QTest::newRow("Alt+Left after entering a folder") << "back" << "left" << "left/sub";
    // Entering a folder selects its first item: sub holds inner.txt and zed.txt, so inner.txt is
    // expected.
    QTest::newRow("Return on a folder") << "enter" << "left" << "left/sub/inner.txt";
    // The right pane holds r.txt and s.txt; with no selection to keep, Tab takes the first.
    QTest::newRow("Tab into a pane with nothing selected") << "tab" << "right" << "right/r.txt";
    QTest::newRow("click on an item after Ctrl+A") << "click after select all" << "left" << "left/b.txt";
    QTest::newRow("click on one of two pasted items") << "click after paste" << "left" << "left/q.txt";
    // What the user selects while the copy runs wins over the copied item, so s.txt is expected
    // and not a.txt.
    QTest::newRow("F5 while the target's selection changed") << "copy, target changed" << "right"
                                                             << "right/s.txt";
    QTest::newRow("nothing selected") << "clear selection" << "left" << "";
}

// Performs one operation from the left pane and leaves the focus where the row's side column says.
// Most branches first select something else, so that the expected selection cannot simply be left
// over from before.
void TestHighlighted::run(const QString &operation)
{
    QAbstractItemView *view = left->active_view();
    if (operation == QLatin1String("paste") || operation == QLatin1String("click after paste")) {
        QVERIFY(select_in(left, {path("left/a.txt")}));
        const bool two = operation == QLatin1String("click after paste");
        put_on_clipboard(two ? QStringList{path("elsewhere/p.txt"), path("elsewhere/q.txt")}
                             : QStringList{path("elsewhere/p.txt")});
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        // The paste may end after the key press has returned, so the selection is polled until the
        // pasted items appear in it.
        QTRY_COMPARE(selected_in(left), two ? (QStringList{path("left/p.txt"), path("left/q.txt")})
                                            : QStringList{path("left/p.txt")});
        if (two) {
            // A plain click on one of the items the program selected.
            const QModelIndex q = index_in(left, path("left/q.txt"));
            // Both pasted items are selected at this point; the click has to reduce that to q.txt
            // alone and make it current.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(q).center());
        }
    } else if (operation == QLatin1String("new folder")) {
        QVERIFY(select_in(left, {path("left/a.txt")}));
        QTest::keyClick(view, Qt::Key_F7);
        QTRY_VERIFY(open_editor(view));
        // Escape ends only the editing of the name: the folder already exists and stays as "New
        // Folder".
        QTest::keyClick(open_editor(view), Qt::Key_Escape);
    } else if (operation == QLatin1String("rename")) {
        QVERIFY(select_in(left, {path("left/a.txt")}));
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY(open_editor(view));
        QLineEdit *editor = open_editor(view);
        // Selects the whole name, so that the typed c.txt replaces the suffix as well, whatever
        // part was selected when the editor opened.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("c.txt"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(selected_in(left), QStringList{path("left/c.txt")});
    } else if (operation == QLatin1String("copy to other pane") || operation == QLatin1String("move to other pane")
               || operation == QLatin1String("copy, target changed")) {
        const bool move = operation == QLatin1String("move to other pane");
        const QString source = path(move ? "left/b.txt" : "left/a.txt");
        QVERIFY(select_in(right, {path("right/r.txt")}));
        QVERIFY(select_in(left, {source}));
        // Return accepts the question. The watch must exist before the key is pressed, as the box
        // is expected to have come and gone when keyClick() returns.
        DialogWatch dialogs({QStringLiteral("<Return>")});
        QTest::keyClick(view, move ? Qt::Key_F6 : Qt::Key_F5);
        QCOMPARE(dialogs.shown.size(), 1);
        if (operation == QLatin1String("copy, target changed")) {
            // The user chooses another item there before the copy has ended.
            QVERIFY(select_in(right, {path("right/s.txt")}));
            // The copy must have ended and its file must exist; otherwise s.txt could still be
            // selected merely because nothing had arrived yet.
            QTRY_VERIFY(!FileOperationRunner::any_active());
            QVERIFY(QFileInfo::exists(path("right/a.txt")));
            // Past the moment the copied item would be selected.
            QTest::qWait(600);
        } else {
            QTRY_COMPARE(selected_in(right), QStringList{path("right/") + name_of(source)});
        }
        // The question took the focus from the view, and Tab has to start from the left pane to
        // end in the right one.
        QVERIFY(focus_back(view));
        QTest::keyClick(view, Qt::Key_Tab);
    } else if (operation == QLatin1String("up") || operation == QLatin1String("back")
               || operation == QLatin1String("enter")) {
        QVERIFY(select_in(left, {path("left/sub")}));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(left->current_path, path("left/sub"));
        // A folder's content is loaded in the background, so going up or back waits until sub has
        // been listed.
        QVERIFY(wait_for_folder_loaded(window->model, path("left/sub")));
        if (operation == QLatin1String("up"))
            QTest::keyClick(view, Qt::Key_Backspace);
        else if (operation == QLatin1String("back"))
            QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
        // Waits only until one item is selected; which one it must be is checked by the caller.
        QTRY_COMPARE(selected_in(left).size(), 1);
    } else if (operation == QLatin1String("tab")) {
        // clear() drops the current item along with the selection, so Tab arrives in a pane that
        // has neither.
        right->active_view()->selectionModel()->clear();
        QTest::keyClick(view, Qt::Key_Tab);
    } else if (operation == QLatin1String("click after select all")) {
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        // Makes sure that Ctrl+A took both a file and a folder; without that the click would have
        // no larger selection to replace.
        QVERIFY(selected_in(left).contains(path("left/a.txt")) && selected_in(left).contains(path("left/sub")));
        const QModelIndex b = index_in(left, path("left/b.txt"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(b).center());
    } else if (operation == QLatin1String("clear selection")) {
        QVERIFY(select_in(left, {path("left/a.txt")}));
        // clearSelection() leaves a.txt as the current item. A key that acted on the current item
        // and not on the selection would therefore be caught by this row.
        view->selectionModel()->clearSelection();
    } else {
        QFAIL("unknown operation");
    }
}

void TestHighlighted::keys_act_on_what_is_highlighted()
{
    QFETCH(QString, operation);
    QFETCH(QString, side);
    QFETCH(QString, item);

    run(operation);
    // A failed check inside run() returns from run() alone, so the test has to stop here itself.
    if (QTest::currentTestFailed())
        return;
    ExplorerPane *pane = side == QLatin1String("left") ? left : right;
    ExplorerPane *other = pane == left ? right : left;
    QAbstractItemView *view = pane->active_view();
    QTRY_VERIFY(view->hasFocus());

    const QString expected = item.isEmpty() ? QString() : path(item);
    QTRY_COMPARE(selected_in(pane), expected.isEmpty() ? QStringList() : QStringList{expected});
    if (!expected.isEmpty()) {
        // Selection and current item are separate states of a view, so both are compared with the
        // expected path.
        QCOMPARE(pane->get_path_from_index(view->currentIndex()), expected);
        // Scrolled into view.
        QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
    }

    // Emptied first, so that a message found afterwards comes from the three keys and not from the
    // operation before them.
    window->statusBar()->clearMessage();
    const Targets seen = press_f2_f5_delete(view);
    if (expected.isEmpty()) {
        QCOMPARE(seen.rename, QString());
        QCOMPARE(seen.copy_question, QString());
        QCOMPARE(seen.trash_question, QString());
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Nothing is selected."));
        return;
    }
    QCOMPARE(seen.rename, name_of(expected));
    // The target named in the question is the folder of the pane without the focus: after a paste
    // on the left, it is the right folder.
    QCOMPARE(seen.copy_question, QStringLiteral("Copy 1 item to %1?").arg(other->current_path));
    QCOMPARE(seen.trash_question, QStringLiteral("Are you sure you want to move '%1' to the Trash?").arg(name_of(expected)));
    // Both questions were refused, so the item must still be in its place.
    QVERIFY(QFileInfo::exists(expected));
}

void TestHighlighted::a_file_nothing_opens_says_so()
{
    // No handler stands in for the desktop here, and the test platform opens nothing.
    QVERIFY(select_in(left, {path("left/a.txt")}));
    DialogWatch dialogs({QStringLiteral("<Return>")});
    QTest::keyClick(left->active_view(), Qt::Key_Return);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().title, QStringLiteral("Open Failed"));
    QCOMPARE(dialogs.shown.constFirst().text, QStringLiteral("No application is set up to open 'a.txt'."));
    // As plain text, a file name that contains markup is shown literally.
    QCOMPARE(dialogs.shown.constFirst().text_format, Qt::PlainText);
}

VANTREL_TEST_MAIN(TestHighlighted)

#include "tst_highlighted.moc"
