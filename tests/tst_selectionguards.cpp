// Guards of what a command acts on: never an item outside the folder shown, and a
// Shift+Home / Shift+End run that keeps its anchor.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QTest>

// Each test runs on a fresh folder tree and a new window. Both come from init and go with cleanup,
// which Qt Test calls around each test function and each data row, so no selection or clipboard
// content carries over.
class TestSelectionGuards : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void item_outside_the_folder_shown_is_never_acted_on();
    void shift_home_end_extend_from_the_anchor_data();
    void shift_home_end_extend_from_the_anchor();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }

    // Root of the tree for the current test; path() prefixes it, so it has to be set before any
    // path is built.
    QString work;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

void TestSelectionGuards::init()
{
    TestEnvironment::clear_settings();
    QGuiApplication::clipboard()->clear();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("guards"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("shown")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("beside")));
    for (const char *file : {"shown/f1", "shown/f2", "shown/f3", "shown/f4", "shown/f5", "beside/away.txt"})
        QVERIFY(write_file(path(QString::fromLatin1(file)), file));
    window = new Vantrel();
    pane = window->pane_left;
    pane->set_view_mode(QStringLiteral("list"));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Visiting "beside" first makes the shared model load it, so away.txt has a valid index later
    // although "shown" is the folder left on screen.
    pane->navigate(path("beside"));
    QVERIFY(wait_for_folder_loaded(window->model, path("beside")));
    pane->navigate(path("shown"));
    QVERIFY(wait_for_folder_loaded(window->model, path("shown")));
    // The tests send keys to this view, so init ends only once it really holds the focus.
    pane->active_view()->setFocus();
    QTRY_VERIFY(pane->active_view()->hasFocus());
}

void TestSelectionGuards::cleanup()
{
    // The window goes before the tree, so its model is gone when the folders it loaded are
    // removed.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestSelectionGuards::item_outside_the_folder_shown_is_never_acted_on()
{
    // Selected without going through navigate, which would clear it: as a model
    // change or a stray selection could leave it.
    QAbstractItemView *view = pane->active_view();
    view->selectionModel()->clear();
    // The view works on proxy indexes, so the file model's index has to be mapped before it can be
    // selected.
    const QModelIndex away = pane->proxy_model->mapFromFileSystem(window->model->index(path("beside/away.txt")));
    QVERIFY(away.isValid());
    view->selectionModel()->select(away, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QVERIFY(view->selectionModel()->isSelected(away));

    DialogWatch dialogs({QStringLiteral("Yes")});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // init emptied the clipboard, so an empty list shows that Ctrl+C put no path there.
    QCOMPARE(clipboard_paths(), QStringList());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Nothing is selected."));
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(dialogs.shown.size(), 0);
    QVERIFY(QFileInfo::exists(path("beside/away.txt")));
}

// In the first row f2 with two Shift+Down gives f2 to f4, and Shift+Home then leaves f1 and f2.
// Reaching from the current item f4 instead would give f1 to f4. The second row mirrors this from
// f4 upwards.
void TestSelectionGuards::shift_home_end_extend_from_the_anchor_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("end_key");
    QTest::addColumn<QStringList>("selected");

    // A run of three made with Shift and an arrow; the end key reaches from where
    // the run began, not from the current item at its other end.
    QTest::newRow("Shift+Down twice, Shift+Home") << "f2" << int(Qt::Key_Down) << int(Qt::Key_Home)
                                                  << QStringList{"f1", "f2"};
    QTest::newRow("Shift+Up twice, Shift+End") << "f4" << int(Qt::Key_Up) << int(Qt::Key_End)
                                               << QStringList{"f4", "f5"};
}

void TestSelectionGuards::shift_home_end_extend_from_the_anchor()
{
    QFETCH(QString, start);
    QFETCH(int, arrow);
    QFETCH(int, end_key);
    QFETCH(QStringList, selected);

    QAbstractItemView *view = pane->active_view();
    QVERIFY(select_in(pane, {path("shown/") + start}));
    QTest::keyClick(view, Qt::Key(arrow), Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key(arrow), Qt::ShiftModifier);
    // Proves that the run exists before the end key is pressed; without it a lost Shift selection
    // could go unnoticed.
    QCOMPARE(selected_in(pane).size(), 3);
    QTest::keyClick(view, Qt::Key(end_key), Qt::ShiftModifier);
    QStringList expected;
    for (const QString &name : selected)
        expected << path("shown/") + name;
    // Lists are compared in order, so the names in the data rows stand from top to bottom.
    QCOMPARE(selected_in(pane), expected);
}

VANTREL_TEST_MAIN(TestSelectionGuards)

#include "tst_selectionguards.moc"
