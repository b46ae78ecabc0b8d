/*
 * Reads the program's windows as a screen reader would, through Qt's accessibility interfaces, and
 * checks that controls, toolbar buttons, view items and dialogs carry names. accessible_text()
 * fetches one text of a widget, acts() decides which widgets need a name, and unnamed_controls()
 * combines the two into a walk over a window or menu. One test plants an unnamed control to prove
 * that the walk can fail, and another runs it over the surfaces that visit_surfaces() opens.
 * init() clears the settings and makes an icon theme and a work folder before each data row.
 */
#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/shownsurfaces.h"
#include "support/testenvironment.h"
#include "support/toolbarthemes.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Asks the interface Qt makes for the object, so a name Qt derives from a button's text counts as
// much as one set explicitly. Without an interface the result is empty, and a name of blanks trims
// to empty too, so both read as unnamed.
QString accessible_text(QObject *object, QAccessible::Text kind)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(kind).trimmed() : QString();
}

// A control the user acts on: whatever Tab can reach, and every button. The
// inner parts of a combo or spin box are read through the box itself.
bool acts(const QWidget *widget)
{
    // A scroll bar is a QAbstractSlider too, so it has to be ruled out before the slider test
    // below.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox *>(up) || qobject_cast<const QAbstractSpinBox *>(up))
            return false;
    }
    // Buttons and sliders count whatever their focus policy. For the rest the tab bit decides:
    // Qt::StrongFocus includes it, Qt::ClickFocus does not.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
        || (widget->focusPolicy() & Qt::TabFocus);
}

// Every shown control under top, and every item of a shown menu, that a screen
// reader would announce without a name; each as its class and object name.
QStringList unnamed_controls(QWidget *top)
{
    QStringList unnamed;
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    // findChildren() leaves out the widget it is called on; a menu passed as top would otherwise
    // have its items skipped.
    widgets.prepend(top);
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && action->isVisible() && action->text().trimmed().isEmpty())
                    unnamed.append(QStringLiteral("a menu item"));
            }
            continue;
        }
        if (widget != top && acts(widget) && accessible_text(widget, QAccessible::Name).isEmpty())
            unnamed.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ')
                           + widget->objectName());
    }
    return unnamed;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void walk_finds_an_unnamed_control_data();
    void walk_finds_an_unnamed_control();
    void every_control_is_named();
    void toolbar_buttons_are_named_data();
    void toolbar_buttons_are_named();
    void toolbar_key_and_tab_data();
    void toolbar_key_and_tab();
    void view_items_expose_their_names_data();
    void view_items_expose_their_names();
    void boxes_read_as_dialogs_with_their_text();

private:
    std::unique_ptr<QTemporaryDir> root;
    QString work;
};

// Runs before each data row. The expected toolbar names depend on the view the window starts in,
// so settings left by an earlier row must be gone before a window is made.
void TestAccessibility::init()
{
    TestEnvironment::clear_settings();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Midnight Gold"), midnight_tag));
    set_resource_root_override(root->path());
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("access"));
}

// Runs after each data row, when the test's own window is already destroyed. The override goes
// first, so that it does not point at the folder that resetting root deletes.
void TestAccessibility::cleanup()
{
    set_resource_root_override(QString());
    root.reset();
}

void TestAccessibility::walk_finds_an_unnamed_control_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("named");

    QTest::newRow("a tool button showing an image alone") << "toolbutton" << false;
    QTest::newRow("the same button, named") << "toolbutton" << true;
    QTest::newRow("a push button without text") << "pushbutton" << false;
    QTest::newRow("a text field without name") << "lineedit" << false;
    QTest::newRow("a text field, named") << "lineedit" << true;
}

