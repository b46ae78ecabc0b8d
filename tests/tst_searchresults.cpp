// The recursive search: its rows, their order, stopping, sorting, and two panes at once.
#include "app/vantrel.h"
#include "fs/searchwalk.h"
#include "pane/explorerpane.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/stdoutcapture.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Sets a file's or folder's modification time to a local date and time.
bool set_modified(const QString &path, const QDateTime &when)
{
    // The milliseconds are split into whole seconds and nanoseconds: 1500 ms gives 1 s and 500 *
    // 1000000 = 500000000 ns. UTIME_OMIT in the first entry leaves the access time as it is.
    const qint64 ms = when.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Reads the rows in the model's own order, so a comparison checks their order as well as their
// texts. Tests for which the order does not matter sort the list first.
QStringList column_texts(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A text as a label or tooltip shows it: text that looks like markup is read as markup.
QString shown_as(const QString &text)
{
    // Plain text is returned untouched, because reading it as HTML would fold its line breaks and
    // runs of spaces.
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The full path of each top-level row, in row order. It works on the results model and on the
// proxy alike, as both give the path under Qt::UserRole.
QStringList result_paths(const QAbstractItemModel *model)
{
    QStringList paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths << model->index(row, 0).data(Qt::UserRole).toString();
    return paths;
}

} // namespace

class TestSearchResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rows_describe_each_match();
    void rows_keep_the_order_of_the_walk();
    void rows_of_a_wide_tree_follow_the_walk();
    void names_are_plain_text();
    void rows_tell_where_each_item_lives();
    void status_bar_tells_how_the_search_goes();
    void recursive_text_has_no_wildcards_data();
    void recursive_text_has_no_wildcards();
    void search_from_the_root_joins_with_one_slash();
    void stale_matches_never_arrive_data();
    void stale_matches_never_arrive();
    void sorting_results_data();
    void sorting_results();
    void editing_a_name_renames_the_file();
    void both_panes_search_at_once();
    void walk_error_is_printed();

private:
    QString path(const QString &relative) const { return base + QLatin1Char('/') + relative; }
    // Starts a recursive search for text in the pane's current folder, at once.
    void start_search(ExplorerPane *on, const QString &text);
    // Lets events run until the pane's feed has shown everything, for at most 20 seconds.
    void wait_done(ExplorerPane *on);

    // Root of the shared tree, without a trailing slash. The trees "many" and "wide" lie below it.
    QString base;
    QString many; // a tree with a few thousand matches
    QString wide; // more folders with matches than the walk runs ahead of the rows by
    Vantrel *window = nullptr;
    // The window's left pane, set anew by init() for each test and not valid after cleanup().
    ExplorerPane *pane = nullptr;
};

void TestSearchResults::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("results"));
    // Sizes sit at the edges of the units: 1023 bytes is still shown in B, 1536 is 1.5 KB and
    // 1048576 is 1.0 MB. The literal with \xAE is split in two because the "f" after it would
    // otherwise be read as a further hex digit.
    const QList<QPair<const char *, qint64>> files = {
        {"rec/alpha.txt", 1536},
        {"rec/.alpha_hidden", 0},
        {"rec/ALPHA", 1023},
        {"rec/alphas/deep.alpha.tar.gz", 1048576},
        {"rec/other/plain.txt", 5},
        {"rec/other/alpha-huge.img", 1024LL * 1024 * 1024 * 1024},
        {"outside/alpha_outside.txt", 1},
        {"names/<b>alpha<br>x.html", 1},
        {"names/alpha\nline.txt", 1},
        {"names/alpha\abell", 1},
        {"names/alpha\xE2\x80\xAE" "fdp.exe", 1},
        {"names/one*star.txt", 1},
        {"names/filetype:txt.log", 1},
        {"names/plain.txt", 1},
        {"names/x.gzip", 1},
        {"names/a.gz.part", 1},
        {"names/b.gz", 1},
        {"sort/bin10.bin", 10 * 1024 * 1024},
        {"sort/bin2.bin", 9 * 1024},
        {"sort/bin_folder/x", 0},
    };
    for (const auto &[name, size] : files) {
        // The names are UTF-8 bytes, one of them with a character outside ASCII, so they are
        // decoded as such. The parent folder has to exist before the file is made.
        const QString file = path(QString::fromUtf8(name));
        QVERIFY(make_dir(QFileInfo(file).path()));
        QVERIFY2(make_file(file, size), name);
    }
    // The linked folder holds alpha_outside.txt, which would turn up as an extra match if the walk
    // entered links.
    QVERIFY(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("rec/link_alpha"))));
    QVERIFY(set_modified(path(QStringLiteral("rec/alpha.txt")), QDateTime(QDate(2025, 12, 31), QTime(13, 5))));
    QVERIFY(set_modified(path(QStringLiteral("rec/ALPHA")), QDateTime(QDate(2026, 1, 2), QTime(9, 7))));
    QVERIFY(set_modified(path(QStringLiteral("sort/bin10.bin")), QDateTime(QDate(2026, 1, 2), QTime(9, 7))));
    QVERIFY(set_modified(path(QStringLiteral("sort/bin2.bin")), QDateTime(QDate(2025, 12, 31), QTime(23, 0))));
    // A folder's time changes when an entry is made in it, so this has to come after
    // sort/bin_folder/x has been created.
    QVERIFY(set_modified(path(QStringLiteral("sort/bin_folder")), QDateTime(QDate(2024, 6, 1), QTime(12, 0))));

    many = path(QStringLiteral("many"));
    // Each of the 40 folders gets 100 "old_" files and, for every tenth number, a "new_" file.
    // That makes 4000 matches for "old_" and 400 for "new_", with no name matching both.
    for (int folder = 0; folder < 40; ++folder) {
        const QString dir = many + QStringLiteral("/dir%1").arg(folder);
        QVERIFY(make_dir(dir));
        for (int file = 0; file < 100; ++file) {
            QVERIFY(make_file(dir + QStringLiteral("/old_%1.dat").arg(file)));
            if (file % 10 == 0)
                QVERIFY(make_file(dir + QStringLiteral("/new_%1.dat").arg(file)));
        }
    }

    wide = path(QStringLiteral("wide"));
    // Each of the 200 folders has seven matches: hit_dir, the inner_hit inside it and five hit_
    // files. "miss" must not be found.
    for (int folder = 0; folder < 200; ++folder) {
        const QString dir = wide + QStringLiteral("/d%1").arg(folder);
        QVERIFY(make_dir(dir + QStringLiteral("/hit_dir")));
        QVERIFY(make_file(dir + QStringLiteral("/hit_dir/inner_hit"), folder % 100));
        // Neighbouring files differ in size, so a row that took another file's details stands out:
        // folder 3, file 2 has 3 * 5 + 2 = 17 bytes. The remainder keeps sizes below 1000, where
        // they are shown in plain bytes.
        for (int file = 0; file < 5; ++file)
            QVERIFY(make_file(dir + QStringLiteral("/hit_%1").arg(file), (folder * 5 + file) % 1000));
        QVERIFY(make_file(dir + QStringLiteral("/miss"), 1));
    }
}

