#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/statusline.h"
#include "views/filelistview.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "support/withoutdacoverride.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A large folder arrives in batches in no useful order: the views stay covered
// until it is whole, so that no row moves under the pointer while it loads.
class TestFolderLoading : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void large_folder_is_covered_until_whole_data();
    void large_folder_is_covered_until_whole();
    void folder_listed_before_is_not_covered();
    void unreadable_folder_is_not_left_covered();
    void search_takes_the_cover_away();
    void view_shown_later_scrolls_to_its_cursor();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    static QLabel *cover_of(QAbstractItemView *view)
    {
        return view->findChild<QLabel *>(QStringLiteral("loadingCover"));
    }
    // Empty files named file_00000.txt upwards.
    static bool make_files(const QString &folder, int count);

    QString work;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

bool TestFolderLoading::make_files(const QString &folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("/file_%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        const int fd = ::open(native(folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::close(fd) != 0)
            return false;
    }
    return true;
}

void TestFolderLoading::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("loading"));
    window = new Vantrel();
    pane = window->pane_left;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestFolderLoading::cleanup()
{
    delete window;
    window = nullptr;
    ::chmod(native(path(QStringLiteral("locked"))).constData(), 0755);
    QDir(work).removeRecursively();
}

void TestFolderLoading::large_folder_is_covered_until_whole_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("detailed") << "list";
    QTest::newRow("matrix") << "icons";
    QTest::newRow("ordered") << "ordered";
}

void TestFolderLoading::large_folder_is_covered_until_whole()
{
    QFETCH(QString, mode);
    // Enough for the model to deliver it in several batches and the pane to
    // show it in several slices.
    constexpr int count = 60000;
    const QString folder = path(QStringLiteral("many"));
    QVERIFY(make_files(folder, count));
    pane->set_view_mode(mode);
    QAbstractItemView *view = pane->active_view();
    QLabel *cover = cover_of(view);
    QVERIFY(cover);

    QVERIFY(pane->navigate(folder));
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->geometry(), view->viewport()->geometry());

    // Watched until it goes: what it says, and how many rows the view has then.
    QElapsedTimer covered;
    covered.start();
    bool said_loading = false;
    QString counted_while_covered;
    int rows_when_lifted = -1;
    QString first_when_lifted;
    while (cover->isVisible() && !covered.hasExpired(60000)) {
        said_loading = said_loading || cover->text() == QStringLiteral("Loading…");
        if (pane->status_line->text().contains(QStringLiteral("item")))
            counted_while_covered = pane->status_line->text();
        QTest::qWait(1);
        if (!cover->isVisible()) {
            rows_when_lifted = view->model()->rowCount(view->rootIndex());
            first_when_lifted = view->model()->index(0, 0, view->rootIndex()).data().toString();
        }
    }
    const qint64 covered_ms = covered.elapsed();
    QVERIFY2(!cover->isVisible(), "the cover never went");
    // Not a moment before the last row is shown, in its place.
    QCOMPARE(rows_when_lifted, count);
    QCOMPARE(first_when_lifted, QStringLiteral("file_00000.txt"));
    // The status bar counts the folder only once it is whole.
    QVERIFY2(counted_while_covered.isEmpty(), qPrintable(counted_while_covered));
    QTRY_VERIFY(pane->status_line->text().startsWith(QStringLiteral("60,000 items · 1 selected")));
    // The cursor lands once, on the first item of the whole folder.
    QTRY_COMPARE(view->currentIndex().data().toString(), QStringLiteral("file_00000.txt"));
    QCOMPARE(view->selectionModel()->selectedIndexes().first().data().toString(), QStringLiteral("file_00000.txt"));
    // The words come only once the wait is long enough to be noticed.
    if (covered_ms > 400)
        QVERIFY(said_loading);
}

void TestFolderLoading::folder_listed_before_is_not_covered()
{
    QVERIFY(make_files(path(QStringLiteral("first")), 10));
    QVERIFY(make_files(path(QStringLiteral("second")), 10));
    QAbstractItemView *view = pane->active_view();
    QLabel *cover = cover_of(view);
    QVERIFY(pane->navigate(path(QStringLiteral("first"))));
    QTRY_VERIFY(!cover->isVisible());
    QVERIFY(pane->navigate(path(QStringLiteral("second"))));
    QTRY_VERIFY(!cover->isVisible());

    // Back in a folder the model holds: its rows are there at once, nothing to wait for.
    QVERIFY(pane->navigate(path(QStringLiteral("first"))));
    QVERIFY(!cover->isVisible());
    QCOMPARE(view->model()->rowCount(view->rootIndex()), 10);
}

void TestFolderLoading::unreadable_folder_is_not_left_covered()
{
    QVERIFY(make_files(path(QStringLiteral("locked")), 3));
    QVERIFY(::chmod(native(path(QStringLiteral("locked"))).constData(), 0300) == 0);
    const WithoutDacOverride as_a_user;
    if (!as_a_user.active())
        QSKIP("file modes cannot be made to bind this process");
    QLabel *cover = cover_of(pane->active_view());
    QVERIFY(pane->navigate(path(QStringLiteral("locked"))));
    // The line saying why the folder shows nothing must not stay hidden under it.
    QTRY_VERIFY(!cover->isVisible());
    const auto *notice = pane->view_stack->findChild<QLabel *>(QStringLiteral("folderNotice"));
    QVERIFY(notice && notice->isVisible());
}

void TestFolderLoading::search_takes_the_cover_away()
{
    constexpr int count = 60000;
    QVERIFY(make_files(path(QStringLiteral("many")), count));
    QLabel *cover = cover_of(pane->active_view());
    QVERIFY(pane->navigate(path(QStringLiteral("many"))));
    QVERIFY(cover->isVisible());
    // A filter of the folder shown waits for it like the rows do; results of a
    // recursive search are no rows of the folder and show as they come.
    pane->recursive_check->setChecked(true);
    pane->search_input->setText(QStringLiteral("file_0000"));
    pane->apply_search_filter();
    QVERIFY(pane->shows_search_results());
    QVERIFY(!cover->isVisible());
    QTRY_COMPARE(pane->active_view()->model()->rowCount(pane->active_view()->rootIndex()), 10);
}

// A hidden list is not scrolled when the program moves its cursor (it would lay
// out every item for it); shown, it is at the cursor all the same.
void TestFolderLoading::view_shown_later_scrolls_to_its_cursor()
{
    constexpr int count = 2000;
    QVERIFY(make_files(path(QStringLiteral("some")), count));
    pane->set_view_mode(QStringLiteral("list"));
    QVERIFY(pane->navigate(path(QStringLiteral("some"))));
    QLabel *cover = cover_of(pane->active_view());
    QTRY_VERIFY(!cover->isVisible());
    QAbstractItemView *matrix = pane->list_view;
    QVERIFY(!matrix->isVisible());
    const QModelIndex last = matrix->model()->index(count - 1, 0, matrix->rootIndex());
    QCOMPARE(last.data().toString(), QStringLiteral("file_01999.txt"));
    pane->make_current_and_selected(matrix, last);

    pane->set_view_mode(QStringLiteral("icons"));
    QVERIFY(matrix->isVisible());
    QTRY_VERIFY(matrix->viewport()->rect().intersects(matrix->visualRect(matrix->currentIndex())));
    QCOMPARE(matrix->currentIndex().data().toString(), QStringLiteral("file_01999.txt"));
}

VANTREL_TEST_MAIN(TestFolderLoading)
#include "tst_folderloading.moc"
