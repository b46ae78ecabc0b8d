// The status bar's line about the active pane: items, filter, selection and the
// volume's free space, as the shown window keeps it.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/statusline.h"
#include "support/dualwindow.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "views/explorerproxymodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileSystemModel>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

// Checks the line at two levels: StatusLine::compose() alone, fed from a table, and the label of a
// real window while folder, filter, selection and active pane change. Each test gets a fresh work
// folder from init; those that need a window store it in the member, and cleanup deletes it. The
// label follows events, so its text is mostly polled with QTRY macros instead of being compared
// once.
class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void composed_text_data();
    void composed_text();
    void follows_folder_filter_and_selection();
    void follows_the_active_pane_beside_messages();

private:
    // Usable only after init has set the work folder; the result need not exist yet.
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QPoint centre_of(ExplorerPane *pane, const QString &file) const;

    QString work;
    // Null unless the running test has opened a window.
    Vantrel *window = nullptr;
};

// Has to run before any text is made, since a default-constructed QLocale takes the default in
// force at that moment; the expected "1,234" and "4.2 MB" depend on it.
void TestStatusLine::initTestCase()
{
    // Numbers and sizes as an English reader sees them, whatever the machine's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestStatusLine::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("status"));
}

void TestStatusLine::cleanup()
{
    // The window goes before the folder it displays. For composed_text the pointer is null and
    // delete does nothing; the reset keeps a later cleanup from deleting the same window twice.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Gives the point in viewport coordinates, so clicks must be sent to the view's viewport. The view
// shows the proxy, so the file model's index is mapped first; the file must already be listed for
// the rectangle to mean anything.
QPoint TestStatusLine::centre_of(ExplorerPane *pane, const QString &file) const
{
    QAbstractItemView *view = pane->active_view();
    const QModelIndex index = pane->proxy_model->mapFromFileSystem(pane->model->index(file));
    return view->visualRect(index).center();
}

void TestStatusLine::composed_text_data()
{
    // The -1 markers exist only in this table; composed_text turns them into fields left unset.
    QTest::addColumn<int>("shown"); // -1: search results, which count themselves
    QTest::addColumn<int>("total"); // -1: no filter
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("files");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("available"); // -1: unknown
    QTest::addColumn<QString>("text");

    // Sizes use steps of 1000 and one decimal: 45,200,000,000 bytes become 45.2 GB. A count of
    // zero is still written out, whereas an empty selection is left out.
    QTest::newRow("empty folder") << 0 << -1 << 0 << 0 << qint64(0) << qint64(45'200'000'000)
                                  << "0 items · 45.2 GB available";
    QTest::newRow("one item") << 1 << -1 << 0 << 0 << qint64(0) << qint64(-1) << "1 item";
    // 999 stays in plain bytes, as the kB step begins at 1000; counts get a thousands separator.
    QTest::newRow("thousands") << 1234 << -1 << 3 << 3 << qint64(4'200'000) << qint64(999)
                               << "1,234 items · 3 selected, 4.2 MB · 999 bytes available";
    QTest::newRow("filtered") << 5 << 12 << 0 << 0 << qint64(0) << qint64(1'500)
                              << "5 of 12 items · 1.5 kB available";
    QTest::newRow("filtered, one in all") << 1 << 1 << 1 << 1 << qint64(10) << qint64(-1) << "1 of 1 item · 1 selected, 10 bytes";
    // The numbers need not agree with each other, 1,500 selected of 1,000 shown, because compose
    // only formats what it is given.
    QTest::newRow("filtered, thousands") << 1000 << 1234 << 1500 << 0 << qint64(0) << qint64(-1)
                                         << "1,000 of 1,234 items · 1,500 selected";
    QTest::newRow("folders only selected") << 4 << -1 << 2 << 0 << qint64(0) << qint64(-1)
                                           << "4 items · 2 selected";
    // Together with the row above this fixes the rule that the size depends on the number of
    // selected files, not on the bytes: no files gives no size, one empty file gives "0 bytes".
    QTest::newRow("an empty file selected") << 4 << -1 << 1 << 1 << qint64(0) << qint64(-1)
                                            << "4 items · 1 selected, 0 bytes";
    // Without a shown count the items part is gone, so the text begins with the selection.
    QTest::newRow("search results") << -1 << -1 << 2 << 1 << qint64(2'000'000) << qint64(-1)
                                    << "2 selected, 2.0 MB";
}

void TestStatusLine::composed_text()
{
    QFETCH(int, shown);
    QFETCH(int, total);
    QFETCH(int, selected);
    QFETCH(int, files);
    QFETCH(qint64, bytes);
    QFETCH(qint64, available);
    QFETCH(QString, text);
    StatusLine::Parts parts;
    // Zero must pass this test, since 0 shown reads "0 items" while an unset field drops the part.
    if (shown >= 0)
        parts.shown = shown;
    if (total >= 0)
        parts.total = total;
    parts.selected = selected;
    parts.selected_files = files;
    parts.selected_bytes = bytes;
    if (available >= 0)
        parts.available = available;
    QCOMPARE(StatusLine::compose(parts), text);
}

void TestStatusLine::follows_folder_filter_and_selection()
{
    // A volume of its own, so that its free space is known and stays put.
    const QString volume = path("vol");
    QVERIFY(QDir().mkpath(volume));
    // 1 MiB is 1,048,576 bytes. Three small files take a 4 KiB page each, leaving 1,036,288, which
    // still reads 1.0 MB, so the expected texts hold as files are added.
    TestMount mount = TestMount::tmpfs(volume, "1m");
    // Stands before the writes, so the files below are created only once the volume is mounted.
    SKIP_UNLESS_MOUNTED(mount);
    // The sizes tell the files apart in the line: 1.5 kB can only be a.txt, and a.txt with b.txt
    // makes 4,000 bytes, shown as 4.0 kB.
    QVERIFY(write_file(volume + QStringLiteral("/a.txt"), QByteArray(1500, 'a')));
    QVERIFY(write_file(volume + QStringLiteral("/b.txt"), QByteArray(2500, 'b')));
    QVERIFY(write_file(volume + QStringLiteral("/c.md"), "c"));
    QVERIFY(QDir(volume).mkdir(QStringLiteral("sub")));

    window = new Vantrel();
    ExplorerPane *pane = window->pane_left;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Set before active_view() is asked for below, so the clicks go to the view that is on screen.
    pane->set_view_mode(QStringLiteral("list"));
    pane->navigate(volume);
    QVERIFY(wait_for_folder_loaded(window->model, volume));
    const QLabel *line = window->pane_status;
    QCOMPARE(line->parent(), window->status_bar);
    // The cursor lands on the folder's first item, selected.
    QTRY_COMPARE(line->text(), QStringLiteral("4 items · 1 selected, 1.5 kB · 1.0 MB available"));

    // A click and a Ctrl-click, as the user selects.
    QAbstractItemView *view = pane->active_view();
    // A plain click replaces the selection, so the text stays as it was with the first item
    // selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre_of(pane, volume + "/a.txt"));
    QTRY_COMPARE(line->text(), QStringLiteral("4 items · 1 selected, 1.5 kB · 1.0 MB available"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(pane, volume + "/b.txt"));
    QTRY_COMPARE(line->text(), QStringLiteral("4 items · 2 selected, 4.0 kB · 1.0 MB available"));
    // A folder raises the number selected to 3 but adds nothing to the size.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre_of(pane, volume + "/sub"));
    QTRY_COMPARE(line->text(), QStringLiteral("4 items · 3 selected, 4.0 kB · 1.0 MB available"));

    // The filter typed into the search field.
    pane->search_input->setFocus();
    // Typed as key events, which is why the field takes the focus first. The pattern keeps a.txt
    // and b.txt out of four entries.
    QTest::keyClicks(pane->search_input, QStringLiteral("*.txt"));
    // Only the part before the first separator is compared, so what the filter does to the
    // selection plays no role here.
    QTRY_COMPARE(line->text().section(QStringLiteral(" · "), 0, 0), QStringLiteral("2 of 4 items"));
    pane->search_input->clear();
    QTRY_COMPARE(line->text().section(QStringLiteral(" · "), 0, 0), QStringLiteral("4 items"));

    // A new file shows in the count as the folder follows it.
    QVERIFY(write_file(volume + QStringLiteral("/d.txt"), "d"));
    // No navigation or refresh is requested; the count has to change by itself.
    QTRY_COMPARE(line->text().section(QStringLiteral(" · "), 0, 0), QStringLiteral("5 items"));

    // Another folder: its own count, and nothing selected there.
    pane->navigate(volume + QStringLiteral("/sub"));
    // With nothing selected the middle part is missing altogether.
    QTRY_COMPARE(line->text(), QStringLiteral("0 items · 1.0 MB available"));
}

void TestStatusLine::follows_the_active_pane_beside_messages()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("left")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("right")));
    QVERIFY(write_file(path("left/one.txt"), "1"));
    for (const char *name : {"a", "b", "c"})
        QVERIFY(write_file(path(QStringLiteral("right/%1").arg(QLatin1String(name))), "x"));
    window = open_dual_window(path("left"), path("right"));
    QVERIFY(window);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QLabel *line = window->pane_status;
    // Set explicitly so that the test starts from a known side and the later click really changes
    // the active pane.
    window->set_active_pane(window->pane_left);
    // Only the beginning is compared, as the free space here is that of the machine's own disk.
    QTRY_VERIFY(line->text().startsWith(QStringLiteral("1 item · ")));

    // Clicking into the right pane makes it active, and the line follows.
    QAbstractItemView *right_view = window->right_pane()->active_view();
    QTest::mouseClick(right_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      centre_of(window->right_pane(), path("right/b")));
    QTRY_COMPARE(window->active_pane, window->right_pane());
    QTRY_VERIFY(line->text().startsWith(QStringLiteral("3 items · 1 selected, 1 bytes · ")));

    // A passing message shows beside the line, which stays.
    window->status_bar->showMessage(QStringLiteral("Nothing is selected."), 2000);
    // QStatusBar hides its ordinary widgets during a temporary message and keeps the permanent
    // ones, so this fails if the label is added as an ordinary one. It is checked at once, within
    // the message's two seconds.
    QVERIFY(line->isVisible());
    QVERIFY(line->text().startsWith(QStringLiteral("3 items")));

    // A recursive search keeps its own count; the line leaves out the items.
    window->right_pane()->recursive_check->setChecked(true);
    window->right_pane()->search_input->setText(QStringLiteral("a"));
    // Of the files a, b and c only one matches; this count has a label of its own.
    QTRY_COMPARE(window->search_status->text(), QStringLiteral("1 found"));
    QTRY_VERIFY(!line->text().contains(QStringLiteral("items")));
    // The free space stays in the line although the items part is gone.
    QVERIFY(line->text().endsWith(QStringLiteral(" available")));
}

VANTREL_TEST_MAIN(TestStatusLine)

#include "tst_statusline.moc"
