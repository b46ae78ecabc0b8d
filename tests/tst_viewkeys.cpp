/*
 * Runs each keyboard shortcut against each of the three view modes in a real dual-view window and
 * checks its one expected effect, and that nothing else happened. Every test starts from the same
 * small folder tree: init() builds it and opens the window on it, and cleanup() deletes both.
 * key_in_view_data() pairs keys with views and names the effect as a string; key_in_view() puts
 * the left pane in a known state, sends the key and branches on that string. The other tests cover
 * what a single key press cannot show: renaming in place, focus choosing the active pane, and Tab
 * with one pane. Focus must be on the view before a key is sent, so each test shows and activates
 * the window first.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/openedurls.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/fileoperationrunner.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

// The keys of the views in a shown, focused dual-view window: each key in each
// of the three views, and what it did.
class TestViewKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void key_in_view_data();
    void key_in_view();
    void return_while_renaming_only_renames();
    void focus_in_a_view_makes_its_pane_active();
    void tab_in_single_view_keeps_the_focus_chain();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    void show_window();

    QString work;
    // Created in init() and deleted in cleanup(). The two pane pointers below are taken from it
    // and are usable only between those calls.
    Vantrel *window = nullptr;
    ExplorerPane *left = nullptr;
    ExplorerPane *right = nullptr;
    // The test object lives through all rows, so init() has to empty this list or an earlier row's
    // opened file would count in a later one.
    OpenedUrls urls;
};

void TestViewKeys::init()
{
    TestEnvironment::clear_settings();
    QGuiApplication::clipboard()->clear();
    urls.opened.clear();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("keys"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("left/sub")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("right")));
    // Each file holds its own relative path as its content. Only left/ gets files; right/ stays
    // empty, which key_in_view() and the click on empty space rely on.
    for (const char *name : {"left/a.txt", "left/b.txt", "left/c.txt", "left/sub/inner.txt"})
        QVERIFY(write_file(path(QLatin1String(name)), name));
    window = open_dual_window(path("left"), path("right"));
    QVERIFY(window);
    left = window->pane_left;
    right = window->right_pane();
}

void TestViewKeys::cleanup()
{
    // The window goes before its folder, so that no pane is still showing the tree while it is
    // being removed.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestViewKeys::show_window()
{
    window->show();
    window->activateWindow();
    // A failed check here leaves only this helper; the calling test still runs on, although it is
    // already marked as failed.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestViewKeys::key_in_view_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("key");
    // Stored as a plain int and cast back to Qt::KeyboardModifiers just before the key is sent.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("current"); // the current item before the key, under left/
    QTest::addColumn<QString>("effect");

    struct Key
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *current;
        const char *effect;
    };
    // The effect strings are matched literally in key_in_view(), so a new effect needs a branch
    // there or its rows fail as unknown. On macOS Qt::ControlModifier stands for the Command key,
    // which is why the rows labelled Cmd use it.
    const Key keys[] = {
        {"Return on a folder", Qt::Key_Return, Qt::NoModifier, "sub", "entered sub"},
        {"Enter on a folder", Qt::Key_Enter, Qt::KeypadModifier, "sub", "entered sub"},
        {"Return on a file", Qt::Key_Return, Qt::NoModifier, "b.txt", "opened b.txt"},
#ifdef Q_OS_MACOS
        {"Cmd+Down on a folder", Qt::Key_Down, Qt::ControlModifier, "sub", "entered sub"},
        {"Cmd+Up", Qt::Key_Up, Qt::ControlModifier, "b.txt", "went up"},
        {"Cmd+[", Qt::Key_BracketLeft, Qt::ControlModifier, "b.txt", "went back"},
        {"Cmd+]", Qt::Key_BracketRight, Qt::ControlModifier, "b.txt", "went forward"},
        {"Option+Up", Qt::Key_Up, Qt::AltModifier, "b.txt", "selected first"},
        {"Option+Down", Qt::Key_Down, Qt::AltModifier, "b.txt", "selected last"},
        {"Cmd+Shift+N", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, "b.txt", "made a folder"},
        {"Cmd+Backspace", Qt::Key_Backspace, Qt::ControlModifier, "b.txt", "asked to trash"},
#else
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier, "b.txt", "went up"},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, "b.txt", "went back"},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, "b.txt", "went forward"},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, "b.txt", "menu"},
        {"Menu", Qt::Key_Menu, Qt::NoModifier, "b.txt", "menu"},
#endif
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "b.txt", "went up"},
        {"Home", Qt::Key_Home, Qt::NoModifier, "b.txt", "selected first"},
        {"End", Qt::Key_End, Qt::NoModifier, "b.txt", "selected last"},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, "b.txt", "selected first"},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, "b.txt", "selected last"},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, "b.txt", "extended to last"},
        {"Ctrl+Shift+Home", Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, "b.txt", "extended to first"},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "b.txt", "other pane"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "b.txt", "other pane"},
        {"F5", Qt::Key_F5, Qt::NoModifier, "b.txt", "asked to copy"},
        {"F6", Qt::Key_F6, Qt::NoModifier, "b.txt", "asked to move"},
        {"F7", Qt::Key_F7, Qt::NoModifier, "b.txt", "made a folder"},
        {"F8", Qt::Key_F8, Qt::NoModifier, "b.txt", "asked to trash"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, "b.txt", "asked to trash"},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "b.txt", "cut"},
        {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, "b.txt", "refreshed"},
    };
    const struct
    {
        const char *label;
        const char *mode;
    } views[] = {{"Detailed", "list"}, {"Matrix", "icons"}, {"Ordered", "ordered"}};
    // Every key is run in every view: 24 keys outside macOS give 72 rows, 27 keys on macOS give
    // 81. The row name joins both labels, such as "Home, Matrix".
    for (const auto &view : views) {
        for (const Key &key : keys) {
            QTest::addRow("%s, %s", key.name, view.label)
                << QString::fromLatin1(view.mode) << key.key << int(key.modifiers) << QString::fromLatin1(key.current)
                << QString::fromLatin1(key.effect);
        }
    }
}

void TestViewKeys::key_in_view()
{
    QFETCH(QString, mode);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, current);
    QFETCH(QString, effect);

    // History for Back and Forward: left/sub, then back in left/.
    left->navigate(path("left/sub"));
    left->navigate(path("left"));
    // Going back leaves the pane in left/sub with left/ ahead of it, so Forward has somewhere to
    // go. The other rows start in left/ with left/sub behind them.
    if (effect == QLatin1String("went forward"))
        left->go_back();
    window->pane_left->set_view_mode(mode);
    window->right_pane()->set_view_mode(mode);
    show_window();
    // The folder is read asynchronously, and an item can be selected only once the model holds it.
    QVERIFY(wait_for_folder_loaded(window->model, left->current_path));
    QAbstractItemView *view = left->active_view();
    // The Forward row starts in left/sub, which has no b.txt to select, so there only the focus is
    // set.
    if (effect != QLatin1String("went forward")) {
        QVERIFY(select_in(left, {path("left/") + current}));
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(window->active_pane, left);
    } else {
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
    }
    // The table is wider than its pane: nothing the keys do moves it sideways.
    view->horizontalScrollBar()->setValue(0);

    // The state is recorded after all the setup navigation, and the spy is created after it too,
    // so that only what the key does is measured.
    const QString before = left->current_path;
    const int history_before = left->history_index;
    QSignalSpy navigated(left, &ExplorerPane::navigated);
    // The watch and the menu answerer are armed before the key, because a modal dialog or menu can
    // block inside keyClick() until something closes it.
    DialogWatch dialogs({QStringLiteral("<Escape>")});
    std::shared_ptr<MenuSeen> menu;
    if (effect == QLatin1String("menu"))
        menu = answer_next_menu();

    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // The listing comes sorted by name, so the folder is last. This is the same order that "first"
    // and "last" refer to below.
    const QStringList untouched{"a.txt", "b.txt", "c.txt", "sub"};
    if (effect == QLatin1String("entered sub")) {
        QCOMPARE(left->current_path, path("left/sub"));
        QVERIFY(urls.opened.isEmpty());
    } else if (effect == QLatin1String("opened b.txt")) {
        QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(path("left/b.txt"))});
        QCOMPARE(left->current_path, before);
    } else if (effect == QLatin1String("went up")) {
        QCOMPARE(left->current_path, work);
    } else if (effect == QLatin1String("went back")) {
        QCOMPARE(left->current_path, path("left/sub"));
        // The index has to drop by one: a fresh navigation to left/sub would reach the same path
        // but not step back in the history.
        QCOMPARE(left->history_index, history_before - 1);
    } else if (effect == QLatin1String("went forward")) {
        // Confirms the setup first: without a start in left/sub, ending in left/ would prove
        // nothing about Forward.
        QCOMPARE(before, path("left/sub"));
        QCOMPARE(left->current_path, path("left"));
    } else if (effect == QLatin1String("selected first")) {
        // By name: a.txt, b.txt, c.txt, sub.
        QCOMPARE(selected_in(left), QStringList{path("left/a.txt")});
        // The current item has to move along with the selection, since the next key starts from
        // it.
        QCOMPARE(left->get_path_from_index(view->currentIndex()), path("left/a.txt"));
    } else if (effect == QLatin1String("selected last")) {
        QCOMPARE(selected_in(left), QStringList{path("left/sub")});
        QCOMPARE(left->get_path_from_index(view->currentIndex()), path("left/sub"));
    } else if (effect == QLatin1String("extended to last")) {
        // The range grows from b.txt, the current item, to the end: b.txt, c.txt and sub. In the
        // other direction it is a.txt and b.txt.
        QCOMPARE(selected_in(left), (QStringList{path("left/b.txt"), path("left/c.txt"), path("left/sub")}));
    } else if (effect == QLatin1String("extended to first")) {
        QCOMPARE(selected_in(left), (QStringList{path("left/a.txt"), path("left/b.txt")}));
    } else if (effect == QLatin1String("menu")) {
        QTRY_VERIFY(menu->answered);
        QVERIFY(menu->items.contains(QStringLiteral("Copy to Other Pane")));
    } else if (effect == QLatin1String("other pane")) {
        QTRY_VERIFY(right->active_view()->hasFocus());
        QCOMPARE(window->active_pane, right);
    } else if (effect.startsWith(QLatin1String("asked to "))) {
        QTRY_COMPARE(dialogs.shown.size(), 1);
        // Whatever is neither copy nor move falls through to the delete title, so F8, Delete and
        // Cmd+Backspace share it.
        const QString title = effect == QLatin1String("asked to copy")   ? QStringLiteral("Copy to Other Pane")
                              : effect == QLatin1String("asked to move") ? QStringLiteral("Move to Other Pane")
                                                                         : QStringLiteral("Confirm Delete");
        QCOMPARE(dialogs.shown.constFirst().title, title);
    } else if (effect == QLatin1String("made a folder")) {
        // Polled, since the folder may appear on disk only after the key press has returned.
        QTRY_VERIFY(QFileInfo(path("left/New Folder")).isDir());
    } else if (effect == QLatin1String("cut")) {
        QCOMPARE(clipboard_paths(), QStringList{path("left/b.txt")});
        // KDE's marker for a cut: "1" tells the pasting side to move the files. The paths alone
        // would look the same as a copy.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/x-kde-cutselection")),
                 QByteArray("1"));
    } else if (effect == QLatin1String("refreshed")) {
        // A refresh navigates to the same folder once without adding to the history or moving in
        // it.
        QCOMPARE(navigated.size(), 1);
        QCOMPARE(left->current_path, before);
        QCOMPARE(left->history_index, history_before);
    } else {
        QFAIL("unknown effect");
    }
    if (!effect.startsWith(QLatin1String("asked to ")))
        QCOMPARE(dialogs.shown.size(), 0);
    // Copy, move and trash are included here: their dialogs were dismissed with Escape, so the
    // files must be as before. Only the new folder changes the listing.
    if (effect != QLatin1String("made a folder"))
        QCOMPARE(QDir(path("left")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), untouched);
    QCOMPARE(QDir(path("right")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // No key opens the inline editor.
    const auto *editor = view->findChild<QLineEdit *>();
    // An editor object may exist as long as it is not shown.
    QVERIFY(!editor || !editor->isVisible());
    // Checked only while the table still shows the folder it started in; after navigation the
    // scroll position belongs to other content.
    if (view == left->table && left->current_path == before)
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
}

// Checks that keys typed in the inline editor stay there. Return would otherwise also enter the
// folder being renamed, and Backspace would also go up.
void TestViewKeys::return_while_renaming_only_renames()
{
    show_window();
    QAbstractItemView *view = left->active_view();
    QVERIFY(select_in(left, {path("left/sub")}));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    // The lookup is repeated at every poll, so the pointer ends up on the editor that really has
    // the focus and not on an early null.
    QTRY_VERIFY((editor = view->findChild<QLineEdit *>()) && editor->hasFocus());
    editor->setText(QStringLiteral("renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(QFileInfo(path("left/renamed")).isDir());
    // The model learns of the new name from the disk; the pane then selects it again.
    QTRY_COMPARE(view->currentIndex().data().toString(), QStringLiteral("renamed"));
    // Still in left/, so the Return that committed the name did not also enter the folder.
    QCOMPARE(left->current_path, path("left"));
    // Backspace and Home in the editor are the editor's.
    QTest::keyClick(view, Qt::Key_F2);
    // Visibility is required as well, because the editor of the first rename can remain a child of
    // the view until it is deleted.
    QTRY_VERIFY((editor = view->findChild<QLineEdit *>()) && editor->isVisible() && editor->hasFocus());
    // End drops any selection of the name, so Backspace removes one character, "renamed" becoming
    // "rename", and not the whole text.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(left->current_path, path("left"));
    QCOMPARE(editor->text(), QStringLiteral("rename"));
    QTest::keyClick(editor, Qt::Key_Escape);
}

void TestViewKeys::focus_in_a_view_makes_its_pane_active()
{
    show_window();
    left->active_view()->setFocus();
    QTRY_COMPARE(window->active_pane, left);
    // A click on empty space focuses the view; its pane then acts on the toolbar's commands.
    QAbstractItemView *view = right->active_view();
    // The centre of the viewport is empty space because right/ holds no files.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->viewport()->rect().center());
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(window->active_pane, right);
    // Up acts on the active pane: the right one moves to the parent folder while the left one
    // stays.
    window->up_act->trigger();
    QCOMPARE(right->current_path, work);
    QCOMPARE(left->current_path, path("left"));
}

void TestViewKeys::tab_in_single_view_keeps_the_focus_chain()
{
    window->toggle_dual_view();
    QVERIFY(!window->is_dual());
    show_window();
    QAbstractItemView *view = left->list_view;
    left->set_view_mode(QStringLiteral("icons"));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Tab);
    // Tab moves the focus on along the window's chain. The hidden right pane must neither appear
    // nor become active.
    QTRY_VERIFY(!view->hasFocus());
    QVERIFY(!right->isVisible());
    QCOMPARE(window->active_pane, left);
}

VANTREL_TEST_MAIN(TestViewKeys)
#include "tst_viewkeys.moc"
