/*
 * Runs a real Vantrel window and checks its navigation toolbar: layout, enabled states, view mode
 * cycling, dual view and the navigation commands. Tests build a window against cleared settings
 * and a temporary icon theme, set up pane state directly or through navigate(), then trigger an
 * action and compare the panes, the buttons and the stored settings. Icon reloading is made
 * countable by switching to a theme that does not exist, so that the images report themselves
 * missing on stdout. Stored values must be in place before the window or toggle that reads them,
 * and the window's settings are synced before they are read back.
 */
#include "app/resourcepath.h"
#include "app/toolbaricon.h"
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/fixturefiles.h"
#include "support/stdoutcapture.h"
#include "support/testenvironment.h"
#include "support/toolbarthemes.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Keeps the lines that begin with the marker, in their printed order, so other output cannot
// disturb a count. The empty piece that split() yields after a final newline is dropped by the
// same test.
QStringList debug_lines(const QString &output)
{
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("DEBUG: ")))
            lines.append(line);
    }
    return lines;
}

// Reads through a QSettings object of its own, so the value comes from the shared store and not
// from a member of the window. A missing key gives an empty string.
QString store_string(const QString &key)
{
    QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
    return store.value(key).toString();
}

// Same route for saved widget states. A missing key gives an empty array, which is how
// dual_view_off tells that a state was written at all.
QByteArray store_bytes(const QString &key)
{
    QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
    return store.value(key).toByteArray();
}

// Both sheets are compared with styleSheet() as whole strings, so a change of even one space in
// the pane's style has to be repeated here.
const QString active_border = QStringLiteral("QTreeView, QTableView { border: 2px solid #007aff; }");
const QString inactive_border = QStringLiteral("QTreeView, QTableView { border: 1px solid #e9ecef; }");

} // namespace

// Qt Test runs each private slot as a test and calls init() and cleanup() around every data row,
// so rows share neither settings nor folders. A slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestToolbar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toolbar_structure_data();
    void toolbar_structure();
    void nav_buttons_follow_history_data();
    void nav_buttons_follow_history();
    void inactive_pane_navigation_leaves_buttons();
    void reactivating_active_pane_changes_nothing();
    void view_command_cycles_both_panes();
    void view_command_follows_active_pane_data();
    void view_command_follows_active_pane();
    void dual_view_on_data();
    void dual_view_on();
    void dual_view_off_data();
    void dual_view_off();
    void dual_view_off_and_on_restores_right_pane();
    void navigation_commands_act_on_active_pane_data();
    void navigation_commands_act_on_active_pane();
    void drives_without_volumes_does_nothing();

private:
    // Gives the caller sole ownership. The window dies when the test function returns, which is
    // before cleanup() removes the theme folder it loads from. Anything the window should read at
    // start must be stored before this call.
    std::unique_ptr<Vantrel> make_window() { return std::make_unique<Vantrel>(); }
    // Builds the path by joining strings and does not check that the folder exists; init() creates
    // the ones used here.
    QString folder(const QString &name) const { return work + QLatin1Char('/') + name; }

    // Owns the folder that holds the icon theme. Resetting the pointer deletes that folder from
    // disk.
    std::unique_ptr<QTemporaryDir> root;
    QString work;
};

void TestToolbar::init()
{
    // Settings go first, so that a window made later starts from defaults and not from what an
    // earlier row stored.
    TestEnvironment::clear_settings();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Midnight Gold"), midnight_tag));
    // The override has to be set before a window is made, because the window loads its toolbar
    // images from this root.
    set_resource_root_override(root->path());

    work = TestEnvironment::instance().make_work_dir(QStringLiteral("toolbar"));
    // These are the folders the tests navigate to. A/inner gives the Up command a parent that is
    // itself inside the work folder.
    for (const char *name : {"A", "A/inner", "B", "C", "D"})
        QVERIFY(QDir(work).mkpath(QLatin1String(name)));
}

