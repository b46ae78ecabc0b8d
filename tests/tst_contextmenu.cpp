/*
 * Opens the context menu of a file pane in its three view modes and checks which entries it
 * offers, which of them are off, and what a chosen entry does. Each test starts from a new window
 * over a folder holding a.txt, b.txt and an empty folder. An answer is arranged first, then the
 * menu is opened, and the record of what was seen is read as soon as that call returns. Commands
 * that open a dialog need a second answer, arranged before the menu's. Effects are then read from
 * the panes, the clipboard, the list of opened URLs or the disk, with a wait where the work runs
 * in the background.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/propertiesdialog.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/openedurls.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRubberBand>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

class TestContextMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void items_follow_selection_and_clipboard_data();
    void items_follow_selection_and_clipboard();
    void view_switch_moves_both_panes_data();
    void view_switch_moves_both_panes();
    void every_view_opens_it_and_activates_the_pane();
    void chosen_commands_run_data();
    void chosen_commands_run();
    void open_folder_leaves_the_filter();
    void open_file_asks_the_platform();
    void properties_of_the_first_item();
    void right_click_on_empty_space_ends_the_band_data();
    void right_click_on_empty_space_ends_the_band();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Right-clicks the pane's active view and answers the menu with `item`.
    std::shared_ptr<MenuSeen> right_click(const QString &item = QString());

    QString work;
    // Owned by the test: made in init() and deleted in cleanup().
    Vantrel *window = nullptr;
    // Borrowed from `window`. It is the left pane after init(), but a test may point it at the
    // right one, and right_click() then acts there.
    ExplorerPane *pane = nullptr;
    OpenedUrls urls;
};

// The settings are cleared before the window is built, so that a view mode or theme saved by an
// earlier test cannot shape this one.
void TestContextMenu::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("menu"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("folder")));
    QVERIFY(write_file(path("a.txt"), "a"));
    QVERIFY(write_file(path("b.txt"), "b"));
    window = new Vantrel();
    pane = window->pane_left;
    pane->navigate(work);
    // The tests look files up in the model by path, which needs the folder's listing to have
    // arrived.
    QVERIFY(wait_for_folder_loaded(window->model, work));
    // The clipboard belongs to the application, not to the window, so its contents would otherwise
    // carry over from the test before.
    QGuiApplication::clipboard()->clear();
    urls.opened.clear();
    // A terminal that every machine has, so that "Open Terminal Here" is offered.
    qputenv("TERMINAL", "true");
}

// Runs after a failed test too, which is why the window is deleted here and not at the end of each
// test. It goes before the folder, so that no live model is showing the files while they are
// removed.
void TestContextMenu::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// The answer has to be arranged before the menu opens. Callers check `answered` straight after
// this returns, without waiting, so the menu must be over by then. Tests that only read the
// entries pass no item.
std::shared_ptr<MenuSeen> TestContextMenu::right_click(const QString &item)
{
    const auto seen = answer_next_menu(item);
    pane->open_context_menu(QPoint(5, 5));
    return seen;
}

void TestContextMenu::items_follow_selection_and_clipboard_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("urls_on_clipboard");
    QTest::addColumn<QStringList>("items");

    const QString on_table = QStringLiteral("Switch to Matrix View");
    // The lists lay their items out with room around them: the click there is on
    // empty space, whose menu also switches hidden files.
    // Calculate Size: for selected folders in the table, whose Size column shows the totals.
    const auto menu = [](const QString &view_switch, const QString &open, bool selected, bool paste, bool rename,
                         bool sizes = false) {
        // Entries that are disabled are expected with this suffix, so one string comparison covers
        // the text, the order and the state.
        const QString off = QStringLiteral(" (off)");
        // The switch's text tells which view the row is about: only the detailed table offers
        // "Switch to Matrix View", and its menu has no entry for hidden files here.
        const QStringList view_items = view_switch == QLatin1String("Switch to Matrix View")
            ? QStringList{view_switch}
            : QStringList{view_switch, QStringLiteral("Show Hidden Files")};
        // For example, menu(on_table, "Open", false, true, false) expects "Open (off)", "Cut
        // (off)", "Copy (off)" and "Rename (off)" but a plain "Paste", since pasting needs URLs on
        // the clipboard and no selection.
        return QStringList{QStringLiteral("New Folder"), QStringLiteral("-")} + view_items + QStringList{QStringLiteral("-"),
                           selected ? open : open + off, QStringLiteral("-"),
                           selected ? QStringLiteral("Cut") : QStringLiteral("Cut") + off,
                           selected ? QStringLiteral("Copy") : QStringLiteral("Copy") + off,
                           selected ? QStringLiteral("Copy Path") : QStringLiteral("Copy Path") + off,
                           sizes ? QStringLiteral("Calculate Size") : QStringLiteral("Calculate Size") + off,
                           paste ? QStringLiteral("Paste") : QStringLiteral("Paste") + off,
                           // No other pane beside a pane on its own.
                           QStringLiteral("Copy to Other Pane") + off, QStringLiteral("Move to Other Pane") + off,
                           QStringLiteral("-"),
                           rename ? QStringLiteral("Rename") : QStringLiteral("Rename") + off, QStringLiteral("-"),
                           selected ? QStringLiteral("Move to Trash") : QStringLiteral("Move to Trash") + off,
                           QStringLiteral("-"), QStringLiteral("Select Matching…"),
                           QStringLiteral("Open Terminal Here"), QStringLiteral("-"),
                           selected ? QStringLiteral("Properties") : QStringLiteral("Properties") + off};
    };
    QTest::newRow("nothing, clipboard with URLs") << "list" << QStringList() << true
                                                  << menu(on_table, "Open", false, true, false);
    QTest::newRow("nothing, clipboard without URLs") << "list" << QStringList() << false
                                                     << menu(on_table, "Open", false, false, false);
    QTest::newRow("table, one row") << "list" << QStringList{"a.txt"} << false
                                    << menu(on_table, "Open", true, false, true);
    // The one case with `sizes` set: a folder is selected and the view is the table.
    QTest::newRow("table, one folder row") << "list" << QStringList{"folder"} << true
                                           << menu(on_table, "Open Folder", true, true, true, true);
    // Two selected rows turn Rename off, while Cut, Copy and Properties stay on.
    QTest::newRow("table, two rows") << "list" << QStringList{"a.txt", "b.txt"} << false
                                     << menu(on_table, "Open", true, false, false);
    // A folder is selected here as well, but Calculate Size stays off because the matrix has no
    // Size column.
    QTest::newRow("matrix, one item") << "icons" << QStringList{"folder"} << false
                                      << menu("Switch to Ordered List View", "Open Folder", true, false, true);
    QTest::newRow("matrix, two items") << "icons" << QStringList{"b.txt", "a.txt"} << true
                                       << menu("Switch to Ordered List View", "Open", true, true, false);
    QTest::newRow("ordered, one item") << "ordered" << QStringList{"b.txt"} << false
                                       << menu("Switch to Detailed List View", "Open", true, false, true);
    // The folder is named first in a mixed selection, so the entry reads "Open Folder"; the row
    // with b.txt and a.txt reads "Open".
    QTest::newRow("ordered, two items") << "ordered" << QStringList{"folder", "a.txt"} << false
                                        << menu("Switch to Detailed List View", "Open Folder", true, false, false);
}

void TestContextMenu::items_follow_selection_and_clipboard()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, selected);
    QFETCH(bool, urls_on_clipboard);
    QFETCH(QStringList, items);

    // The mode is set before the selection, because the selection is made in, and the menu opened
    // over, whichever view is active.
    pane->set_view_mode(mode);
    QStringList paths;
    for (const QString &name : selected)
        paths.append(path(name));
    QVERIFY(select_in(pane, paths));
    // The other case puts plain text there and does not just leave the clipboard empty: Paste must
    // be off for contents that are not files.
    if (urls_on_clipboard)
        put_on_clipboard({path("a.txt")});
    else
        QGuiApplication::clipboard()->setText(QStringLiteral("just text"));

    // Over the view's empty space the menu begins with Undo, greyed with nothing to undo.
    if (!pane->active_view()->indexAt(QPoint(5, 5)).isValid())
        items = QStringList{QStringLiteral("Undo (off)"), QStringLiteral("-")} + items;
    const auto seen = right_click();
    QVERIFY(seen->answered);
    QCOMPARE(seen->items, items);
    QVERIFY(!seen->has_parent);
}

// The indexes are positions in the view stack, and the switch steps through them in a ring: the
// table (0) leads to the matrix (1), that to the ordered list (2), and that back to 0.
void TestContextMenu::view_switch_moves_both_panes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("next_index");
    QTest::newRow("detailed") << "list" << "Switch to Matrix View" << 1;
    QTest::newRow("matrix") << "icons" << "Switch to Ordered List View" << 2;
    QTest::newRow("ordered") << "ordered" << "Switch to Detailed List View" << 0;
}

// Both panes start in the same mode and only the left one is clicked, so the right pane's index
// can change only if the switch is passed on to it.
void TestContextMenu::view_switch_moves_both_panes()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(int, next_index);
    window->pane_left->set_view_mode(mode);
    window->right_pane()->set_view_mode(mode);

    const auto seen = right_click(text);
    QVERIFY(seen->answered);
    QCOMPARE(window->pane_left->view_stack->currentIndex(), next_index);
    QCOMPARE(window->right_pane()->view_stack->currentIndex(), next_index);
}

// Emits the view's own signal instead of calling open_context_menu() as right_click() does, so the
// connection from each view to the pane is tested too.
void TestContextMenu::every_view_opens_it_and_activates_the_pane()
{
    window->toggle_dual_view();
    pane = window->right_pane();
    pane->navigate(work);
    // The right pane must not be active yet, or the check in the loop would prove nothing.
    QCOMPARE(window->active_pane, window->pane_left);
    for (const QString &mode : {QStringLiteral("list"), QStringLiteral("icons"), QStringLiteral("ordered")}) {
        window->pane_left->set_view_mode(mode);
        pane->set_view_mode(mode);
        // Made inactive again in every round; otherwise the first mode's click would let the later
        // modes pass.
        window->set_active_pane(window->pane_left);
        const auto seen = answer_next_menu();
        emit pane->active_view()->customContextMenuRequested(QPoint(5, 5));
        QVERIFY2(seen->answered, qPrintable(mode));
        QCOMPARE(window->active_pane, pane);
    }
}

void TestContextMenu::chosen_commands_run_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("item");
    QTest::newRow("copy, detailed") << "list" << "Copy";
    QTest::newRow("paste, matrix") << "icons" << "Paste";
    QTest::newRow("new folder, ordered") << "ordered" << "New Folder";
    QTest::newRow("rename, matrix") << "icons" << "Rename";
    QTest::newRow("move to trash, detailed") << "list" << "Move to Trash";
}

void TestContextMenu::chosen_commands_run()
{
    QFETCH(QString, mode);
    QFETCH(QString, item);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    pane->set_view_mode(mode);
    QVERIFY(select_in(pane, {path("a.txt")}));
    // The clipboard holds b.txt while a.txt is selected, so the two cannot be confused: Copy must
    // replace it with a.txt, and Paste must produce a copy of b.txt.
    put_on_clipboard({path("b.txt")});
    const bool trash = item == QLatin1String("Move to Trash");
    // The confirmation opens while the menu's command is still running inside right_click(), so
    // its answer is arranged first. For other commands this is null and is not read.
    const auto question = trash ? answer_next_dialog(QStringLiteral("Yes")) : nullptr;

    const auto seen = right_click(item);
    QVERIFY(seen->answered);
    // Stays as it is for Copy and Rename, which leave the folder's contents alone: Rename only
    // opens its editor here.
    QStringList expected{"a.txt", "b.txt", "folder"};
    if (item == QLatin1String("Copy")) {
        QCOMPARE(clipboard_paths(), QStringList{path("a.txt")});
    } else if (item == QLatin1String("Paste")) {
        // The paste goes into the folder b.txt already lies in, so the result gets a new name,
        // b_Copy.txt, and the original stays.
        QTRY_VERIFY(!FileOperationRunner::any_active());
        expected = QStringList{"a.txt", "b.txt", "b_Copy.txt", "folder"};
    } else if (item == QLatin1String("New Folder")) {
        // Sorting by name is case-sensitive, so the capital N puts the new folder before a.txt.
        // Its name editor may open after the call returns, hence the wait.
        expected = QStringList{"New Folder", "a.txt", "b.txt", "folder"};
        QTRY_VERIFY(pane->active_view()->findChild<QLineEdit *>());
    } else if (item == QLatin1String("Rename")) {
        auto *editor = pane->active_view()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("a.txt"));
    } else if (trash) {
        QVERIFY(question->answered);
        QCOMPARE(question->title, QStringLiteral("Confirm Delete"));
        expected = QStringList{"b.txt", "folder"};
    }
    // Move to Trash runs in the background.
    QTRY_COMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
}

// The filter is held in two places, the input's text and the proxy's pattern, and both must be
// empty after the folder is opened. "fold" is used because it keeps "folder" visible and so
// selectable.
void TestContextMenu::open_folder_leaves_the_filter()
{
    pane->set_view_mode(QStringLiteral("list"));
    pane->search_input->setText(QStringLiteral("fold"));
    pane->proxy_model->setFilterFixedString(QStringLiteral("fold"));
    QVERIFY(select_in(pane, {path("folder")}));

    const auto seen = right_click(QStringLiteral("Open Folder"));
    QVERIFY(seen->answered);
    QCOMPARE(pane->current_path, path("folder"));
    QCOMPARE(pane->search_input->text(), QString());
    QCOMPARE(pane->proxy_model->filterRegularExpression().pattern(), QString());
    QCOMPARE(pane->history.last(), path("folder"));
    // A folder is opened inside the pane, so nothing may be handed to the platform.
    QVERIFY(urls.opened.isEmpty());
}

// b.txt is selected before a.txt, against their sorted order, so the test shows that the order of
// selection decides which file opens.
void TestContextMenu::open_file_asks_the_platform()
{
    pane->set_view_mode(QStringLiteral("ordered"));
    QVERIFY(select_in(pane, {path("b.txt"), path("a.txt")}));

    const auto seen = right_click(QStringLiteral("Open"));
    QVERIFY(seen->answered);
    // Only the first selected item.
    QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(path("b.txt"))});
    QCOMPARE(pane->current_path, work);
}

void TestContextMenu::properties_of_the_first_item()
{
    pane->set_view_mode(QStringLiteral("list"));
    QVERIFY(select_in(pane, {path("folder"), path("b.txt")}));

    // Arranged before the menu, since the dialog opens and must be closed while right_click() is
    // still running.
    const auto dialog = answer_next_dialog(QStringLiteral("Close"));
    const auto seen = right_click(QStringLiteral("Properties"));
    QVERIFY(seen->answered);
    QVERIFY(dialog->answered);
    QCOMPARE(dialog->class_name, QStringLiteral("PropertiesDialog"));
    QCOMPARE(dialog->title, QStringLiteral("Properties - folder"));
}

void TestContextMenu::right_click_on_empty_space_ends_the_band_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("detailed") << "list";
    QTest::newRow("matrix") << "icons";
    QTest::newRow("ordered") << "ordered";
}

// The right press on empty space starts a band and the platform asks for the menu
// at once; once the menu is gone, a left click on an item is a plain click.
void TestContextMenu::right_click_on_empty_space_ends_the_band()
{
    QFETCH(QString, mode);
    window->resize(900, 600);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->set_view_mode(mode);
    QAbstractItemView *view = pane->active_view();
    QWidget *viewport = view->viewport();
    const QModelIndex item = pane->proxy_model->mapFromFileSystem(window->model->index(path("a.txt")));
    // The item has a rectangle only once the view has laid it out after the mode change.
    QTRY_VERIFY(view->visualRect(item).isValid());
    // Five pixels in from the bottom right corner: in a 900 by 600 window, three entries leave
    // this spot free, and the next line makes sure of it.
    const QPoint empty(viewport->width() - 5, viewport->height() - 5);
    QVERIFY(!view->indexAt(empty).isValid());

    const auto seen = answer_next_menu();
    // Sent as they come: the release that follows goes to the menu, not the view.
    QMouseEvent press(QEvent::MouseButtonPress, empty, viewport->mapToGlobal(empty), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QContextMenuEvent request(QContextMenuEvent::Mouse, empty, viewport->mapToGlobal(empty));
    QApplication::sendEvent(viewport, &request);
    QVERIFY(seen->answered);
    // Finding the band proves that the right press did create one; it has to be hidden again now
    // that the menu is gone.
    const auto *band = viewport->findChild<QRubberBand *>();
    QVERIFY(band);
    QVERIFY(!band->isVisible());

    // Set up after the right press, so it counts only the left click that follows.
    QSignalSpy clicks(view, &QAbstractItemView::clicked);
    const QPoint on_item = view->visualRect(item).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, on_item);
    // A one-pixel move with the button held is enough to bring back a band that had not ended, yet
    // too short to start a drag.
    QTest::mouseMove(viewport, on_item + QPoint(0, 1));
    QVERIFY(!band->isVisible());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, on_item + QPoint(0, 1));
    QCOMPARE(selected_in(pane), QStringList{path("a.txt")});
    // Exactly one signal: the press and release were taken as a plain click on the item.
    QCOMPARE(clicks.count(), 1);
}

VANTREL_TEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
