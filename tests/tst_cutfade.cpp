// Items that are cut are drawn faded in every view of both panes, until the
// clipboard changes or the paste moves them.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/cutfadedelegate.h"
#include "views/cutmarks.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QTest>

class TestCutFade : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cut_items_fade_in_both_panes_data();
    void cut_items_fade_in_both_panes();
    void paste_of_the_cut_ends_it();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // How the item shows in the pane's active view, in `column`.
    static QImage look_of(ExplorerPane *pane, const QString &file, int column = 0);
    void show_window();

    QString work;
    Vantrel *window = nullptr;
};

void TestCutFade::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("fade"));
    QVERIFY(write_file(path("a.txt"), "aaaa"));
    QVERIFY(write_file(path("b.txt"), "bbbb"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("sub")));
    QGuiApplication::clipboard()->clear();
}

void TestCutFade::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestCutFade::show_window()
{
    // Both panes show the same folder: a cut in one fades there in the other too.
    window = open_dual_window(work, work);
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QImage TestCutFade::look_of(ExplorerPane *pane, const QString &file, int column)
{
    QAbstractItemView *view = pane->active_view();
    const QModelIndex index =
        pane->proxy_model->mapFromFileSystem(pane->model->index(file)).siblingAtColumn(column);
    view->scrollTo(index);
    return view->viewport()->grab(view->visualRect(index)).toImage();
}

void TestCutFade::cut_items_fade_in_both_panes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("detailed") << "list";
    QTest::newRow("matrix") << "icons";
    QTest::newRow("ordered") << "ordered";
}

void TestCutFade::cut_items_fade_in_both_panes()
{
    QFETCH(QString, mode);
    show_window();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    for (ExplorerPane *pane : {left, right})
        pane->set_view_mode(mode);
    const bool table = mode == QLatin1String("list");
    QVERIFY(select_in(left, {path("a.txt")}));
    // Another item is current, so that a's own look does not depend on the focus frame.
    QVERIFY(select_in(right, {path("sub")}));
    QVERIFY(select_in(left, {path("sub")}));
    const QImage left_before = look_of(left, path("a.txt"));
    const QImage right_before = look_of(right, path("a.txt"));
    const QImage size_before = table ? look_of(right, path("a.txt"), 1) : QImage();
    const QImage other_before = look_of(left, path("b.txt"));

    QVERIFY(select_in(left, {path("a.txt")}));
    left->active_view()->setFocus();
    QTRY_VERIFY(left->active_view()->hasFocus());
    QTest::keyClick(left->active_view(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clipboard_paths(), QStringList{path("a.txt")});
    QVERIFY(select_in(left, {path("sub")}));

    QVERIFY(look_of(left, path("a.txt")) != left_before);
    QVERIFY(look_of(right, path("a.txt")) != right_before);
    if (table) // the whole row fades, not only the name
        QVERIFY(look_of(right, path("a.txt"), 1) != size_before);
    QCOMPARE(look_of(left, path("b.txt")), other_before);
    QVERIFY(CutFadeDelegate::is_cut(left->proxy_model->mapFromFileSystem(left->model->index(path("a.txt")))));

    // Anything else on the clipboard (here a copy of b) ends the cut's look.
    QVERIFY(select_in(left, {path("b.txt")}));
    QTest::keyClick(left->active_view(), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(select_in(left, {path("sub")}));
    QCOMPARE(look_of(left, path("a.txt")), left_before);
    QCOMPARE(look_of(right, path("a.txt")), right_before);
    QCOMPARE(look_of(left, path("b.txt")), other_before);
}

void TestCutFade::paste_of_the_cut_ends_it()
{
    show_window();
    ExplorerPane *left = window->pane_left;
    ExplorerPane *right = window->right_pane();
    right->navigate(path("sub"));
    QVERIFY(wait_for_folder_loaded(window->model, path("sub")));
    QVERIFY(select_in(left, {path("a.txt")}));
    left->cut_selection();
    QVERIFY(CutMarks::instance().is_cut(path("a.txt")));
    QVERIFY(!CutMarks::instance().is_cut(path("b.txt")));

    right->paste_selection();
    QTRY_VERIFY(!FileOperationRunner::any_active());
    QTRY_VERIFY(QFile::exists(path("sub/a.txt")));
    QTRY_VERIFY(!CutMarks::instance().any());
    // A copy of the moved item's name is no cut of its own.
    QVERIFY(!CutFadeDelegate::is_cut(
        right->proxy_model->mapFromFileSystem(right->model->index(path("sub/a.txt")))));
}

VANTREL_TEST_MAIN(TestCutFade)

#include "tst_cutfade.moc"