void TestToolbar::cleanup()
{
    // Drop the override before deleting the folder, so the resource root never points at a path
    // that is gone.
    set_resource_root_override(QString());
    root.reset();
}
void TestToolbar::toolbar_structure_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tooltip");

    // Position counts the separator after Up. An empty store shows the icon
    // matrix, so the view command already carries its mode.
    QTest::newRow("back") << 0 << "back_act" << "Back" << "Back";
    QTest::newRow("forward") << 1 << "forward_act" << "Forward" << "Forward";
    QTest::newRow("up") << 2 << "up_act" << "Up" << "Up";
    QTest::newRow("home") << 4 << "home_act" << "Home" << "Home";
    QTest::newRow("drives") << 5 << "drives_act" << "Drives" << "Drives";
    QTest::newRow("refresh") << 6 << "refresh_act" << "Refresh" << "Refresh";
    // Split, View and About are the rows whose tooltip differs from the button text. In the others
    // the two are equal.
    QTest::newRow("split") << 7 << "split_act" << "Split" << "Toggle Dual View";
    QTest::newRow("view") << 8 << "view_act" << "View: Matrix" << "Toggle List/Matrix View";
    QTest::newRow("settings") << 9 << "settings_act" << "Settings" << "Settings";
    QTest::newRow("about") << 10 << "about_act" << "About" << "About Vantrel";
}

void TestToolbar::toolbar_structure()
{
    QFETCH(int, position);
    QFETCH(QString, member);
    QFETCH(QString, text);
    QFETCH(QString, tooltip);

    auto window = make_window();
    QToolBar *toolbar = window->toolbar;
    QVERIFY(toolbar);
    QCOMPARE(toolbar->windowTitle(), QStringLiteral("Navigation"));
    QVERIFY(!toolbar->isMovable());
    QCOMPARE(toolbar->iconSize(), QSize(48, 48));
    QCOMPARE(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The toolbar is the first item in the central widget's own layout, and is not docked in a
    // toolbar area of the main window.
    QCOMPARE(window->centralWidget()->layout()->itemAt(0)->widget(), toolbar);

    const QList<QAction *> actions = toolbar->actions();
    // Ten commands and one separator. The loop then requires the separator at index 3 and rejects
    // one at any other place.
    QCOMPARE(actions.size(), 11);
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(actions.at(i)->isSeparator(), i == 3);

    // The rows are built before there is a window, so they can only name a member. This table
    // turns the name into the pointer held by the window of this run. A name without an entry
    // gives null, which fails the comparison below.
    const QHash<QString, QAction *> members = {
        {QStringLiteral("back_act"), window->back_act},       {QStringLiteral("forward_act"), window->forward_act},
        {QStringLiteral("up_act"), window->up_act},           {QStringLiteral("home_act"), window->home_act},
        {QStringLiteral("drives_act"), window->drives_act},   {QStringLiteral("refresh_act"), window->refresh_act},
        {QStringLiteral("split_act"), window->split_act},     {QStringLiteral("view_act"), window->view_act},
        {QStringLiteral("settings_act"), window->settings_act}, {QStringLiteral("about_act"), window->about_act},
    };
    QAction *action = actions.at(position);
    QCOMPARE(action, members.value(member));
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), tooltip);
    QVERIFY(action->shortcuts().isEmpty());
    QVERIFY(!action->isCheckable());
    // The window is the parent and so deletes the actions with itself.
    QCOMPARE(action->parent(), window.get());
    // Back and Forward are left out because their state depends on the history, which
    // nav_buttons_follow_history covers.
    if (action != window->back_act && action != window->forward_act)
        QVERIFY(action->isEnabled());
}

void TestToolbar::nav_buttons_follow_history_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");

    // An index of -1 goes with an empty history. Back needs an entry before the index and Forward
    // one after it: with 3 entries, index 0 allows only Forward, 1 allows both and 2 only Back.
    QTest::newRow("empty history") << 0 << -1 << false << false;
    QTest::newRow("single entry") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
}