// The walk is only worth its passes if it fails on what it is there to find.
void TestAccessibility::walk_finds_an_unnamed_control()
{
    QFETCH(QString, kind);
    QFETCH(bool, named);

    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window has to be free of unnamed controls before the planting, or the count of one below
    // would not prove that the planted control was found.
    QVERIFY2(unnamed_controls(&window).isEmpty(), qPrintable(unnamed_controls(&window).join(QLatin1Char('\n'))));

    QWidget *planted = nullptr;
    if (kind == QLatin1String("toolbutton")) {
        auto *button = new QToolButton(&window);
        button->setIcon(window.back_act->icon());
        planted = button;
    } else if (kind == QLatin1String("pushbutton")) {
        planted = new QPushButton(&window);
    } else {
        planted = new QLineEdit(&window);
    }
    planted->setObjectName(QStringLiteral("planted"));
    if (named)
        planted->setAccessibleName(QStringLiteral("Planted"));
    window.toolbar->addWidget(planted);
    planted->show();

    const QStringList unnamed = unnamed_controls(&window);
    if (named) {
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(unnamed.size(), 1);
        QVERIFY2(unnamed.first().endsWith(QLatin1String(" planted")), qPrintable(unnamed.first()));
    }
}

// visit_surfaces() hands each surface to the callback, which only records; the checks come after
// the visit, where a failure ends the test and can name its surface. A check macro inside the
// callback would merely return from the callback.
void TestAccessibility::every_control_is_named()
{
    Vantrel window;
    QHash<QString, QStringList> unnamed;
    QHash<QString, int> controls;
    const QStringList visited = visit_surfaces(&window, work, [&](const QString &surface, QWidget *top) {
        unnamed.insert(surface, unnamed_controls(top));
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        // Menu actions are added because they are not widgets: a menu with five actions and no
        // acting child widget counts 5. A surface with a count of 0 fails below, since an empty
        // walk would pass without having looked at anything.
        controls[surface] = int(std::count_if(widgets.begin(), widgets.end(),
                                              [](QWidget *w) { return w->isVisible() && acts(w); }))
            + (qobject_cast<QMenu *>(top) ? int(top->actions().size()) : 0);
    });
    QCOMPARE(visited, surface_names());
    for (const QString &surface : visited) {
        QVERIFY2(controls.value(surface) > 0, qPrintable(surface));
        QVERIFY2(unnamed.value(surface).isEmpty(),
                 qPrintable(surface + QStringLiteral(": ") + unnamed.value(surface).join(QStringLiteral(", "))));
    }
}

void TestAccessibility::toolbar_buttons_are_named_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("view_commands");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("descriptions");

    const QStringList descriptions = {"Back", "Forward", "Up", "Home", "Drives", "Refresh", "Toggle Dual View",
                                      "Toggle List/Matrix View", "Settings", "About Vantrel"};
    QTest::newRow("with images")
        << "Midnight Gold" << 0
        << QStringList{"Back", "Forward", "Up", "Home", "Drives", "Refresh", "Split", "View: Matrix", "Settings", "About"}
        << descriptions;
    QTest::newRow("after a view command")
        << "Midnight Gold" << 1
        << QStringList{"Back", "Forward", "Up", "Home", "Drives", "Refresh", "Split", "View: Ordered", "Settings", "About"}
        << descriptions;
    // Only the theme made in init() has a folder, so this row checks that the names do not come
    // from images.
    QTest::newRow("no images: a theme without its folder")
        << "Nowhere" << 2
        << QStringList{"Back", "Forward", "Up", "Home", "Drives", "Refresh", "Split", "View: Detailed", "Settings", "About"}
        << descriptions;
}

