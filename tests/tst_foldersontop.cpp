// "Keep Folders on Top" in the settings dialog: folders before files in every
// order of every view of both panes, also in search results and after a restart.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/searchfeed.h"
#include "settings/settingsdialog.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Opens the settings dialog as the toolbar does and clicks its check box.
bool click_folders_on_top(Vantrel *window)
{
    // open_settings() does not return while the dialog is up, so the clicking is done from timers
    // that run in the dialog's own event loop. What they use is held by shared pointers, so a poll
    // still queued after the return finds it alive.
    auto clicked = std::make_shared<bool>(false);
    const QDeadlineTimer deadline(10000);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        // Null while no modal dialog is up or another kind is; the poll then comes round again 10
        // ms later, for ten seconds at most.
        auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Aimed 8 pixels from the left edge at half the height, on the box itself: the middle
            // of a wide check box can lie past its text, where a click does not count.
            QTest::mouseClick(dialog->folders_check, Qt::LeftButton, Qt::NoModifier,
                              dialog->folders_check->rect().topLeft() + QPoint(8, dialog->folders_check->height() / 2));
            *clicked = true;
            // Closes the dialog, which lets open_settings() below return.
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        if (!deadline.hasExpired())
            QTimer::singleShot(10, qApp, *poll);
    };
    // Queued before the dialog opens, as nothing after the blocking call would run in time.
    QTimer::singleShot(0, qApp, *poll);
    window->open_settings();
    return *clicked;
}

} // namespace

// init() only lays out files. Each test makes its own window, since one needs two panes and
// another has to store a setting before the window starts.
class TestFoldersOnTop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void every_order_of_both_panes_data();
    void every_order_of_both_panes();
    void stored_and_restored();
    void search_results_too();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // The names the table of `pane` shows, top to bottom.
    static QStringList shown_order(ExplorerPane *pane);
    // Sets the order through the header's sort indicator, as a click on the header does. Column 0
    // is the name, 1 the size and 3 the date.
    static void sort_by(ExplorerPane *pane, int column, Qt::SortOrder order);

    QString work;
    Vantrel *window = nullptr;
};

void TestFoldersOnTop::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("ontop"));
    // Names, sizes, kinds and dates all interleave folders with files.
    QVERIFY(write_file(path("a.txt"), QByteArray(10, 'a')));
    QVERIFY(write_file(path("z.txt"), QByteArray(5000, 'z')));
    QVERIFY(write_file(path("k.zip"), QByteArray(100, 'k')));
    QVERIFY(QDir(work).mkpath(QStringLiteral("B")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("m")));
    // Ten days back, so that even the newest entry, four days later, is not in the future.
    const time_t base = time(nullptr) - 10 * 86400;
    int day = 0;
    // Each name is dated a day after the one before: z.txt, B, a.txt, m, k.zip from oldest to
    // newest. This comes last because creating or writing an entry would set its date anew.
    for (const char *name : {"z.txt", "B", "a.txt", "m", "k.zip"}) {
        // The first value is the access time, the same for all; the second is the modification
        // time, which `day` moves on.
        const timespec times[2] = {{base, 0}, {base + 86400 * day++, 0}};
        QVERIFY(utimensat(AT_FDCWD, QFile::encodeName(path(QString::fromLatin1(name))).constData(), times, 0) == 0);
    }
}

void TestFoldersOnTop::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Asks the pane for the path behind each row, which works for folder rows and search results
// alike, and keeps the last part of it.
QStringList TestFoldersOnTop::shown_order(ExplorerPane *pane)
{
    QAbstractItemView *view = pane->table;
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << QFileInfo(pane->get_path_from_index(view->model()->index(row, 0, view->rootIndex()))).fileName();
    return names;
}

void TestFoldersOnTop::sort_by(ExplorerPane *pane, int column, Qt::SortOrder order)
{
    pane->table->horizontalHeader()->setSortIndicator(column, order);
}

void TestFoldersOnTop::every_order_of_both_panes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("folders_on_top");

    // The column is declared as int, so the order travels as a number and is cast back where it is
    // used.
    const int up = Qt::AscendingOrder;
    const int down = Qt::DescendingOrder;
    QTest::newRow("name, ascending") << 0 << up << QStringList{"B", "m", "a.txt", "k.zip", "z.txt"};
    // Descending turns each group round by itself; the folders do not move to the end.
    QTest::newRow("name, descending") << 0 << down << QStringList{"m", "B", "z.txt", "k.zip", "a.txt"};
    // Ascending by size already puts folders (no size of their own) first.
    QTest::newRow("size, descending") << 1 << down << QStringList{"m", "B", "z.txt", "k.zip", "a.txt"};
    // By date alone the order is z.txt, B, a.txt, m, k.zip; lifting out the folders leaves both
    // groups in date order.
    QTest::newRow("date, ascending") << 3 << up << QStringList{"B", "m", "z.txt", "a.txt", "k.zip"};
    QTest::newRow("date, descending") << 3 << down << QStringList{"m", "B", "k.zip", "a.txt", "z.txt"};
}