// Writes the history and index straight into the active pane and does not navigate, so
// update_nav_buttons() is the one call that can bring the buttons into line.
void TestToolbar::nav_buttons_follow_history()
{
    QFETCH(int, entries);
    QFETCH(int, index);
    QFETCH(bool, back);
    QFETCH(bool, forward);

    auto window = make_window();
    ExplorerPane *pane = window->active_pane;
    pane->history.clear();
    // Three names are enough for the largest row. A row with more entries would read past the end
    // of this list.
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 0; i < entries; ++i)
        pane->history.append(folder(names.at(i)));
    pane->history_index = index;
    // Start from the opposite states, so a refresh that does nothing shows.
    window->back_act->setEnabled(!back);
    window->forward_act->setEnabled(!forward);

    window->update_nav_buttons();
    QCOMPARE(window->back_act->isEnabled(), back);
    QCOMPARE(window->forward_act->isEnabled(), forward);
    // The state must also reach the button the user clicks. widgetForAction() gives null when the
    // action is not on the toolbar, hence the check before use.
    const auto *back_button = window->toolbar->widgetForAction(window->back_act);
    QVERIFY(back_button);
    QCOMPARE(back_button->isEnabled(), back);
}

// The buttons describe the active pane alone. Each half of the test gives the inactive pane a
// history that calls for different button states, so a refresh from the wrong pane would show.
void TestToolbar::inactive_pane_navigation_leaves_buttons()
{
    auto window = make_window();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    QCOMPARE(window->active_pane, left);

    // Discard whatever the window's start put into the history. After one navigation the index is
    // 0 with a single entry, so both buttons are off.
    left->history.clear();
    left->history_index = -1;
    left->navigate(folder(QStringLiteral("A")));
    QVERIFY(!window->back_act->isEnabled());
    QVERIFY(!window->forward_act->isEnabled());

    right->history.clear();
    right->history_index = -1;
    for (const char *name : {"A", "B", "C"})
        right->navigate(folder(QLatin1String(name)));
    // Three entries and one step back leave the index at 1, with A behind and C ahead. Both
    // buttons would be on if this pane were active.
    right->go_back();
    QCOMPARE(right->history_index, 1);
    QVERIFY(!window->back_act->isEnabled());
    QVERIFY(!window->forward_act->isEnabled());

    // Activating the pane is what brings its history to the buttons, with no navigation in
    // between.
    window->set_active_pane(right);
    QVERIFY(window->back_act->isEnabled());
    QVERIFY(window->forward_act->isEnabled());

    // Now the left pane is the inactive one: its history would give Back only.
    left->navigate(folder(QStringLiteral("B")));
    QVERIFY(window->back_act->isEnabled());
    QVERIFY(window->forward_act->isEnabled());
}

void TestToolbar::reactivating_active_pane_changes_nothing()
{
    auto window = make_window();
    // With no folder for this theme, each image load prints a DEBUG line, which makes a reload of
    // the icons visible in the captured output.
    window->update_theme(QStringLiteral("No Such Theme"));
    ExplorerPane *left = window->pane_left;
    left->history.clear();
    left->history_index = -1;
    left->navigate(folder(QStringLiteral("A")));
    left->navigate(folder(QStringLiteral("B")));
    // States that the history does not give, so any refresh would show.
    window->back_act->setEnabled(false);
    window->forward_act->setEnabled(true);

    StdoutCapture same;
    // Passing the pane that is already active must return without touching icons or buttons. The
    // false states set above, Back off and Forward on, have to survive.
    window->set_active_pane(left);
    QCOMPARE(same.finish(), QString());
    QVERIFY(!window->back_act->isEnabled());
    QVERIFY(window->forward_act->isEnabled());
    QCOMPARE(window->active_pane, left);

    // The other pane does reload: the capture would have seen it.
    StdoutCapture other;
    window->set_active_pane(window->right_pane());
    // One line for each of the ten command images, so the switch reloaded the icons exactly once.
    QCOMPARE(debug_lines(other.finish()).size(), 10);
}