void TestAccessibility::toolbar_buttons_are_named()
{
    QFETCH(QString, theme);
    QFETCH(int, view_commands);
    QFETCH(QStringList, names);
    QFETCH(QStringList, descriptions);

    Vantrel window;
    // The view is switched before the theme is applied, so the view button's name must come
    // through the theme update.
    for (int i = 0; i < view_commands; ++i)
        window.view_act->trigger();
    window.update_theme(theme);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList spoken_names;
    QStringList spoken_descriptions;
    for (QAction *action : window.toolbar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget *button = window.toolbar->widgetForAction(action);
        // Equality with accessibleName() shows that the name was set on the button itself and was
        // not derived by Qt from its text.
        QCOMPARE(accessible_text(button, QAccessible::Name), button->accessibleName());
        spoken_names.append(accessible_text(button, QAccessible::Name));
        spoken_descriptions.append(accessible_text(button, QAccessible::Description));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(iface->role(), QAccessible::Button);
        // Qt offers the press action for an enabled button only, and in a new window some buttons
        // may be disabled.
        if (button->isEnabled())
            QVERIFY(iface->actionInterface()
                    && iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    QCOMPARE(spoken_names, names);
    QCOMPARE(spoken_descriptions, descriptions);
    QCOMPARE(accessible_text(window.toolbar, QAccessible::Name), QStringLiteral("Navigation"));
}

void TestAccessibility::toolbar_key_and_tab_data()
{
    QTest::addColumn<bool>("dual");
    QTest::addColumn<bool>("right_active");

    QTest::newRow("single view") << false << false;
    QTest::newRow("dual view, right pane active") << true << true;
}

// The key puts the focus on the first button that acts; Tab and the arrows move
// along the buttons that act; past the end, and with Escape, the focus goes
// back to the view of the active pane, which stays active.
void TestAccessibility::toolbar_key_and_tab()
{
    QFETCH(bool, dual);
    QFETCH(bool, right_active);

    const QString folder = work + QStringLiteral("/shown");
    QVERIFY(make_dir(folder + QStringLiteral("/inner")));
    Vantrel window;
    if (dual)
        window.toggle_dual_view();
    ExplorerPane *pane = right_active ? window.right_pane() : window.pane_left;
    window.set_active_pane(pane);
    // Two visits and one step back leave the pane on folder with history on either side. That
    // enables both Back and Forward, which the Tab order below counts on.
    pane->navigate(folder);
    pane->navigate(folder + QStringLiteral("/inner"));
    pane->go_back();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAbstractItemView *view = pane->active_view();
    view->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), view);

    auto focused_name = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? accessible_text(focus, QAccessible::Name) : QString();
    };
    // Back and Forward both act: the pane is in the middle of its history.
    QTest::keyClick(view, Qt::Key_F10);
    QTRY_COMPARE(focused_name(), QStringLiteral("Back"));
    QCOMPARE(QApplication::focusWidget()->parentWidget(), window.toolbar);

    const QStringList along = {"Forward", "Up", "Home", "Drives", "Refresh", "Split", "View: Matrix", "Settings", "About"};
    for (const QString &name : along) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused_name(), name);
    }
    // From About, Left goes to Settings and Shift+Tab to the view button; three times Right then
    // passes Settings and About and wraps to Back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(focused_name(), QStringLiteral("Settings"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focused_name(), QStringLiteral("View: Matrix"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(focused_name(), QStringLiteral("Back")); // the arrows go round
    // Tab does not wrap as the arrows do: backwards from the first button it leaves the toolbar
    // for the view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(window.active_pane, pane);

    // Space presses the focused button, as a click would, and Escape leaves.
    QTest::keyClick(view, Qt::Key_F10);
    QTRY_COMPARE(focused_name(), QStringLiteral("Back"));
    // Space moves history_index, so the target is read first; index minus one is valid because the
    // pane still has an entry before folder.
    const QString before = pane->history.at(pane->history_index - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(pane->current_path, before);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), view);
    // Where Back is off now, the key goes to the first button that acts.
    const bool back_acts = window.back_act->isEnabled();
    QTest::keyClick(view, Qt::Key_F10);
    QTRY_COMPARE(focused_name(), back_acts ? QStringLiteral("Back") : QStringLiteral("Forward"));
    // Ten buttons take ten Tabs to leave from Back: nine reach About and the tenth goes to the
    // view. From Forward the loop starts at 1 and sends nine, eight to About and one to leave.
    for (int i = back_acts ? 0 : 1; i < 10; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(window.active_pane, pane);
}

void TestAccessibility::view_items_expose_their_names_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hide_extensions");
    QTest::addColumn<QString>("name");

    QTest::newRow("Detailed") << "list" << false << "notes.txt";
    QTest::newRow("Matrix") << "icons" << false << "notes.txt";
    QTest::newRow("Ordered") << "ordered" << false << "notes.txt";
    QTest::newRow("Detailed, extensions hidden: the name as shown") << "list" << true << "notes";
}