void TestFoldersOnTop::every_order_of_both_panes()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, folders_on_top);
    // Both panes show the same folder, so one expected list serves for both.
    window = open_dual_window(work, work);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (ExplorerPane *pane : {window->pane_left, window->right_pane()})
        sort_by(pane, column, Qt::SortOrder(order));
    // Off by default: folders stand where the order puts them.
    const QStringList mixed = shown_order(window->pane_left);
    // If the plain order already had the folders first, the click below would prove nothing. By
    // name, for example, a.txt stands before B.
    QVERIFY2(mixed != folders_on_top, qPrintable(mixed.join(' ')));

    QVERIFY(click_folders_on_top(window));
    QVERIFY(window->keep_folders_on_top);
    // Compared without a wait: both panes must be in the new order by the time the dialog has
    // closed.
    QCOMPARE(shown_order(window->pane_left), folders_on_top);
    QCOMPARE(shown_order(window->right_pane()), folders_on_top);

    // A second click must bring back exactly the order noted before the first.
    QVERIFY(click_folders_on_top(window));
    QCOMPARE(shown_order(window->pane_left), mixed);
    QCOMPARE(shown_order(window->right_pane()), mixed);
}

void TestFoldersOnTop::stored_and_restored()
{
    QSettings store(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
    // Set before the first window is made, so that the second one comes back to the folder last
    // shown, as checked further down, and not to the home folder.
    store.setValue(QStringLiteral("alwaysLoadHome"), false);
    store.sync();
    window = new Vantrel();
    window->pane_left->navigate(work);
    QVERIFY(wait_for_folder_loaded(window->model, work));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(click_folders_on_top(window));
    window->close();
    delete window;
    window = nullptr;
    // Brings in what the window wrote through its own settings object before the value is read.
    store.sync();
    QCOMPARE(store.value(QStringLiteral("keepFoldersOnTop")), QVariant(true));

    window = new Vantrel();
    QCOMPARE(window->pane_left->current_path, work);
    QVERIFY(wait_for_folder_loaded(window->model, work));
    sort_by(window->pane_left, 0, Qt::AscendingOrder);
    QTRY_COMPARE(shown_order(window->pane_left), (QStringList{"B", "m", "a.txt", "k.zip", "z.txt"}));
    // The dialog shows it checked; a click turns it off again.
    QVERIFY(click_folders_on_top(window));
    QVERIFY(!window->keep_folders_on_top);
    // Names are ordered without regard to case: B stands between a.txt and k.zip.
    QCOMPARE(shown_order(window->pane_left), (QStringList{"a.txt", "B", "k.zip", "m", "z.txt"}));
}

void TestFoldersOnTop::search_results_too()
{
    // The search finds names that contain its text.
    const QString found = path("found");
    // A folder of its own keeps the files from init() out of the results, and "q-" is in all five
    // names.
    QVERIFY(QDir(found).mkpath(QStringLiteral("q-B")));
    QVERIFY(QDir(found).mkpath(QStringLiteral("q-m")));
    QVERIFY(write_file(found + QStringLiteral("/q-a.txt"), QByteArray(10, 'a')));
    QVERIFY(write_file(found + QStringLiteral("/q-z.txt"), QByteArray(5000, 'z')));
    QVERIFY(write_file(found + QStringLiteral("/q-k.zip"), QByteArray(100, 'k')));
    window = new Vantrel();
    ExplorerPane *pane = window->pane_left;
    pane->navigate(found);
    QVERIFY(wait_for_folder_loaded(window->model, found));
    // Switched on directly, without the dialog, and before the search, so results arrive with the
    // option already set.
    window->update_folders_on_top(true);
    pane->set_view_mode(QStringLiteral("list"));
    pane->recursive_check->setChecked(true);
    pane->search_input->setText(QStringLiteral("q-"));
    // Stopped so that the search is started once, by the call below, and not again when the timer
    // runs out.
    pane->search_timer->stop();
    pane->apply_search_filter();
    QTRY_VERIFY_WITH_TIMEOUT(pane->search_feed->is_done(), 20000);
    // The search being done does not mean the table has its rows yet, so the two folders and three
    // files are waited for separately.
    QTRY_COMPARE(pane->table->model()->rowCount(), 5);
    sort_by(pane, 1, Qt::DescendingOrder);
    // The files follow by size, 5000, 100 and 10 bytes, behind both folders.
    QCOMPARE(shown_order(pane), (QStringList{"q-m", "q-B", "q-z.txt", "q-k.zip", "q-a.txt"}));
    sort_by(pane, 0, Qt::AscendingOrder);
    QCOMPARE(shown_order(pane), (QStringList{"q-B", "q-m", "q-a.txt", "q-k.zip", "q-z.txt"}));
    // Off again: the names' own order.
    window->update_folders_on_top(false);
    QCOMPARE(shown_order(pane), (QStringList{"q-a.txt", "q-B", "q-k.zip", "q-m", "q-z.txt"}));
}

VANTREL_TEST_MAIN(TestFoldersOnTop)

#include "tst_foldersontop.moc"
