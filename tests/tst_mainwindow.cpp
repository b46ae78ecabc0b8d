/*
 * Builds a fresh main window in most tests and reads its public members to check the start state,
 * the one file system model behind both panes, and how the active pane is marked. The active pane
 * is visible in two places that must agree: the window's active_pane pointer and the style sheet
 * of each pane. Settings are cleared before each test, so the window starts from its defaults.
 */
#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/testenvironment.h"
#include "views/filetableview.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

namespace {
// Compared as whole strings with what styleSheet() returns, so a change of even one space in the
// application's sheets has to be repeated here.
const QString active_sheet = QStringLiteral("QTreeView, QTableView { border: 2px solid #007aff; }");
const QString inactive_sheet = QStringLiteral("QTreeView, QTableView { border: 1px solid #e9ecef; }");
}

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void first_state();
    void shared_model();
    void activating_the_active_pane_changes_nothing();
    void activating_other_pane_restyles_both();
    void resource_path();
};

// Qt Test calls this before each test function, thus before that test constructs its window.
void TestMainWindow::init()
{
    TestEnvironment::clear_settings();
}

void TestMainWindow::first_state()
{
    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Vantrel"));
    QCOMPARE(window.size(), QSize(1200, 800));
    QVERIFY(window.pane_left->isVisible());
    // The right pane exists from the start and is already in the splitter; single view just hides
    // it.
    QVERIFY(!window.right_pane()->isVisible());
    QCOMPARE(window.active_pane, window.pane_left);
    QCOMPARE(window.pane_left->styleSheet(), active_sheet);
    QCOMPARE(window.right_pane()->styleSheet(), inactive_sheet);
    QCOMPARE(window.pane_splitter->widget(0), window.pane_left);
    QCOMPARE(window.pane_splitter->widget(1), window.right_pane());
    QCOMPARE(window.pane_left->current_path, QDir::homePath());
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
}

void TestMainWindow::shared_model()
{
    Vantrel window;
    QCOMPARE(window.pane_left->model, window.model);
    QCOMPARE(window.right_pane()->model, window.model);
    QCOMPARE(window.model->rootPath(), QDir::rootPath());
    QVERIFY(!window.model->isReadOnly());
    QCOMPARE(window.model->filter(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The folder tree starts at /Volumes where that exists, as on macOS, and at the root
    // elsewhere.
    const QString tree_root = QFileInfo::exists(QStringLiteral("/Volumes")) ? QStringLiteral("/Volumes")
                                                                            : QStringLiteral("/");
    const ExplorerPane *pane = window.pane_left;
    // The tree's root index belongs to its proxy, so it is mapped to the file system model before
    // that model is asked for a path.
    QCOMPARE(window.model->filePath(pane->tree_proxy->mapToFileSystem(pane->tree->rootIndex())), tree_root);
}

void TestMainWindow::activating_the_active_pane_changes_nothing()
{
    Vantrel window;
    // A sentinel sheet shows whether the panes are restyled.
    window.pane_left->setStyleSheet(QStringLiteral("QWidget {}"));
    // If this call restyled the pane, the active sheet would replace the sentinel.
    window.set_active_pane(window.pane_left);
    QCOMPARE(window.pane_left->styleSheet(), QStringLiteral("QWidget {}"));
    QCOMPARE(window.active_pane, window.pane_left);
}

void TestMainWindow::activating_other_pane_restyles_both()
{
    Vantrel window;
    // Goes through the pane's own set_active(), so the pane has to pass the change on to the
    // window.
    window.right_pane()->set_active();
    QCOMPARE(window.active_pane, window.right_pane());
    QCOMPARE(window.right_pane()->styleSheet(), active_sheet);
    QCOMPARE(window.pane_left->styleSheet(), inactive_sheet);

    // Focus entering a field of the left pane makes it active again.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A field gets keyboard focus once its window is active, and that may take some turns of the
    // event loop; hence the retrying comparison below.
    window.activateWindow();
    window.pane_left->search_input->setFocus();
    QTRY_COMPARE(window.active_pane, window.pane_left);
    QCOMPARE(window.pane_left->styleSheet(), active_sheet);
}

void TestMainWindow::resource_path()
{
    // The name is joined to the application's directory unchanged, with the space kept as it is.
    QCOMPARE(get_resource_path(QStringLiteral("icons/Midnight Gold/logo.png")),
             QCoreApplication::applicationDirPath() + QStringLiteral("/icons/Midnight Gold/logo.png"));
}

VANTREL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