void TestAccessibility::view_items_expose_their_names()
{
    QFETCH(QString, mode);
    QFETCH(bool, hide_extensions);
    QFETCH(QString, name);

    const QString folder = work + QStringLiteral("/items");
    QVERIFY(make_dir(folder + QStringLiteral("/Pictures")));
    QVERIFY(make_file(folder + QStringLiteral("/notes.txt")));
    Vantrel window;
    window.update_extensions(hide_extensions);
    ExplorerPane *pane = window.pane_left;
    pane->set_view_mode(mode);
    pane->navigate(folder);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QFileSystemModel lists a folder asynchronously; before it is done the view may have no rows
    // to expose.
    QVERIFY(wait_for_folder_loaded(window.model, folder));

    QAbstractItemView *view = pane->active_view();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface);
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    QStringList spoken;
    // What a screen reader walking the view's items hears, in order.
    auto items_spoken = [&] {
        // The lambda is polled, so each call rebuilds the list. Children may be headers or cells
        // of other columns; only an item in column 0 carries the file's name. The sort makes the
        // order independent of the view: "notes.txt" comes before "Pictures" when case is ignored.
        spoken.clear();
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (child && (child->role() == QAccessible::Cell || child->role() == QAccessible::ListItem)
                && child->tableCellInterface() && child->tableCellInterface()->columnIndex() == 0)
                spoken.append(child->text(QAccessible::Name));
        }
        spoken.sort(Qt::CaseInsensitive);
        return spoken == QStringList{name, QStringLiteral("Pictures")};
    };
    // The first item in the view's order is spoken by its shown name...
    const QString first = view->model()->index(0, 0, view->rootIndex()).data().toString();
    // The call to items_spoken() also fills spoken, so it must stand before the comparison with
    // first. The wait ends when the first item is heard but the pair is not complete: one exposed
    // row gives just "notes.txt". If the toolkit exposed both items, this wait would time out
    // after 5000 ms and end the test before the expected failure below.
    QTRY_VERIFY2_WITH_TIMEOUT(!items_spoken() && spoken.value(0) == first, qPrintable(spoken.join(QLatin1Char(','))), 5000);
    QCOMPARE(first, name); // by name, lower case before upper
    // ...but Qt 6.4's accessible views count the rows of the model's top level,
    // not of the folder the view is rooted at, so the rest go unheard.
    QEXPECT_FAIL("", "Qt 6.4 exposes only as many items as the model's top level has rows", Continue);
    QVERIFY2(items_spoken(), qPrintable(spoken.join(QLatin1Char(','))));
}

// The question before the Trash and the drop prompt announce themselves as
// dialogs that carry their question, not as a bare window.
void TestAccessibility::boxes_read_as_dialogs_with_their_text()
{
    Vantrel window;
    QHash<QString, QString> read;
    const QStringList visited = visit_surfaces(&window, work, [&](const QString &surface, QWidget *top) {
        if (surface != QLatin1String("message box") && surface != QLatin1String("drop prompt"))
            return;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(top);
        // Qt gives message boxes the role AlertMessage and other dialogs the role Dialog, so both
        // are accepted.
        const bool dialog = iface->role() == QAccessible::Dialog || iface->role() == QAccessible::AlertMessage;
        QVERIFY2(dialog, qPrintable(surface));
        // The three texts are joined with bars as name, value and description. The message box
        // carries its question as the value, so its entry ends in a bare bar for the empty
        // description.
        read.insert(surface, iface->text(QAccessible::Name) + QLatin1Char('|') + iface->text(QAccessible::Value)
                                 + QLatin1Char('|') + iface->text(QAccessible::Description));
    });
    QCOMPARE(visited, surface_names());
    QCOMPARE(read.value(QStringLiteral("message box")),
             QStringLiteral("Confirm Delete|Are you sure you want to move 'a.txt' to the Trash?|"));
    const QString left = work + QStringLiteral("/left");
    const QString right = work + QStringLiteral("/right");
    // The section from 0 to 0 picks the name; the later one from 2 takes all that follows the
    // second bar, so a bar within the description would be kept. The value between them is not
    // compared.
    QCOMPARE(read.value(QStringLiteral("drop prompt")).section(QLatin1Char('|'), 0, 0), QStringLiteral("File Operation"));
    // The description reads without markup.
    QCOMPARE(read.value(QStringLiteral("drop prompt")).section(QLatin1Char('|'), 2),
             QStringLiteral("How would you like to handle 2 items? From: %1 To: %2").arg(left, right));
}

VANTREL_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