// Starts at mode 0 and triggers the command three times, so the wrap from 2 back to 0 is covered
// as well.
void TestToolbar::view_command_cycles_both_panes()
{
    {
        // The inner block destroys this object, which writes the value out, before the window is
        // made and reads it.
        QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        store.setValue(QStringLiteral("viewIndex"), 0);
    }
    auto window = make_window();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    QCOMPARE(left->view_stack->currentWidget(), left->table);
    QCOMPARE(window->view_act->text(), QStringLiteral("View: Detailed"));
    // The theme's images are told apart by colour, so the colour at the centre identifies the file
    // an icon was loaded from.
    QCOMPARE(centre_colour(window->view_act->icon()), file_colour(midnight_tag, QStringLiteral("icon_view.png")));

    struct Step { int index; const char *text; const char *file; };
    // Modes 2 and 0 share an image file, so for those two only the text shows which one is
    // current.
    const Step steps[] = {
        {1, "View: Matrix", "icon_list_order.png"},
        {2, "View: Ordered", "icon_view.png"},
        {0, "View: Detailed", "icon_view.png"},
    };
    for (const Step &step : steps) {
        window->view_act->trigger();
        QCOMPARE(left->view_stack->currentIndex(), step.index);
        QCOMPARE(right->view_stack->currentIndex(), step.index);
        // The right pane changes mode although it is hidden. isVisibleTo() asks whether it would
        // show if the window did; isVisible() would be false here in any case, because the window
        // is never shown.
        QVERIFY(!right->isVisibleTo(window.get()));
        QCOMPARE(window->view_act->text(), QLatin1String(step.text));
        QCOMPARE(window->view_act->toolTip(), QStringLiteral("Toggle List/Matrix View"));
        QCOMPARE(centre_colour(window->view_act->icon()), file_colour(midnight_tag, QLatin1String(step.file)));
    }
}

void TestToolbar::view_command_follows_active_pane_data()
{
    QTest::addColumn<bool>("right_active");
    QTest::addColumn<int>("expected");

    // Left shows the table, right the ordered list.
    QTest::newRow("left active") << false << 1;
    // The active pane's mode is advanced by one and given to both panes. From the table, 0 becomes
    // 1; from the ordered list, 2 wraps to 0.
    QTest::newRow("right active") << true << 0;
}

void TestToolbar::view_command_follows_active_pane()
{
    QFETCH(bool, right_active);
    QFETCH(int, expected);

    auto window = make_window();
    window->toggle_dual_view();
    // The panes are given different modes on purpose. With equal modes the result would be the
    // same whichever pane the command started from.
    window->pane_left->set_view_mode(QStringLiteral("list"));
    window->right_pane()->set_view_mode(QStringLiteral("ordered"));
    if (right_active)
        window->set_active_pane(window->right_pane());

    window->toggle_view_mode();
    QCOMPARE(window->pane_left->view_stack->currentIndex(), expected);
    QCOMPARE(window->right_pane()->view_stack->currentIndex(), expected);
}

void TestToolbar::dual_view_on_data()
{
    QTest::addColumn<bool>("stored_folder_exists");

    QTest::newRow("stored folder") << true;
    QTest::newRow("stored folder deleted") << false;
}

