// The window as a start shows it. The start reads the store before it styles
// anything and leaves the font list and the type database to a helper thread,
// so these tests look at the shown window: the stored look on every widget, the
// stored pane active, the toolbar images of the theme, the home folder listed.
#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "support/toolbarthemes.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Compared whole with a pane's style sheet, so a changed space or digit in either string makes the
// window test fail. The thick frame belongs to the active pane, the thin grey one to the other.
const QString active_border = QStringLiteral("QTreeView, QTableView { border: 2px solid #007aff; }");
const QString inactive_border = QStringLiteral("QTreeView, QTableView { border: 1px solid #e9ecef; }");

// Whether the pane's current view shows an item of that name.
bool lists(const ExplorerPane *pane, const QString &name)
{
    const QAbstractItemView *view = pane->active_view();
    const QAbstractItemModel *shown = view->model();
    // Rows are counted below the view's root index, so only the entries of the folder on show are
    // looked at, not the top level of the model.
    for (int row = 0; row < shown->rowCount(view->rootIndex()); ++row) {
        if (shown->index(row, 0, view->rootIndex()).data().toString() == name)
            return true;
    }
    // Also the answer while the folder is still empty or loading, so a caller has to ask
    // repeatedly.
    return false;
}

} // namespace

// Builds one window per data row and compares what it shows with the row's expectations. Qt Test
// runs init and cleanup around each row: init empties the settings and makes two icon themes in a
// temporary folder, cleanup drops them. In between, shown_window writes the row's store to the
// settings and only then constructs the window, since the stored values have to be there when it
// starts.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shown_window_data();
    void shown_window();

private:
    // Held by pointer so that each row gets a new directory; destroying the QTemporaryDir deletes
    // the folder and the images in it.
    std::unique_ptr<QTemporaryDir> root;
};

void TestStartup::init()
{
    TestEnvironment::clear_settings();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    // The tag given here is the one a row later passes to file_colour, which ties a toolbar image
    // to the theme it was taken from.
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Midnight Gold"), midnight_tag));
    QVERIFY(make_icon_theme(root->path(), QStringLiteral("Nordic Snow"), nordic_tag));
    set_resource_root_override(root->path());
}

void TestStartup::cleanup()
{
    // The override is replaced before the directory it names is deleted, so it does not point at a
    // folder that is gone.
    set_resource_root_override(QString());
    root.reset();
}

void TestStartup::shown_window_data()
{
    // Keys and values go into the settings unchanged, so they must be spelt as the application
    // reads them.
    QTest::addColumn<QVariantMap>("store");
    QTest::addColumn<QString>("window_colour");   // the theme's window colour
    QTest::addColumn<QString>("text");            // the views' text colour
    QTest::addColumn<int>("icon_size");
    QTest::addColumn<int>("font_size");
    QTest::addColumn<int>("theme_tag");           // whose toolbar images
    QTest::addColumn<bool>("dual");
    QTest::addColumn<bool>("right_active");

    // Nothing is written for this row, so its expectations are the built-in defaults; changing a
    // default means changing them here too.
    QTest::newRow("empty store") << QVariantMap() << "#001d3d" << "#ffffff" << 24 << 13 << midnight_tag << false
                                 << false;
    // Each value differs from the default in the row above, 32 against 24 and 15 against 13 for
    // instance, so a setting that was ignored shows up.
    const QVariantMap look{{QStringLiteral("uiTheme"), QStringLiteral("Nordic Snow")},
                           {QStringLiteral("fontColor"), QStringLiteral("#123456")},
                           {QStringLiteral("iconSize"), 32},
                           {QStringLiteral("fontSize"), 15}};
    QVariantMap dual_right = look;
    dual_right.insert(QStringLiteral("dualVisible"), true);
    dual_right.insert(QStringLiteral("activePane"), QStringLiteral("right"));
    QTest::newRow("stored look, dual view, right pane active")
        << dual_right << "#eceff4" << "#123456" << 32 << 15 << nordic_tag << true << true;
    // A right pane stored as active counts only in dual view.
    QVariantMap single_right = look;
    single_right.insert(QStringLiteral("dualVisible"), false);
    single_right.insert(QStringLiteral("activePane"), QStringLiteral("right"));
    QTest::newRow("stored look, single view, right pane stored active")
        << single_right << "#eceff4" << "#123456" << 32 << 15 << nordic_tag << false << false;
}

