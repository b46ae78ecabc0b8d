/*
 * Checks what a window reads from the settings store when it starts and what it leaves there when
 * it closes. Most tests write keys through store(), build a Vantrel and read its members and the
 * widgets of its panes; others close one window and start a second from what the first left
 * behind. The order matters in both cases: the keys must be written before the constructor reads
 * them, and the first window must be closed before the next is built. One test calls a pane's
 * restore_state directly, and one covers just the layout arithmetic.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "settings/initiallayout.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QAction>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>

namespace {

// Must use the names the window uses, or keys written here would have no effect on it. The unnamed
// result is built in the caller's place, as QSettings can't be copied.
QSettings store()
{
    return QSettings(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
}

// A splitter state that a pane's inner splitter accepts, telling its sizes apart.
QByteArray splitter_state(int first, int second)
{
    // A temporary splitter with two children, like a pane's. addWidget gives it ownership of them,
    // so both go when it leaves scope and only the bytes remain.
    QSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.setSizes({first, second});
    return splitter.saveState();
}

} // namespace

// init empties the store before each test and each data row, so a key is present only if the test
// itself or a window it built has put it there.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void first_start_defaults();
    void initial_layout_proportions_data();
    void initial_layout_proportions();
    void stored_layout_is_left_alone();
    void round_trip();
    void inner_splitter_fallbacks_data();
    void inner_splitter_fallbacks();
    void active_right_without_dual_view();
    void always_load_home_keeps_stored_folder_in_history();
    void deleted_stored_folder_opens_home();
    void font_size_drives_input_sizes();
    void font_colour_without_stored_value_data();
    void font_colour_without_stored_value();
    void non_integer_sizes_fall_back_data();
    void non_integer_sizes_fall_back();
    void view_index_that_is_not_a_number();
    void dual_start_keeps_right_pane_active();
    void panes_keep_their_own_sort();
};

void TestSettingsStore::init()
{
    TestEnvironment::clear_settings();
}

// With an empty store the window must come up complete: visible sizes, a readable colour, one pane
// and the home folder in both histories.
void TestSettingsStore::first_start_defaults()
{
    Vantrel window;
    QCOMPARE(window.size(), QSize(1200, 800));
    QCOMPARE(window.current_ui_theme, QStringLiteral("Midnight Gold"));
    // The themes available depend on the machine. The preferred name is kept if the list has it or
    // is empty; otherwise the first one listed is taken.
    if (window.available_themes.isEmpty() || window.available_themes.contains(QStringLiteral("Midnight Gold")))
        QCOMPARE(window.current_theme, QStringLiteral("Midnight Gold"));
    else
        QCOMPARE(window.current_theme, window.available_themes.first());
    QCOMPARE(window.current_icon_size, 24);
    QVERIFY(!window.hide_extensions_state);
    QVERIFY(window.always_load_home);
    // Midnight Gold's own text colour: the first start is readable.
    QCOMPARE(window.font_params.color, QStringLiteral("#ffffff"));
    QCOMPARE(window.font_params.size, 13);
    QCOMPARE(window.input_font_size_single, 13);
    QCOMPARE(window.input_font_size_dual, 13);
    QCOMPARE(window.pane_left->view_stack->currentIndex(), 1);
    QCOMPARE(window.right_pane()->view_stack->currentIndex(), 1);
    QVERIFY(!window.is_dual());
    QCOMPARE(window.active_pane, window.pane_left);
    QCOMPARE(window.pane_left->current_path, QDir::homePath());
    QCOMPARE(window.right_pane()->current_path, QDir::homePath());
    // A single entry: opening home at the start must not add it twice.
    QCOMPARE(window.pane_left->history, QStringList{QDir::homePath()});

    // The deferred first-start layout: even panes, each tree a quarter of its pane.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The layout is applied after the window is shown, so the sizes are polled until the tree has
    // a width.
    QTRY_VERIFY(window.pane_left->splitter->sizes().value(0) > 0);
    const QList<int> inner = window.pane_left->splitter->sizes();
    // 250 of 1000 gives 0.25. The range from 0.2 to 0.3 leaves room for rounding and for limits
    // the widgets set on their sizes.
    const double tree_share = double(inner[0]) / (inner[0] + inner[1]);
    QVERIFY2(tree_share > 0.2 && tree_share < 0.3, qPrintable(QString::number(tree_share)));
}

// Fractions are cut off, not rounded. For 999 the halves are 499.5 and become 499, the quarter
// 249.75 becomes 249 and the three quarters 749.25 become 749, so the parts may add up to less
// than the width.
void TestSettingsStore::initial_layout_proportions_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("panes");
    QTest::addColumn<QList<int>>("inner");
    QTest::newRow("1001") << 1001 << QList<int>{500, 500} << QList<int>{250, 750};
    QTest::newRow("1000") << 1000 << QList<int>{500, 500} << QList<int>{250, 750};
    QTest::newRow("999") << 999 << QList<int>{499, 499} << QList<int>{249, 749};
}

// Both functions depend on the width alone, so no window is needed.
void TestSettingsStore::initial_layout_proportions()
{
    QFETCH(int, width);
    QFETCH(QList<int>, panes);
    QFETCH(QList<int>, inner);
    QCOMPARE(initial_pane_sizes(width), panes);
    QCOMPARE(initial_inner_sizes(width), inner);
}

void TestSettingsStore::stored_layout_is_left_alone()
{
    // A store written by a close holds both keys: no deferred layout runs, and the
    // window comes back with the sizes it was closed with.
    QList<int> closed_with;
    {
        Vantrel window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the deferred first-start layout run now; if it ran after setSizes it would
        // overwrite the sizes set by the test.
        QCoreApplication::processEvents();
        window.pane_left->splitter->setSizes({600, 400});
        // Read back instead of assuming 600 and 400, as the splitter fits the request to the width
        // it has.
        closed_with = window.pane_left->splitter->sizes();
        // The first-start layout makes the tree the smaller part. With the tree larger, a layout
        // that wrongly ran again would be seen in the second window.
        QVERIFY(closed_with.value(0) > closed_with.value(1));
        window.close();
    }
    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Gives a deferred layout the chance to run, so that the comparison doesn't pass merely by
    // coming too early.
    QCoreApplication::processEvents();
    QCOMPARE(window.pane_left->splitter->sizes(), closed_with);
}

// Sets values that differ from the defaults, closes the window and expects a second one to have
// them right after construction, without being shown.
void TestSettingsStore::round_trip()
{
    const QString left_dir = TestEnvironment::instance().make_work_dir(QStringLiteral("left"));
    const QString right_dir = TestEnvironment::instance().make_work_dir(QStringLiteral("right"));
    QByteArray header_state;
    QByteArray inner_state;
    {
        Vantrel window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With this left on, the second window would open home in both panes and the folder checks
        // below would fail.
        window.always_load_home = false;
        window.current_icon_size = 48;
        window.hide_extensions_state = true;
        window.current_ui_theme = QStringLiteral("Nordic Snow");
        window.font_params.size = 15;
        window.font_params.color = QStringLiteral("#112233");
        window.font_params.bold = true;
        window.pane_left->navigate(left_dir);
        window.toggle_dual_view();
        window.right_pane()->navigate(right_dir);
        // Made active while dual view is on; a right pane stored as active without dual view isn't
        // taken over at the next start.
        window.right_pane()->set_active();
        window.toggle_view_mode();   // Matrix -> Ordered in both panes
        // A width unlikely to arise by itself, so finding 177 again means that it was restored.
        window.pane_left->table->horizontalHeader()->resizeSection(1, 177);
        window.pane_left->splitter->setSizes({200, 800});
        // Both states are taken just before closing, after the last change to the header and the
        // splitter.
        header_state = window.pane_left->table->horizontalHeader()->saveState();
        inner_state = window.pane_left->splitter->saveState();
        window.close();
    }
    Vantrel window;
    QVERIFY(!window.always_load_home);
    QCOMPARE(window.current_icon_size, 48);
    QVERIFY(window.hide_extensions_state);
    QVERIFY(window.pane_left->proxy_model->hide_extensions);
    QVERIFY(window.right_pane()->proxy_model->hide_extensions);
    QCOMPARE(window.current_ui_theme, QStringLiteral("Nordic Snow"));
    QCOMPARE(window.font_params.size, 15);
    QCOMPARE(window.font_params.color, QStringLiteral("#112233"));
    QVERIFY(window.font_params.bold);
    QVERIFY(window.is_dual());
    QCOMPARE(window.active_pane, window.right_pane());
    QCOMPARE(window.pane_left->current_path, left_dir);
    QCOMPARE(window.right_pane()->current_path, right_dir);
    QCOMPARE(window.pane_left->view_stack->currentIndex(), 2);
    QCOMPARE(window.right_pane()->view_stack->currentIndex(), 2);
    QCOMPARE(window.pane_left->table->horizontalHeader()->sectionSize(1), 177);
    // Compares the saved bytes, because the second window isn't shown and its live sizes need not
    // match the first one's.
    QCOMPARE(window.pane_left->splitter->saveState(), inner_state);
    QCOMPARE(window.pane_left->table->horizontalHeader()->saveState(), header_state);
    QCOMPARE(window.pane_left->list_view->iconSize(), QSize(48, 48));
}

// The order tested is internalSplitter, then the key for the current view mode, then splitter, and
// 250/750 if none is present. A key for the other mode is passed over: in dual view with only
// splitterSingle and splitter stored, splitter is used.
void TestSettingsStore::inner_splitter_fallbacks_data()
{
    QTest::addColumn<QStringList>("stored");   // keys present, each with its own state
    QTest::addColumn<bool>("is_dual");
    QTest::addColumn<QString>("expected");     // key whose state is used, or "" for 250/750

    const QStringList all {QStringLiteral("internalSplitter"), QStringLiteral("splitterDual"), QStringLiteral("splitterSingle"), QStringLiteral("splitter")};
    QTest::newRow("internal wins") << all << true << QStringLiteral("internalSplitter");
    QTest::newRow("single view takes splitterSingle")
        << QStringList {QStringLiteral("splitterSingle"), QStringLiteral("splitter")} << false << QStringLiteral("splitterSingle");
    QTest::newRow("dual view takes splitterDual")
        << QStringList {QStringLiteral("splitterDual"), QStringLiteral("splitterSingle"), QStringLiteral("splitter")} << true << QStringLiteral("splitterDual");
    QTest::newRow("dual view without splitterDual takes splitter")
        << QStringList {QStringLiteral("splitterSingle"), QStringLiteral("splitter")} << true << QStringLiteral("splitter");
    QTest::newRow("single view without splitterSingle takes splitter")
        << QStringList {QStringLiteral("splitterDual"), QStringLiteral("splitter")} << false << QStringLiteral("splitter");
    QTest::newRow("nothing stored") << QStringList {} << false << QString();
}

// Gives each key its own proportions, so the state found in the splitter afterwards tells which
// key was read.
void TestSettingsStore::inner_splitter_fallbacks()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, is_dual);
    QFETCH(QString, expected);

    const QHash<QString, QByteArray> states {
        {QStringLiteral("internalSplitter"), splitter_state(110, 890)},
        {QStringLiteral("splitterDual"), splitter_state(220, 780)},
        {QStringLiteral("splitterSingle"), splitter_state(330, 670)},
        {QStringLiteral("splitter"), splitter_state(440, 560)},
    };
    // Built while the store is still empty, so the constructor can't have applied any of these
    // keys; only the restore_state call below can.
    Vantrel window;
    QSettings s = store();
    s.beginGroup(QStringLiteral("PaneLeft"));
    for (const QString &key : stored)
        s.setValue(key, states.value(key));
    // The group has to be closed first: restore_state gets the group's name itself, and an open
    // group would prefix the keys it reads.
    s.endGroup();

    window.pane_left->restore_state(&s, QStringLiteral("PaneLeft"), is_dual);
    if (expected.isEmpty())
        QCOMPARE(window.pane_left->splitter->saveState(), splitter_state(250, 750));
    else
        QCOMPARE(window.pane_left->splitter->saveState(), states.value(expected));
}

// The two keys contradict each other. A hidden pane must not be the active one, so the left pane
// wins.
void TestSettingsStore::active_right_without_dual_view()
{
    {
        QSettings s = store();
        s.setValue(QStringLiteral("activePane"), QStringLiteral("right"));
        s.setValue(QStringLiteral("dualVisible"), false);
    }
    Vantrel window;
    QVERIFY(!window.is_dual());
    QCOMPARE(window.active_pane, window.pane_left);
}

// Home is opened, but the stored folder stays reachable: it comes first in the history with home
// after it, so Back leads to it. In the right pane the stored folder is home itself and must
// appear once, not twice.
void TestSettingsStore::always_load_home_keeps_stored_folder_in_history()
{
    const QString stored = TestEnvironment::instance().make_work_dir(QStringLiteral("stored"));
    {
        QSettings s = store();
        s.setValue(QStringLiteral("alwaysLoadHome"), true);
        s.setValue(QStringLiteral("PaneLeft/currentPath"), stored);
        s.setValue(QStringLiteral("PaneRight") + QStringLiteral("/") + QStringLiteral("currentPath"), QDir::homePath());
    }
    Vantrel window;
    QCOMPARE(window.pane_left->current_path, QDir::homePath());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(window.pane_left->history, (QStringList{stored, QDir::homePath()}));
    QCOMPARE(window.right_pane()->history, QStringList{QDir::homePath()});
    // The left pane is active and stands on its second entry, so there is something to go back to.
    QVERIFY(window.back_act->isEnabled());
    window.back_act->trigger();
    QCOMPARE(window.pane_left->current_path, stored);
}

void TestSettingsStore::deleted_stored_folder_opens_home()
{
    const QString gone = TestEnvironment::instance().make_work_dir(QStringLiteral("gone"));
    const QString kept = TestEnvironment::instance().make_work_dir(QStringLiteral("kept"));
    {
        QSettings s = store();
        s.setValue(QStringLiteral("alwaysLoadHome"), false);
        s.setValue(QStringLiteral("PaneLeft/currentPath"), gone);
        s.setValue(QStringLiteral("PaneRight") + QStringLiteral("/") + QStringLiteral("currentPath"), kept);
    }
    // Removed after its path was stored and before the window starts, as if it had been deleted
    // between two sessions.
    QVERIFY(QDir(gone).removeRecursively());
    Vantrel window;
    QCOMPARE(window.pane_left->current_path, QDir::homePath());
    // The missing folder must not be in the history either, or Back would lead to it.
    QCOMPARE(window.pane_left->history, QStringList{QDir::homePath()});
    // The fallback applies to one pane only; the right one still opens its own stored folder.
    QCOMPARE(window.right_pane()->current_path, kept);
}

// The separately stored input sizes, 20 and 11, have no effect: both members take the font size of
// 14. The views use it in points, the path field in pixels.
void TestSettingsStore::font_size_drives_input_sizes()
{
    {
        QSettings s = store();
        s.setValue(QStringLiteral("fontSize"), 14);
        s.setValue(QStringLiteral("inputFontSizeSingle"), 20);
        s.setValue(QStringLiteral("inputFontSizeDual"), 11);
    }
    Vantrel window;
    QCOMPARE(window.input_font_size_single, 14);
    QCOMPARE(window.input_font_size_dual, 14);
    QCOMPARE(window.pane_left->table->font().pointSize(), 14);
    QVERIFY(window.pane_left->path_input->styleSheet().contains(QLatin1String("font-size: 14px;")));
}

// The colour comes from the store if present, otherwise from the UI theme. A theme name that isn't
// known ends at #ffffff, as an empty store does.
void TestSettingsStore::font_colour_without_stored_value_data()
{
    QTest::addColumn<QString>("ui_theme");  // null: not stored
    QTest::addColumn<QString>("stored");    // null: not stored
    QTest::addColumn<QString>("colour");

    QTest::newRow("empty store") << QString() << QString() << "#ffffff";
    QTest::newRow("light theme, no colour") << "Nordic Snow" << QString() << "#4c566a";
    QTest::newRow("unknown theme, no colour") << "Sunset Strip" << QString() << "#ffffff";
    // A stored colour wins over the theme's own, here #333333 over the #ffffff of Midnight Gold.
    QTest::newRow("stored colour kept") << "Midnight Gold" << "#333333" << "#333333";
}

void TestSettingsStore::font_colour_without_stored_value()
{
    QFETCH(QString, ui_theme);
    QFETCH(QString, stored);
    QFETCH(QString, colour);
    {
        QSettings s = store();
        // A null string means that the key is left out altogether, which differs from storing an
        // empty value.
        if (!ui_theme.isNull())
            s.setValue(QStringLiteral("uiTheme"), ui_theme);
        if (!stored.isNull())
            s.setValue(QStringLiteral("fontColor"), stored);
    }
    Vantrel window;
    QCOMPARE(window.font_params.color, colour);
    // Includes the closing semicolon, so the colour must be the complete value in the table's
    // sheet.
    QVERIFY(window.pane_left->table->styleSheet().contains(QStringLiteral("color: %1;").arg(colour)));
}

void TestSettingsStore::non_integer_sizes_fall_back_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("iconSize") << QStringLiteral("iconSize");
    QTest::newRow("fontSize") << QStringLiteral("fontSize");
}

// Text that isn't a number must give the defaults, 24 for icons and 13 for fonts, and not zero.
// Each row spoils one key and checks both sizes, so the other one must stay at its default too.
void TestSettingsStore::non_integer_sizes_fall_back()
{
    QFETCH(QString, key);
    {
        QSettings s = store();
        s.setValue(key, QStringLiteral("large"));
    }
    Vantrel window;
    QCOMPARE(window.current_icon_size, 24);
    QCOMPARE(window.font_params.size, 13);
    QCOMPARE(window.input_font_size_single, 13);
    QCOMPARE(window.pane_left->list_view->iconSize(), QSize(24, 24));
}

// The key stands outside the pane groups and serves both panes, so both must fall back to the
// table.
void TestSettingsStore::view_index_that_is_not_a_number()
{
    {
        QSettings s = store();
        s.setValue(QStringLiteral("viewIndex"), QStringLiteral("abc"));
    }
    Vantrel window;
    QCOMPARE(window.pane_left->view_stack->currentWidget(), window.pane_left->table);
    QCOMPARE(window.right_pane()->view_stack->currentWidget(), window.right_pane()->table);
}

// Starts with the right pane active and has the window activated for real, because the focus
// change that follows could switch the active pane to the left.
void TestSettingsStore::dual_start_keeps_right_pane_active()
{
    const QString right_dir = TestEnvironment::instance().make_work_dir(QStringLiteral("right-stored"));
    {
        QSettings s = store();
        s.setValue(QStringLiteral("dualVisible"), true);
        s.setValue(QStringLiteral("activePane"), QStringLiteral("right"));
        s.setValue(QStringLiteral("alwaysLoadHome"), true);
        s.setValue(QStringLiteral("PaneRight/currentPath"), right_dir);
    }
    Vantrel window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Activation hands the focus to a widget of the window: it must not take the
    // active pane away.
    QTRY_VERIFY(QApplication::focusWidget());
    QVERIFY(window.isAncestorOf(QApplication::focusWidget()));
    // Handles focus events still in the queue before the active pane is checked.
    QCoreApplication::processEvents();
    QCOMPARE(window.active_pane, window.right_pane());
    QVERIFY(window.right_pane()->isAncestorOf(QApplication::focusWidget()));

    // Back and Forward follow the right pane: it holds its stored folder, then home.
    QCOMPARE(window.pane_left->history.size(), 1);
    // Right holds two entries and stands on the last, so Back is enabled and Forward is not. The
    // left pane has one entry; had the actions followed it, Back would be disabled.
    QCOMPARE(window.right_pane()->history, (QStringList{right_dir, QDir::homePath()}));
    QVERIFY(window.back_act->isEnabled());
    QVERIFY(!window.forward_act->isEnabled());
    window.back_act->trigger();
    QCOMPARE(window.right_pane()->current_path, right_dir);
    // Back moved the right pane only.
    QCOMPARE(window.pane_left->current_path, QDir::homePath());
}

// Both panes show the same folder from one model, so any difference in order has to come from the
// pane's own sorting. It must survive dual view being switched off and on, and a restart.
void TestSettingsStore::panes_keep_their_own_sort()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("sorted"));
    const QStringList by_name{QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("c.bin")};
    const QStringList by_size_descending{QStringLiteral("b.bin"), QStringLiteral("c.bin"), QStringLiteral("a.bin")};
    // Sizes of 10, 3000 and 200 give b, c, a when sorted by descending size, which differs from
    // the order by name and from its reverse.
    QVERIFY(make_file(dir + QStringLiteral("/a.bin"), 10));
    QVERIFY(make_file(dir + QStringLiteral("/b.bin"), 3000));
    QVERIFY(make_file(dir + QStringLiteral("/c.bin"), 200));
    // Reads the rows through the pane's proxy below the table's root, in the order the table
    // displays them.
    const auto shown = [&dir](const ExplorerPane *pane) {
        QStringList names;
        const QModelIndex root = pane->table->rootIndex();
        for (int row = 0; row < pane->proxy_model->rowCount(root); ++row)
            names << pane->proxy_model->index(row, 0, root).data().toString();
        return names;
    };
    // The header indicators must be right at once, whereas the rows are polled, as the model fills
    // and sorts them later.
    const auto check = [&](Vantrel &window) {
        const QHeaderView *left = window.pane_left->table->horizontalHeader();
        const QHeaderView *right = window.right_pane()->table->horizontalHeader();
        QCOMPARE(left->sortIndicatorSection(), 1);
        QCOMPARE(left->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(right->sortIndicatorSection(), 0);
        QCOMPARE(right->sortIndicatorOrder(), Qt::AscendingOrder);
        QTRY_COMPARE(shown(window.pane_left), by_size_descending);
        QTRY_COMPARE(shown(window.right_pane()), by_name);
    };
    {
        QSettings s = store();
        // Otherwise the second window would open home instead of the folder with the three files.
        s.setValue(QStringLiteral("alwaysLoadHome"), false);
    }
    {
        Vantrel window;
        window.toggle_dual_view();
        window.pane_left->navigate(dir);
        window.right_pane()->navigate(dir);
        window.pane_left->table->sortByColumn(1, Qt::DescendingOrder);
        window.right_pane()->table->sortByColumn(0, Qt::AscendingOrder);
        check(window);
        // Turning dual view off and on restores each pane's own header.
        window.toggle_dual_view();
        window.toggle_dual_view();
        check(window);
        window.close();
    }
    // Neither navigates nor sorts: folder, dual view and both orders have to come from the store.
    Vantrel window;
    QVERIFY(window.is_dual());
    check(window);
}

VANTREL_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