// Turning dual view on stores the left pane and the pane splitter, then shows the right pane at
// its stored folder. If that folder is gone, the right pane stays where it was.
void TestToolbar::dual_view_on()
{
    QFETCH(bool, stored_folder_exists);

    auto window = make_window();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    left->navigate(folder(QStringLiteral("B")));
    // Put the right pane in another mode than the left one, so that finding them equal after the
    // switch means the left pane's mode was taken over.
    right->set_view_mode(QStringLiteral("list"));
    QCOMPARE(left->view_stack->currentIndex(), 1);
    // The path expected in the row where the stored folder has been deleted.
    const QString right_before = right->current_path;

    const QString stored = folder(QStringLiteral("C"));
    {
        // What the last close stored for the right pane.
        QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        store.setValue(QStringLiteral("PaneRight/currentPath"), stored);
    }
    if (!stored_folder_exists)
        QVERIFY(QDir(stored).removeRecursively());

    // Two different sizes, so the 15px looked for in both path inputs below shows which of the two
    // values was applied.
    window->input_font_size_single = 15;
    window->input_font_size_dual = 9;
    window->update_theme(QStringLiteral("No Such Theme"));
    // Take these states before the trigger. The command is expected to store the layout as it was
    // before the right pane appeared, and showing that pane may change it.
    const QByteArray splitter_before = window->pane_splitter->saveState();
    const QByteArray header_before = left->table->horizontalHeader()->saveState();
    const QByteArray inner_before = left->splitter->saveState();

    StdoutCapture capture;
    window->split_act->trigger();
    const QString output = capture.finish();

    QVERIFY(right->isVisibleTo(window.get()));
    QCOMPARE(right->current_path, stored_folder_exists ? stored : right_before);
    QCOMPARE(left->current_path, folder(QStringLiteral("B")));
    QCOMPARE(right->view_stack->currentIndex(), left->view_stack->currentIndex());
    QCOMPARE(window->active_pane, left);
    QCOMPARE(left->styleSheet(), active_border);
    QCOMPARE(left->sizePolicy().horizontalStretch(), 1);
    QCOMPARE(right->sizePolicy().horizontalStretch(), 1);
    // Compares the complete list, so a second reload of the icons would fail here as surely as a
    // missing one.
    QCOMPARE(debug_lines(output), expected_missing_lines(root->path(), QStringLiteral("No Such Theme"),
                                                         QStringLiteral("icon_list_order.png")));
    for (ExplorerPane *pane : {left, right})
        QVERIFY2(pane->path_input->styleSheet().contains(QLatin1String("font-size: 15px;")),
                 qPrintable(pane->path_input->styleSheet()));

    // Flush what the window's own settings object still holds before the helpers read the store.
    window->settings->sync();
    QCOMPARE(store_bytes(QStringLiteral("paneSplitter")), splitter_before);
    QCOMPARE(store_string(QStringLiteral("PaneLeft/currentPath")), folder(QStringLiteral("B")));
    QCOMPARE(store_bytes(QStringLiteral("PaneLeft/tableHeader")), header_before);
    QCOMPARE(store_bytes(QStringLiteral("PaneLeft/internalSplitter")), inner_before);
    // The hidden right pane is not stored on the way in.
    QCOMPARE(store_string(QStringLiteral("PaneRight/currentPath")), stored);
}

void TestToolbar::dual_view_off_data()
{
    QTest::addColumn<bool>("right_active");
    QTest::addColumn<int>("reloads");

    // The switch back makes the left pane active. If it already is, set_active_pane() has nothing
    // to do and no icon reloads; coming from the right pane costs one reload.
    QTest::newRow("left active") << false << 0;
    QTest::newRow("right active") << true << 1;
}