void TestSearchResults::init()
{
    // Cleared before the window is made, so that it starts without settings left by an earlier
    // test.
    TestEnvironment::clear_settings();
    window = new Vantrel();
    pane = window->pane_left;
    pane->set_view_mode(QStringLiteral("list"));
}

void TestSearchResults::cleanup()
{
    delete window;
    window = nullptr;
}

void TestSearchResults::start_search(ExplorerPane *on, const QString &text)
{
    // The box is ticked before the filter is applied, so the text is searched for recursively. The
    // search starts from the folder the pane is in, so a test has to navigate first.
    on->recursive_check->setChecked(true);
    on->search_input->setText(text);
    // Stopping the timer leaves the call below as the one start of this search; a later timeout
    // would apply the text again in the middle of a test.
    on->search_timer->stop();
    on->apply_search_filter();
}

void TestSearchResults::wait_done(ExplorerPane *on)
{
    // On a timeout this macro marks the test as failed but returns from this helper only, so the
    // calling test still runs on with the rows there are.
    QTRY_VERIFY_WITH_TIMEOUT(on->search_feed->is_done(), 20000);
}

void TestSearchResults::rows_describe_each_match()
{
    pane->navigate(path(QStringLiteral("rec")));
    start_search(pane, QStringLiteral("alpha"));
    // Checked before the search is done: every view moves to the results as soon as a search
    // starts, not when it ends.
    for (QAbstractItemView *view : pane->views())
        QCOMPARE(view->model(), pane->search_proxy);
    wait_done(pane);

    const QAbstractItemModel *results = pane->search_results_model;
    QCOMPARE(results->columnCount(), 4);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    QCOMPARE((QStringList{results->headerData(0, Qt::Horizontal).toString(),
                          results->headerData(1, Qt::Horizontal).toString(),
                          results->headerData(2, Qt::Horizontal).toString(),
                          results->headerData(3, Qt::Horizontal).toString()}),
             (QStringList{"Name", "Size", "Kind", "Date Modified"}));

    // Keyed by the path below rec/, so "rec/other/alpha-huge.img" becomes "other/alpha-huge.img".
    // The map sorts its keys, which leaves the order of the walk out of this test.
    QMap<QString, QStringList> rows;
    for (int row = 0; row < results->rowCount(); ++row) {
        const QModelIndex name = results->index(row, 0);
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << results->index(row, column).data().toString();
        rows.insert(name.data(Qt::UserRole).toString().mid(path(QStringLiteral("rec/")).size()), cells);
        QVERIFY(!name.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(results->flags(name), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                                           | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    }
    // Stands for the date of files whose time was not set in initTestCase(), as their time of
    // creation is not known beforehand.
    const QString any_date = QStringLiteral("*");
    // The kind comes from what follows the last dot, in capitals: ".alpha_hidden" gives
    // "ALPHA_HIDDEN File", and "ALPHA", with no dot, leaves " File" with its leading space. The
    // size cell is empty for folders and also for the image of 1024^4 bytes.
    const QMap<QString, QStringList> expected = {
        {"alpha.txt", {"alpha.txt", "1.5 KB", "TXT File", "12/31/25 1:05 PM"}},
        {".alpha_hidden", {".alpha_hidden", "0.0 B", "ALPHA_HIDDEN File", any_date}},
        {"ALPHA", {"ALPHA", "1023.0 B", " File", "01/02/26 9:07 AM"}},
        {"alphas", {"alphas", "", "Folder", any_date}},
        {"alphas/deep.alpha.tar.gz", {"deep.alpha.tar.gz", "1.0 MB", "GZ File", any_date}},
        {"other/alpha-huge.img", {"alpha-huge.img", "", "IMG File", any_date}},
        // A link to a folder is found by its name, and not entered.
        {"link_alpha", {"link_alpha", "", "Folder", any_date}},
    };
    // Comparing the paths first makes a missing or extra match fail here, so the loop below finds
    // a row for each expected path.
    QCOMPARE(rows.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QStringList cells = rows.value(it.key());
        // The form of the date is checked on every row, before the dates that are not known are
        // replaced by the placeholder.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d{1,2}:\\d\\d [AP]M$")).match(cells.last()).hasMatch(),
                 qPrintable(cells.last()));
        if (it.value().last() == any_date)
            cells.last() = any_date;
        QCOMPARE(cells, it.value());
    }
}

void TestSearchResults::rows_keep_the_order_of_the_walk()
{
    // The walk is run here directly, on this thread, to get the order the rows have to follow. The
    // flag stays true throughout, so the walk is not cut short.
    std::atomic<bool> running{true};
    QStringList walked;
    search_walk(many, QStringLiteral("new_"), running, [&](const QString &found) { walked << found; });
    // 40 folders with 10 "new_" files each. The count guards against comparing two lists that are
    // both empty or cut short.
    QCOMPARE(walked.size(), 400);

    pane->navigate(many);
    // Typed in capitals while the walk above was given small letters, so this also shows that case
    // makes no difference.
    start_search(pane, QStringLiteral("NEW_"));
    wait_done(pane);
    QCOMPARE(result_paths(pane->search_results_model), walked);
    // Unsorted, the views show that order too.
    QCOMPARE(result_paths(pane->search_proxy), walked);
}

void TestSearchResults::rows_of_a_wide_tree_follow_the_walk()
{
    std::atomic<bool> running{true};
    QStringList walked;
    search_walk(wide, QStringLiteral("hit"), running, [&](const QString &found) { walked << found; });
    // Seven matches in each of the 200 folders, 1400 in all.
    QCOMPARE(walked.size(), 200 * 7);

    pane->navigate(wide);
    start_search(pane, QStringLiteral("HIT"));
    wait_done(pane);
    const QAbstractItemModel *results = pane->search_proxy;
    // Besides the order, this settles that there are as many rows as walked paths, so
    // walked.at(row) below stays in range.
    QCOMPARE(result_paths(results), walked);
    // Each row describes its own file, however far the walk ran ahead of the rows.
    for (int row = 0; row < results->rowCount(); ++row) {
        const QString found = walked.at(row);
        const QString name = found.mid(found.lastIndexOf(QLatin1Char('/')) + 1);
        const QStringList cells{results->index(row, 0).data().toString(), results->index(row, 1).data().toString(),
                                results->index(row, 2).data().toString()};
        // The names have no dot, so their kind is just " File", and sizes under 1000 bytes read
        // like "17.0 B". Only hit_dir is a folder, with no size.
        QStringList expected{name, QStringLiteral("%1.0 B").arg(QFileInfo(found).size()), QStringLiteral(" File")};
        if (name == QLatin1String("hit_dir"))
            expected = QStringList{name, QString(), QStringLiteral("Folder")};
        QCOMPARE(cells, expected);
    }
}

void TestSearchResults::names_are_plain_text()
{
    pane->navigate(path(QStringLiteral("names")));
    start_search(pane, QStringLiteral("alpha"));
    wait_done(pane);
    QStringList names = column_texts(pane->search_results_model, 0);
    names.sort();
    QCOMPARE(names, (QStringList{"<b>alpha<br>x.html", "alpha\\nline.txt", "alpha\\u202Efdp.exe", "alpha\\x07bell"}));
    // The path is the file's own.
    QVERIFY(result_paths(pane->search_results_model).contains(path(QStringLiteral("names/alpha\nline.txt"))));
}

void TestSearchResults::rows_tell_where_each_item_lives()
{
    pane->navigate(path(QStringLiteral("names")));
    start_search(pane, QStringLiteral("alpha"));
    wait_done(pane);
    const QAbstractItemModel *results = pane->search_proxy;
    QStringList tips;
    for (int row = 0; row < results->rowCount(); ++row) {
        // Every cell of a row must give the same tooltip as its name, so that the place is told
        // wherever the mouse rests.
        const QString tip = results->index(row, 0).data(Qt::ToolTipRole).toString();
        for (int column = 1; column < results->columnCount(); ++column)
            QCOMPARE(results->index(row, column).data(Qt::ToolTipRole).toString(), tip);
        // The tip may be markup made to show the name literally, so it is turned into what the
        // user reads before it is compared.
        tips << shown_as(tip);
    }
    tips.sort();
    const QString markup_name = path(QStringLiteral("names/<b>alpha<br>x.html"));
    QCOMPARE(tips, (QStringList{markup_name, path(QStringLiteral("names/alpha\\nline.txt")),
                                path(QStringLiteral("names/alpha\\u202Efdp.exe")),
                                path(QStringLiteral("names/alpha\\x07bell"))}));

    // As the user sees it: the tooltip of a cell, its markup shown as typed.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The row is looked up by its full path, as its position depends on the walk. Without a match
    // value(0) gives an invalid index, which the next check catches.
    const QModelIndex markup_row = results->match(results->index(0, 0), Qt::UserRole, markup_name, 1,
                                                  Qt::MatchExactly).value(0);
    QVERIFY(markup_row.isValid());
    const QModelIndex cell = markup_row.siblingAtColumn(2);
    // Brings the cell into sight first, so that the centre of its rectangle is a point inside the
    // viewport.
    pane->table->scrollTo(cell);
    const QPoint at = pane->table->visualRect(cell).center();
    // An item view handles tooltip events sent to its viewport, and finds the cell from the
    // position in viewport coordinates.
    QHelpEvent help(QEvent::ToolTip, at, pane->table->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(pane->table->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(shown_as(QToolTip::text()), markup_name);
    // The tooltip is shared by the whole application and would otherwise still be showing when a
    // later test looks.
    QToolTip::hideText();
}

void TestSearchResults::status_bar_tells_how_the_search_goes()
{
    const QLabel *status = window->search_status;
    QCOMPARE(status->parent(), window->status_bar);
    // Attached before the search begins, so that its very first status is recorded too. The text
    // is the signal's second argument.
    QSignalSpy said(pane, &ExplorerPane::search_status_changed);
    pane->navigate(many);
    start_search(pane, QStringLiteral("new_"));
    wait_done(pane);
    QTRY_COMPARE(status->text(), QStringLiteral("400 found"));
    QCOMPARE(said.constFirst().at(1).toString(), QStringLiteral("Searching… 0 found"));
    QCOMPARE(said.constLast().at(1).toString(), QStringLiteral("400 found"));
    // While rows arrive, the count of those shown, never falling.
    const QRegularExpression searching(QStringLiteral("^Searching… (\\d+) found$"));
    int shown = 0;
    // The first and last texts are checked above, so the loop takes those in between. The final
    // text may already occur among them; it then leaves the highest count so far as it is.
    for (qsizetype i = 1; i + 1 < said.size(); ++i) {
        const QString text = said.at(i).at(1).toString();
        const QRegularExpressionMatch match = searching.match(text);
        QVERIFY2(match.hasMatch() || text == QLatin1String("400 found"), qPrintable(text));
        QVERIFY(!match.hasMatch() || match.captured(1).toInt() >= shown);
        shown = match.hasMatch() ? match.captured(1).toInt() : shown;
    }
    // Hovering a menu item clears the status bar's message, not the search's status.
    QStatusTipEvent tip{QString()};
    QCoreApplication::sendEvent(window, &tip);
    QCOMPARE(status->text(), QStringLiteral("400 found"));

    start_search(pane, QStringLiteral("no such name"));
    wait_done(pane);
    QTRY_COMPARE(status->text(), QStringLiteral("No matches"));

    // Each pane clears only its own status.
    window->toggle_dual_view();
    ExplorerPane *right = window->right_pane();
    right->navigate(many);
    // Matches the folder dir1 and the ten from dir10 to dir19, hence the 11 expected below.
    start_search(right, QStringLiteral("dir1"));
    wait_done(right);
    QTRY_COMPARE(status->text(), QStringLiteral("11 found"));
    // Ending the left pane's search must leave the label alone, since it now tells of the right
    // pane's search.
    pane->search_input->clear();
    pane->search_timer->stop();
    pane->apply_search_filter();
    QCOMPARE(status->text(), QStringLiteral("11 found"));
    // Moving to another folder ends the right pane's search, and with it the status it had set.
    right->navigate(many + QStringLiteral("/dir1"));
    QCOMPARE(status->text(), QString());
}

void TestSearchResults::recursive_text_has_no_wildcards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // The expected names are listed in sorted order, because the test sorts what it finds before
    // comparing.
    QTest::newRow("star is a character") << "e*s" << QStringList{"one*star.txt"};
    QTest::newRow("star pattern finds nothing") << "*.txt" << QStringList{};
    QTest::newRow("question mark is a character") << "?" << QStringList{};
    QTest::newRow("file type is a name") << "FILETYPE:txt" << QStringList{"filetype:txt.log"};
    QTest::newRow("file type selects no extension") << "filetype:gz" << QStringList{};
    // The text is found in the middle, at the end and as the start of a longer extension alike, so
    // "x.gzip" counts too.
    QTest::newRow("an extension is any part of a name") << ".gz" << QStringList{"a.gz.part", "b.gz", "x.gzip"};
}

void TestSearchResults::recursive_text_has_no_wildcards()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    pane->navigate(path(QStringLiteral("names")));
    start_search(pane, text);
    wait_done(pane);
    // Compares names and not paths, which is enough here as all the files lie in one folder.
    QStringList found = column_texts(pane->search_results_model, 0);
    found.sort();
    QCOMPARE(found, names);
}

void TestSearchResults::search_from_the_root_joins_with_one_slash()
{
    pane->navigate(QStringLiteral("/"));
    // The root's own entries come first; the rest of the walk does not matter here.
    start_search(pane, QStringLiteral("usr"));
    QTRY_VERIFY(pane->search_results_model->rowCount() > 0);
    // Stopped as soon as the first rows are there, so that the test does not walk the whole file
    // system.
    pane->stop_search();
    const QModelIndex first = pane->search_results_model->index(0, 0);
    // Joining the folder "/" to a name with another slash would give "//usr".
    QCOMPARE(first.data(Qt::UserRole).toString(), QStringLiteral("/usr"));
    QCOMPARE(first.data().toString(), QStringLiteral("usr"));
    // The pane takes indexes of the model its views show, so the row is mapped from the results
    // model to the proxy first.
    QCOMPARE(pane->get_path_from_index(pane->search_proxy->mapFromSource(first)), QStringLiteral("/usr"));
}

void TestSearchResults::stale_matches_never_arrive_data()
{
    QTest::addColumn<QString>("replaced_when");
    QTest::newRow("new search after the old one queued all") << "queued";
    QTest::newRow("new search while the first rows are made") << "making rows";
    QTest::newRow("emptied field while rows arrive") << "emptied";
}

void TestSearchResults::stale_matches_never_arrive()
{
    QFETCH(QString, replaced_when);
    pane->navigate(many);
    start_search(pane, QStringLiteral("old_"));
    // Every match is found and its notice posted, none is added yet.
    pane->search_worker->wait();
    QCOMPARE(pane->search_results_model->rowCount(), 0);
    if (replaced_when == QLatin1String("emptied")) {
        // The matches are taken, waiting to be added in slices, when the field is emptied.
        QCoreApplication::sendPostedEvents();
        // Makes sure that matches are really waiting at this point; with an idle feed the rest of
        // this case would prove nothing.
        QVERIFY(!pane->search_feed->is_idle());
        pane->search_input->clear();
        pane->search_timer->stop();
        pane->apply_search_filter();
        // An emptied field ends the search at once: the worker is gone and the table is back on
        // the folder's own model.
        QVERIFY(pane->search_worker == nullptr);
        QCOMPARE(pane->table->model(), pane->proxy_model);
        // Two rounds of events give anything still queued the chance to arrive; the count after
        // them shows that it was dropped.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(pane->search_results_model->rowCount(), 0);
        return;
    }
    if (replaced_when == QLatin1String("making rows")) {
        // The matches are taken and a first slice of rows made, none shown yet.
        QCoreApplication::sendPostedEvents();
        while (pane->search_results_model->prepared_count() == 0 && pane->search_results_model->rowCount() == 0)
            QCoreApplication::processEvents();
        // The loop above also ends if rows are already shown. These two checks make that a
        // failure, so the case cannot slip past the state it is meant to test.
        QVERIFY(pane->search_results_model->prepared_count() > 0);
        QCOMPARE(pane->search_results_model->rowCount(), 0);
    }
    // The old and new texts share no file name, so a single match left over from the first search
    // would show up in the comparison below.
    start_search(pane, QStringLiteral("new_"));
    wait_done(pane);
    // One more round of events after the search is done, so that a late notice from the replaced
    // worker would be seen as well.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QStringList paths = result_paths(pane->search_results_model);
    paths.sort();
    QStringList expected;
    // Rebuilds the 400 paths from the numbering used in initTestCase(), from dir0/new_0.dat to
    // dir39/new_90.dat. Both lists are sorted, as only their contents matter here.
    for (int folder = 0; folder < 40; ++folder) {
        for (int file = 0; file < 100; file += 10)
            expected << many + QStringLiteral("/dir%1/new_%2.dat").arg(folder).arg(file);
    }
    expected.sort();
    QCOMPARE(paths, expected);
}

void TestSearchResults::sorting_results_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("names");

    // By text, "9.0 KB" would follow "10.0 MB" and "12/31/25" "01/02/26".
    QTest::newRow("size") << 1 << Qt::AscendingOrder << QStringList{"bin_folder", "bin2.bin", "bin10.bin"};
    // The exact reverse of the row above: the folder, having no size, comes before the files when
    // ascending and after them when descending.
    QTest::newRow("size descending") << 1 << Qt::DescendingOrder << QStringList{"bin10.bin", "bin2.bin", "bin_folder"};
    QTest::newRow("date") << 3 << Qt::AscendingOrder << QStringList{"bin_folder", "bin2.bin", "bin10.bin"};
    // Digits are compared as numbers, so bin2 comes before bin10; letter by letter it would be the
    // other way round.
    QTest::newRow("name, numbers by value") << 0 << Qt::AscendingOrder << QStringList{"bin2.bin", "bin10.bin", "bin_folder"};
    // Both files are of the kind "BIN File", which comes before "Folder". The tie between them is
    // settled by name, again with numbers by value.
    QTest::newRow("kind, then name") << 2 << Qt::AscendingOrder << QStringList{"bin2.bin", "bin10.bin", "bin_folder"};
}