void TestStartup::shown_window()
{
    QFETCH(QVariantMap, store);
    QFETCH(QString, window_colour);
    QFETCH(QString, text);
    QFETCH(int, icon_size);
    QFETCH(int, font_size);
    QFETCH(int, theme_tag);
    QFETCH(bool, dual);
    QFETCH(bool, right_active);
    {
        // The inner scope ends the QSettings object, and with it flushes its changes, before the
        // window is constructed.
        QSettings settings(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        for (auto it = store.cbegin(); it != store.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    // Created before the window exists, so the first reading of the home folder already finds it.
    const QString listed = QDir::homePath() + QStringLiteral("/listed at start.txt");
    QVERIFY(make_file(listed, 1));

    // A local object, so it is destroyed on return, before cleanup deletes the icon folder.
    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY2(window.styleSheet().contains(QStringLiteral("QMainWindow { background-color: ") + window_colour),
             qPrintable(window.styleSheet()));
    QVERIFY(window.styleSheet().contains(QStringLiteral("QToolButton { color: ") + text + QLatin1Char(';')));
    // isVisible() is true only if the parents are visible as well, so this check needs the window
    // shown first.
    QCOMPARE(window.right_pane()->isVisible(), dual);
    // Chosen from the row's expectation, not from the window, so that the window's own active_pane
    // can be checked against it.
    ExplorerPane *active = right_active ? window.right_pane() : window.pane_left;
    ExplorerPane *other = right_active ? window.pane_left : window.right_pane();
    QCOMPARE(window.active_pane, active);
    QCOMPARE(active->styleSheet(), active_border);
    // In single view this is the hidden right pane, which must carry the inactive border all the
    // same.
    QCOMPARE(other->styleSheet(), inactive_border);

    // Both panes carry the look, the hidden one too: showing it later changes nothing.
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        // The casts give the four views one common type, without which the braced list could not
        // be deduced.
        for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(pane->tree),
                                        static_cast<QAbstractItemView *>(pane->table),
                                        static_cast<QAbstractItemView *>(pane->list_view),
                                        static_cast<QAbstractItemView *>(pane->list_vertical)}) {
            QCOMPARE(view->styleSheet(), QStringLiteral("color: ") + text + QLatin1Char(';'));
            QCOMPARE(view->iconSize(), QSize(icon_size, icon_size));
            QCOMPARE(view->font().pointSize(), font_size);
        }
        // The fields' sheets hold more than the colour, so parts are searched for. One stored
        // number serves both: 15 is a point size of 15 in the views and "font-size: 15px;" here.
        for (QLineEdit *field : {pane->path_input, pane->search_input}) {
            QVERIFY2(field->styleSheet().contains(QStringLiteral("color: ") + text + QLatin1Char(';')),
                     qPrintable(field->styleSheet()));
            QVERIFY2(field->styleSheet().contains(QStringLiteral("font-size: %1px;").arg(font_size)),
                     qPrintable(field->styleSheet()));
        }
        // The tree shows names alone, without a header.
        QVERIFY(pane->tree->isHeaderHidden());
        for (int column : {1, 2, 3})
            QVERIFY(pane->tree->isColumnHidden(column));
        // Without this, a tree that hides every column would pass the loop above.
        QVERIFY(!pane->tree->isColumnHidden(0));
    }

    // Every toolbar image, from the icon theme of the UI colour theme.
    const struct
    {
        // Pairs each action with the image file it must show. No row stores a view mode, so
        // view_act has the same image in all of them.
        QAction *action;
        const char *file;
    } images[] = {
        {window.back_act, "icon_back.png"},         {window.forward_act, "icon_forward.png"},
        {window.up_act, "icon_up.png"},             {window.home_act, "icon_home.png"},
        {window.drives_act, "icon_drive.png"},      {window.refresh_act, "icon_refresh.png"},
        {window.split_act, "icon_split.png"},       {window.view_act, "icon_list_order.png"},
        {window.settings_act, "icon_settings.png"}, {window.about_act, "icon_about.png"},
    };
    for (const auto &image : images)
        QCOMPARE(centre_colour(image.action->icon()), file_colour(theme_tag, QLatin1String(image.file)));

    // The home folder as soon as it is read.
    QCOMPARE(active->current_path, QDir::homePath());
    // The path is set at once but the entries arrive later, so the list is polled for up to 20
    // seconds and the wait ends as soon as the file appears.
    QTRY_VERIFY_WITH_TIMEOUT(lists(active, QStringLiteral("listed at start.txt")), 20000);
    // Removed so that the next row starts without it and has to list a file of its own.
    QVERIFY(QFile::remove(listed));
}

VANTREL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