// Turning dual view off stores both panes, hides the right one and makes the left one active,
// whichever was active before.
void TestToolbar::dual_view_off()
{
    QFETCH(bool, right_active);
    QFETCH(int, reloads);

    auto window = make_window();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    window->split_act->trigger();
    QVERIFY(right->isVisibleTo(window.get()));

    // Leaves the left history at A, B with the index on A, so Forward would be possible. That
    // makes the loss of B after the switch visible.
    left->history.clear();
    left->history_index = -1;
    left->navigate(folder(QStringLiteral("A")));
    left->navigate(folder(QStringLiteral("B")));
    left->go_back();
    right->navigate(folder(QStringLiteral("C")));
    if (right_active)
        window->set_active_pane(right);
    window->input_font_size_single = 15;
    window->input_font_size_dual = 9;
    // Done after the first toggle and before the capture starts, so only the lines of the second
    // toggle are counted.
    window->update_theme(QStringLiteral("No Such Theme"));

    StdoutCapture capture;
    window->split_act->trigger();
    const QString output = capture.finish();

    QVERIFY(!right->isVisibleTo(window.get()));
    QCOMPARE(window->active_pane, left);
    QCOMPARE(left->styleSheet(), active_border);
    QCOMPARE(right->styleSheet(), inactive_border);
    // Ten lines for a reload: 0 for the row with the left pane active, 10 for the other.
    QCOMPARE(debug_lines(output).size(), 10 * reloads);

    // Restoring navigates the left pane to its own folder again, which drops
    // the entry after it.
    QCOMPARE(left->current_path, folder(QStringLiteral("A")));
    QCOMPARE(left->history, QStringList{folder(QStringLiteral("A"))});
    QVERIFY(!window->back_act->isEnabled());
    QVERIFY(!window->forward_act->isEnabled());
    QVERIFY2(left->path_input->styleSheet().contains(QLatin1String("font-size: 15px;")),
             qPrintable(left->path_input->styleSheet()));

    window->settings->sync();
    QVERIFY(!store_bytes(QStringLiteral("paneSplitter")).isEmpty());
    QCOMPARE(store_string(QStringLiteral("PaneLeft/currentPath")), folder(QStringLiteral("A")));
    // On the way out the right pane is stored too, while it still shows C. Turning dual view on
    // leaves this entry alone.
    QCOMPARE(store_string(QStringLiteral("PaneRight/currentPath")), folder(QStringLiteral("C")));
    QCOMPARE(store_bytes(QStringLiteral("PaneRight/tableHeader")),
             right->table->horizontalHeader()->saveState());
}

// A round trip through the store: set a layout, hide the pane, spoil the layout, show the pane
// again and expect the first layout.
void TestToolbar::dual_view_off_and_on_restores_right_pane()
{
    auto window = make_window();
    ExplorerPane *right = window->right_pane();
    window->show();
    // Splitter sizes mean something only once the window has been laid out on screen, so this test
    // has to show it and wait.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->toggle_dual_view();
    // The layout may arrive some events later, so keep trying. The width leaves room for the
    // splits below to differ clearly.
    QTRY_VERIFY(right->splitter->width() > 100);

    right->navigate(folder(QStringLiteral("D")));
    QHeaderView *header = right->table->horizontalHeader();
    header->resizeSection(1, 177);
    header->hideSection(2);
    const QList<int> inner = right->splitter->sizes();
    const int total = inner.at(0) + inner.at(1);
    // The second part takes the rounding remainder, so both add up to the total: 500 would give
    // 166 and 334. The spoiled split further down would then be 400 and 100.
    right->splitter->setSizes({total / 3, total - total / 3});
    // Read the sizes back, because the splitter may adjust a request to the minimum sizes of its
    // children. The adjusted values are the ones that must return.
    const QList<int> inner_set = right->splitter->sizes();

    window->toggle_dual_view();
    QVERIFY(!right->isVisibleTo(window.get()));
    // Whatever the hidden pane goes through meanwhile is undone by the stored state.
    right->navigate(folder(QStringLiteral("A")));
    header->showSection(2);
    header->resizeSection(1, 90);
    right->splitter->setSizes({total - total / 5, total / 5});

    window->toggle_dual_view();
    QVERIFY(right->isVisibleTo(window.get()));
    QCOMPARE(right->current_path, folder(QStringLiteral("D")));
    QVERIFY(header->isSectionHidden(2));
    QCOMPARE(header->sectionSize(1), 177);
    QCOMPARE(right->splitter->sizes(), inner_set);
}

void TestToolbar::navigation_commands_act_on_active_pane_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown");   // under the work folder; "~" is the home folder
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");

    // The right pane starts at A/inner with A behind it and B ahead of it.
    QTest::newRow("back") << "back" << "A" << QStringList{"A", "A/inner", "B"} << false << true;
    QTest::newRow("forward") << "forward" << "B" << QStringList{"A", "A/inner", "B"} << true << false;
    // Up and Home are new navigations. From index 1 they drop B, which lay ahead, and append the
    // target, so Forward goes off.
    QTest::newRow("up") << "up" << "A" << QStringList{"A", "A/inner", "A"} << true << false;
    QTest::newRow("home") << "home" << "~" << QStringList{"A", "A/inner", "~"} << true << false;
    // Refresh navigates to the current folder again: B ahead is dropped, but no second A/inner is
    // added.
    QTest::newRow("refresh after back") << "refresh" << "A/inner" << QStringList{"A", "A/inner"} << true << false;
}