void TestSearchResults::sorting_results()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, names);

    // The window has to be on screen so that the header's sections have the sizes and places the
    // click is aimed at.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    pane->navigate(path(QStringLiteral("sort")));
    start_search(pane, QStringLiteral("bin"));
    wait_done(pane);
    // A section of -1 means that no column is sorted by: results start in the order of the walk.
    QCOMPARE(pane->table->horizontalHeader()->sortIndicatorSection(), -1);

    // Clicking a header sorts by it; the order of the first click is the header's.
    QHeaderView *header = pane->table->horizontalHeader();
    // The middle of the section, away from its edges, where a press would resize the column
    // instead of sorting.
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    // A second click on the same header turns the order round, so the test does not depend on
    // which order the first click gives.
    if (header->sortIndicatorOrder() != order)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(column_texts(pane->search_proxy, 0), names);
    // A row added later takes its place in the order.
    pane->search_results_model->add_matches({path(QStringLiteral("sort/bin_folder/x"))}, 0, 1);
    const QStringList sorted = column_texts(pane->search_proxy, 0);
    QCOMPARE(sorted.size(), 4);
    // Makes the proxy sort everything afresh. If the order is the same as before, the added row
    // had already been put in the right place.
    pane->search_proxy->invalidate();
    QCOMPARE(column_texts(pane->search_proxy, 0), sorted);
}