// Triggers each command with the right pane active and a left pane that has a history of its own,
// then checks that only the right one moved.
void TestToolbar::navigation_commands_act_on_active_pane()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QFETCH(QStringList, history);
    QFETCH(bool, back);
    QFETCH(bool, forward);

    auto window = make_window();
    window->toggle_dual_view();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    left->navigate(folder(QStringLiteral("C")));
    const QStringList left_history = left->history;

    right->history.clear();
    right->history_index = -1;
    for (const char *name : {"A", "A/inner", "B"})
        right->navigate(folder(QLatin1String(name)));
    // Step back to A/inner, index 1 of 3, so that Back and Forward both have somewhere to go.
    right->go_back();
    window->set_active_pane(right);
    QVERIFY(window->back_act->isEnabled());
    QVERIFY(window->forward_act->isEnabled());

    // Every command named in the rows needs an entry, since a missing key gives a null action and
    // the trigger below would dereference it.
    const QHash<QString, QAction *> actions = {
        {QStringLiteral("back"), window->back_act},       {QStringLiteral("forward"), window->forward_act},
        {QStringLiteral("up"), window->up_act},           {QStringLiteral("home"), window->home_act},
        {QStringLiteral("refresh"), window->refresh_act},
    };
    actions.value(command)->trigger();

    // Turns the short names of the rows into full paths, because the work folder and the home
    // folder are known only at run time.
    auto resolve = [this](const QString &name) {
        return name == QLatin1String("~") ? QDir::homePath() : folder(name);
    };
    QStringList expected_history;
    for (const QString &name : history)
        expected_history << resolve(name);
    QCOMPARE(right->current_path, resolve(shown));
    QCOMPARE(right->history, expected_history);
    QCOMPARE(window->back_act->isEnabled(), back);
    QCOMPARE(window->forward_act->isEnabled(), forward);
    QCOMPARE(left->current_path, folder(QStringLiteral("C")));
    QCOMPARE(left->history, left_history);
}

// With no folder for volumes to go to, the Drives command must leave path, history and buttons
// untouched.
void TestToolbar::drives_without_volumes_does_nothing()
{
    // Where a folder for volumes exists, the command goes there (tst_drivesfolder).
    const QString user = qEnvironmentVariable("USER");
    // macOS has /Volumes, so the test is skipped there. The other paths are the usual mount points
    // on Linux.
    const QStringList folders{QStringLiteral("/Volumes"), QStringLiteral("/run/media/") + user,
                              QStringLiteral("/media/") + user, QStringLiteral("/media"), QStringLiteral("/mnt")};
    // Inside the loop this variable hides the folder() method. The calls after the loop reach the
    // method again.
    for (const QString &folder : folders) {
        if (QFileInfo(folder).isDir())
            QSKIP("This machine has a folder for volumes");
    }

    auto window = make_window();
    ExplorerPane *pane = window->active_pane;
    pane->navigate(folder(QStringLiteral("A")));
    // Compare with a copy taken here and not with fixed values, as the window's start may already
    // have added entries.
    const QStringList history = pane->history;
    const int index = pane->history_index;
    const bool back = window->back_act->isEnabled();

    window->drives_act->trigger();
    QCOMPARE(pane->current_path, folder(QStringLiteral("A")));
    // The path input is checked apart from the path, since it could change even though the pane
    // does not move.
    QCOMPARE(pane->path_input->text(), folder(QStringLiteral("A")));
    QCOMPARE(pane->history, history);
    QCOMPARE(pane->history_index, index);
    QCOMPARE(window->back_act->isEnabled(), back);
}

// The moc output is included after this line because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code compiled in that same file.
VANTREL_TEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