void TestSearchResults::editing_a_name_renames_the_file()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    pane->navigate(path(QStringLiteral("rec")));
    // In rec only alpha.txt contains this text, so the result is in row 0.
    start_search(pane, QStringLiteral("alpha.txt"));
    wait_done(pane);
    // This index is used again after the edit, which works because the rename changes the row
    // where it is; the row count below confirms that none was added.
    const QModelIndex name = pane->search_proxy->index(0, 0);
    pane->table->setCurrentIndex(name);
    pane->table->edit(name);
    auto *editor = pane->table->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("alpha.txt"));
    editor->setText(QStringLiteral("renamed.md"));
    // Return commits the text; until then the file keeps its old name.
    QTest::keyClick(editor, Qt::Key_Return);

    // The file on disk takes the name; the row its name, kind, path and tooltip.
    QTRY_COMPARE(name.data().toString(), QStringLiteral("renamed.md"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("rec/alpha.txt"))));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("rec/renamed.md"))));
    // The kind follows the new extension, going from "TXT File" to "MD File".
    QCOMPARE(name.siblingAtColumn(2).data().toString(), QStringLiteral("MD File"));
    QCOMPARE(pane->get_path_from_index(name), path(QStringLiteral("rec/renamed.md")));
    QCOMPARE(name.data(Qt::ToolTipRole).toString(), path(QStringLiteral("rec/renamed.md")));
    QCOMPARE(pane->search_results_model->rowCount(), 1);
    // Only the name is edited in place.
    QVERIFY(!(name.siblingAtColumn(2).flags() & Qt::ItemIsEditable));
}

void TestSearchResults::both_panes_search_at_once()
{
    window->toggle_dual_view();
    ExplorerPane *right = window->right_pane();
    pane->navigate(many);
    right->navigate(many);
    start_search(pane, QStringLiteral("new_"));
    // Matches old_9 and old_90 to old_99, which is 11 files in each of the 40 folders.
    start_search(right, QStringLiteral("old_9"));
    // Both workers exist side by side, so starting the second search did not take the place of the
    // first.
    QVERIFY(pane->search_worker && right->search_worker);
    wait_done(pane);
    wait_done(right);
    QCOMPARE(pane->search_results_model->rowCount(), 400);
    QCOMPARE(right->search_results_model->rowCount(), 40 * 11);

    // Every view of both panes shows its pane's results.
    for (ExplorerPane *each : {pane, right}) {
        for (const QString &mode : {QStringLiteral("list"), QStringLiteral("icons"), QStringLiteral("ordered")}) {
            each->set_view_mode(mode);
            QAbstractItemView *view = each->active_view();
            QCOMPARE(view->model(), each->search_proxy);
            // Counted below the view's own root index: a root left over from browsing a folder
            // would give a different number than the results model.
            QCOMPARE(view->model()->rowCount(view->rootIndex()), each->search_results_model->rowCount());
            const QModelIndex first = view->model()->index(0, 0);
            // Whichever view is active, the pane must resolve a row to the same path that the row
            // itself carries.
            QCOMPARE(each->get_path_from_index(first), first.data(Qt::UserRole).toString());
        }
    }
}

void TestSearchResults::walk_error_is_printed()
{
    // A start path that no name on disk can stand for ends the walk with an error.
    const QString start = path(QStringLiteral("rec/")) + QChar(0xD800);
    // Capturing begins before the worker starts and ends only after its thread has finished, so
    // the whole message is caught.
    StdoutCapture capture;
    SearchWorker worker(start, QStringLiteral("alpha"));
    worker.start();
    QVERIFY(worker.wait(10000));
    const QString printed = capture.finish();
    // Exactly one line: it opens with the prefix, and its only line feed is the last character.
    QVERIFY2(printed.startsWith(QLatin1String("Search error: ")) && printed.endsWith(QLatin1Char('\n'))
                 && printed.count(QLatin1Char('\n')) == 1,
             qPrintable(printed));
    // A walk that ends with an error right at the start leaves no matches to be taken.
    QVERIFY(!worker.has_matches());
}

VANTREL_TEST_MAIN(TestSearchResults)
#include "tst_searchresults.moc"
