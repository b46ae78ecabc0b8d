// The search field: the name filter of the current folder, the debounce, and the
// ways out of a search.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

// Works with a real window whose left pane stands at a small fixture folder. Most tests go through
// search_for(), which types a text and waits for the timer. A plain search narrows the folder's
// proxy model and starts no worker, while a recursive one switches the views to the results model,
// filled by a worker. Many of the checks are about which of the two models the views show, and
// whether the worker is gone afterwards. The fixture files are made once and no test changes them.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filter_forms_data();
    void filter_forms();
    void unicode_forms_filter_data();
    void unicode_forms_filter();
    void unicode_forms_search_data();
    void unicode_forms_search();
    void unicode_forms_sort_together();
    void invalid_pattern_hides_everything_silently();
    void typing_applies_once_with_final_text();
    void recursive_box_alone_restarts_nothing();
    void leaving_the_search_data();
    void leaving_the_search();
    void filter_after_results_keeps_the_folder();
    void searches_leave_no_selection_models_behind();
    void closing_during_search_data();
    void closing_during_search();

private:
    QString path(const QString &relative) const { return base + QLatin1Char('/') + relative; }
    // Names the table shows in the current folder, sorted.
    QStringList shown_names() const;
    // Types text into the search field and waits until the pane has applied it.
    void search_for(const QString &text, bool recursive = false);

    // The folder of names in both Unicode forms, shown in the pane.
    void go_to_forms();

    QString base;
    QString forms;
    Vantrel *window = nullptr;
    // Valid from init() until the window is deleted, which closing_during_search() does itself.
    ExplorerPane *pane = nullptr;
};

void TestSearch::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("search"));
    // The names come in near misses: "old.tar_gz" beside "gamma.tar.gz", "x.gzip" and "a.gz.part"
    // beside "delta.gz". Dropping one of them would weaken the row that has to leave it out. The
    // hidden file and the two below "sub" must not appear in the plain folder.
    for (const char *name : {"alpha.txt", "Beta.TXT", "gamma.tar.gz", "delta.gz", "old.tar_gz", "x.gzip", "a.gz.part", "notes[1].md",
                             "sub/alpha_inner.txt", "sub/deeper/inner.txt", ".hidden_alpha"}) {
        const QString file = path(QLatin1String(name));
        // The parent folder is made first. It often exists already, so make_dir() has to succeed
        // for a folder that is there.
        QVERIFY(make_dir(QFileInfo(file).path()) && make_file(file));
    }

    // Names as a Mac volume hands them out (decomposed: e and a combining accent)
    // beside names as typed (composed), and names that sort between the two forms
    // when code units are compared.
    forms = TestEnvironment::instance().make_work_dir(QStringLiteral("forms"));
    for (const char *name : {"caf\u00e9.txt", "cafe\u0301.txt", "CAFE\u0301 menu.md", "cafe.txt", "cafez.txt",
                             "cafe\u044f.txt", "recette.cr\u00e8me", "gateau.cre\u0300me",
                             "inner/Caf\u00e9 noir.txt", "inner/cafe\u0301 au lait.txt"}) {
        const QString file = forms + QLatin1Char('/') + QString::fromUtf8(name);
        QVERIFY(make_dir(QFileInfo(file).path()) && make_file(file));
    }
    // Both spellings must exist as files of their own, or the tests on Unicode forms would prove
    // nothing.
    QVERIFY(QFileInfo::exists(forms + QString::fromUtf8("/caf\u00e9.txt")));
    QVERIFY(QFileInfo::exists(forms + QString::fromUtf8("/cafe\u0301.txt")));
    // Eight names lie directly in the folder. On a file system that takes both forms of café.txt
    // for one name there would be seven.
    QCOMPARE(QDir(forms).entryList(QDir::Files).size(), 8);
}

void TestSearch::go_to_forms()
{
    pane->navigate(forms);
    QVERIFY(wait_for_folder_loaded(pane->model, forms));
}

// The window is not shown here: the filter, the timer and the models work without it, and a test
// that needs it on screen shows it itself.
void TestSearch::init()
{
    TestEnvironment::clear_settings();
    window = new Vantrel();
    pane = window->pane_left;
    pane->set_view_mode(QStringLiteral("list"));
    pane->navigate(base);
    QVERIFY(wait_for_folder_loaded(pane->model, base));
}

void TestSearch::cleanup()
{
    delete window;
    window = nullptr;
}

// Goes through the rows below the table's root and asks the file system model for each name. The
// result is therefore the full name even while the proxy hides extensions, and it does not depend
// on the order in the view.
QStringList TestSearch::shown_names() const
{
    QStringList names;
    const QModelIndex root = pane->table->rootIndex();
    for (int row = 0; row < pane->proxy_model->rowCount(root); ++row)
        names << pane->model->fileName(pane->proxy_model->mapToFileSystem(pane->proxy_model->index(row, 0, root)));
    names.sort();
    return names;
}

// The text must differ from the one in the field. QLineEdit signals no change for an equal text,
// so the timer would not start and the wait would run out.
void TestSearch::search_for(const QString &text, bool recursive)
{
    QSignalSpy applied(pane->search_timer, &QTimer::timeout);
    // Set before the text, since a change of the box alone starts nothing and is read when the
    // text is applied.
    pane->recursive_check->setChecked(recursive);
    pane->search_input->setText(text);
    // Processing events lets the timer fire. When the count is seen as 1, the signal has been
    // handled to its end and the filter or the search is in place. For a recursive search this
    // means started, not finished.
    QTRY_COMPARE(applied.count(), 1);
}

void TestSearch::filter_forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // The nine visible entries of the folder itself. ".hidden_alpha" and the files below "sub" are
    // missing on purpose.
    const QStringList all{"Beta.TXT", "a.gz.part", "alpha.txt", "delta.gz", "gamma.tar.gz",
                          "notes[1].md", "old.tar_gz", "sub", "x.gzip"};
    QTest::newRow("plain text in other case") << "ALPH" << QStringList{"alpha.txt"};
    QTest::newRow("plain text inside a name") << "eta" << QStringList{"Beta.TXT"};
    QTest::newRow("plain text matches folders") << "ub" << QStringList{"sub"};
    // Brackets get a special meaning only in a text with a wildcard; here they are searched for as
    // they stand.
    QTest::newRow("plain brackets are not a pattern") << "[1]" << QStringList{"notes[1].md"};
    QTest::newRow("star matches the whole name") << "*.txt" << QStringList{"Beta.TXT", "alpha.txt"};
    // "delta.gz" ends in z but does not begin with g, and so it is left out.
    QTest::newRow("star in the middle anchors both ends") << "g*z" << QStringList{"gamma.tar.gz"};
    QTest::newRow("question mark is one character") << "?eta.txt" << QStringList{"Beta.TXT"};
    // "Beta.TXT" has two characters before "ta.txt", and a single question mark stands for exactly
    // one.
    QTest::newRow("question mark is not two") << "?ta.txt" << QStringList{};
    QTest::newRow("star alone") << "*" << all;
    // The prefix, the type and the file's extension are compared without regard to case, and the
    // blanks around the type are cut off.
    QTest::newRow("file type in capitals, blanks around") << "FileType:  TXT " << QStringList{"Beta.TXT", "alpha.txt"};
    // Were the dot taken as a pattern for any character, "old.tar_gz" would match too.
    QTest::newRow("file type with a dot matches only a dot") << "filetype:tar.gz" << QStringList{"gamma.tar.gz"};
    // Not "x.gzip" nor "a.gz.part": the type is the whole of the last extension.
    QTest::newRow("file type is the last extension") << "filetype:gz" << QStringList{"delta.gz", "gamma.tar.gz"};
    QTest::newRow("empty file type lets all through") << "filetype:   " << all;
}

void TestSearch::filter_forms()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);

    search_for(text);
    // A plain search keeps the folder's own model in the table.
    QCOMPARE(pane->table->model(), pane->proxy_model);
    QCOMPARE(pane->proxy_model->filterKeyColumn(), 0);
    QCOMPARE(shown_names(), names);
    // The views stay at the folder, and hidden entries stay hidden.
    QCOMPARE(pane->model->filePath(pane->proxy_model->mapToFileSystem(pane->table->rootIndex())), base);
    QVERIFY(pane->search_worker == nullptr);

    // Extensions hidden: the filter still tests the full name.
    pane->proxy_model->setHideExtensions(true);
    // With extensions hidden the table would show "alpha" for "alpha.txt", yet a text such as
    // "*.txt" has to find the same files as before.
    QCOMPARE(shown_names(), names);
}

void TestSearch::unicode_forms_filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    const QStringList cafe_forms{"CAFE\u0301 menu.md", "cafe\u0301.txt", "caf\u00e9.txt"};
    const QStringList creme_forms{"gateau.cre\u0300me", "recette.cr\u00e8me"};
    QTest::newRow("composed text") << "caf\u00e9" << cafe_forms;
    QTest::newRow("decomposed text") << "cafe\u0301" << cafe_forms;
    QTest::newRow("composed capital") << "CAF\u00c9" << cafe_forms;
    QTest::newRow("the bare letter is not the accented one")
        << "cafe" << QStringList{"cafe.txt", "cafez.txt", "cafe\u044f.txt"};
    QTest::newRow("wildcard, composed") << "caf\u00e9.*" << QStringList{"cafe\u0301.txt", "caf\u00e9.txt"};
    // The accent here is the acute one, so the two names ending in "crème", with a grave accent,
    // do not match.
    QTest::newRow("wildcard, decomposed capital") << "*E\u0301*" << cafe_forms;
    QTest::newRow("file type, composed capital") << "filetype:CR\u00c8ME" << creme_forms;
    QTest::newRow("file type, decomposed") << "filetype: cre\u0300me" << creme_forms;
}

void TestSearch::unicode_forms_filter()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);

    go_to_forms();
    search_for(text);
    QCOMPARE(pane->table->model(), pane->proxy_model);
    QCOMPARE(shown_names(), names);
}

void TestSearch::unicode_forms_search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");

    // Paths relative to the folder, each in the form it has on disk: the search may compare in one
    // form but must hand out the real name.
    const QStringList cafe_forms{"CAFE\u0301 menu.md", "cafe\u0301.txt", "caf\u00e9.txt",
                                 "inner/Caf\u00e9 noir.txt", "inner/cafe\u0301 au lait.txt"};
    QTest::newRow("composed text") << "caf\u00e9" << cafe_forms;
    QTest::newRow("decomposed text") << "cafe\u0301" << cafe_forms;
    QTest::newRow("capital, then a blank")
        << "\u00c9 " << QStringList{"CAFE\u0301 menu.md", "inner/Caf\u00e9 noir.txt", "inner/cafe\u0301 au lait.txt"};
    QTest::newRow("the bare letter is not the accented one")
        << "cafe" << QStringList{"cafe.txt", "cafez.txt", "cafe\u044f.txt"};
    QTest::newRow("decomposed grave accent") << "CRE\u0300ME" << QStringList{"gateau.cre\u0300me", "recette.cr\u00e8me"};
}

void TestSearch::unicode_forms_search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    go_to_forms();
    search_for(text, true);
    // search_for() returns as soon as the search has started, so the results are read after the
    // feed reports its end.
    QTRY_VERIFY(pane->search_feed->is_done());
    QCOMPARE(pane->table->model(), pane->search_proxy);
    QStringList paths;
    for (int row = 0; row < pane->search_results_model->rowCount(); ++row) {
        const QString path = pane->search_results_model->index(row, 0).data(Qt::UserRole).toString();
        // Guards the cut in the next step: a path from another folder would lose its first
        // characters and give a misleading name.
        QVERIFY2(path.startsWith(forms + QLatin1Char('/')), qPrintable(path));
        paths << path.mid(forms.size() + 1);
    }
    paths.sort();
    QCOMPARE(paths, found);
}

// Sorted by name, the two forms of one name stand next to each other, where
// comparing code units would put "cafe\u044f" between them.
void TestSearch::unicode_forms_sort_together()
{
    go_to_forms();
    // Makes sure the folder's model is the one being sorted, not that of the results.
    QCOMPARE(pane->table->model(), pane->proxy_model);
    pane->table->sortByColumn(0, Qt::AscendingOrder);
    // Eight files and the folder.
    QTRY_COMPARE(pane->proxy_model->rowCount(pane->table->rootIndex()), 9);
    // The files in the order shown, the folder left out wherever it stands.
    const auto shown_files = [&] {
        // Looked up at each call, and the names are not sorted here, because their order is what
        // the test is about.
        const QModelIndex root = pane->table->rootIndex();
        QStringList names;
        for (int row = 0; row < pane->proxy_model->rowCount(root); ++row) {
            const QModelIndex index = pane->proxy_model->index(row, 0, root);
            const QString name = pane->model->fileName(pane->proxy_model->mapToFileSystem(index));
            if (name != QLatin1String("inner"))
                names << name;
        }
        return names;
    };
    const QStringList expected{"cafe.txt",        "cafez.txt",      "cafe\u044f.txt",
                               "CAFE\u0301 menu.md", "cafe\u0301.txt", "caf\u00e9.txt",
                               "gateau.cre\u0300me", "recette.cr\u00e8me"};
    QCOMPARE(shown_files(), expected);

    pane->table->sortByColumn(0, Qt::DescendingOrder);
    QStringList descending = shown_files();
    std::reverse(descending.begin(), descending.end());
    // The exact reverse shows that the two forms of "café.txt" are ordered between themselves.
    // Were they equal to the sort, they would keep their order in both directions and this would
    // fail.
    QCOMPARE(descending, expected);
}

void TestSearch::invalid_pattern_hides_everything_silently()
{
    // From here on any warning fails the test. QRegularExpression warns when an invalid pattern is
    // used for matching, so the pane must notice the bad pattern before it tries to match with it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // The star makes the text a wildcard pattern, and the bracket that is never closed makes that
    // pattern invalid.
    search_for(QStringLiteral("*["));
    QCOMPARE(shown_names(), QStringList());
    // Nothing of the failed pattern sticks: a plain text still ignores case.
    search_for(QStringLiteral("ALPHA"));
    QCOMPARE(shown_names(), QStringList{QStringLiteral("alpha.txt")});
}

void TestSearch::typing_applies_once_with_final_text()
{
    QSignalSpy applied(pane->search_timer, &QTimer::timeout);
    QTest::keyClicks(pane->search_input, QStringLiteral("alp"));
    // The three keys follow one another without a pause, well within the interval, so nothing may
    // have been applied yet.
    QCOMPARE(applied.count(), 0);
    QVERIFY(pane->search_timer->isActive());
    QCOMPARE(pane->search_timer->interval(), 200);
    // One timeout for three keys: every key starts the wait afresh, and the last text is what gets
    // applied.
    QTRY_COMPARE(applied.count(), 1);
    // The timer must not repeat, or the filter would be applied again every 200 milliseconds.
    QVERIFY(!pane->search_timer->isActive());
    QCOMPARE(shown_names(), QStringList{QStringLiteral("alpha.txt")});

    // Emptied by editing: the folder comes back unfiltered, the history stays.
    const QStringList history = pane->history;
    // Marks the whole text, so that the one Backspace empties the field in a single change.
    QTest::keyClick(pane->search_input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane->search_input, Qt::Key_Backspace);
    QTRY_COMPARE(applied.count(), 2);
    // All nine visible entries are back.
    QCOMPARE(shown_names().size(), 9);
    QCOMPARE(pane->history, history);
}

void TestSearch::recursive_box_alone_restarts_nothing()
{
    search_for(QStringLiteral("alpha"));
    pane->recursive_check->click();
    // Checked at once after the click: a timer started by the box would be running now.
    QVERIFY(!pane->search_timer->isActive());
    QVERIFY(pane->search_worker == nullptr);
    QCOMPARE(pane->table->model(), pane->proxy_model);

    // The next change of the text applies the box.
    search_for(QStringLiteral("alpha_"), true);
    QCOMPARE(pane->table->model(), pane->search_proxy);
    QVERIFY(pane->search_worker != nullptr);
    // The other direction: clearing the box while results are shown must not throw them away.
    pane->recursive_check->click();
    QVERIFY(!pane->search_timer->isActive());
    QCOMPARE(pane->table->model(), pane->search_proxy);
}

void TestSearch::leaving_the_search_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("shown");

    // An empty QString stands for the base folder, where the pane already is, so no new history
    // entry is expected.
    QTest::newRow("emptied field") << "empty" << QString();
    QTest::newRow("click in the tree") << "tree" << "sub/deeper";
    QTest::newRow("double-click a found folder") << "double-click" << "sub";
}

void TestSearch::leaving_the_search()
{
    QFETCH(QString, way);
    QFETCH(QString, shown);
    const QString folder = shown.isEmpty() ? base : path(shown);

    // Sorted by size before the search; the results get sorted by kind.
    pane->table->sortByColumn(1, Qt::DescendingOrder);
    search_for(QStringLiteral("sub"), true);
    QTRY_VERIFY(pane->search_feed->is_done());
    // Names are searched, not paths: the folder "sub" is the one hit, although two files and a
    // folder lie below it.
    QCOMPARE(pane->search_results_model->rowCount(), 1);
    pane->table->sortByColumn(2, Qt::AscendingOrder);
    // Shows that the sort went to the results' proxy. The folder's order by size must survive this
    // and is checked at the end.
    QCOMPARE(pane->search_proxy->sortColumn(), 2);
    // Turns null when the worker is deleted, which is how the test can tell later that it is
    // really gone.
    QPointer<SearchWorker> worker = pane->search_worker;
    const QStringList history = pane->history;

    if (way == QLatin1String("empty")) {
        search_for(QString(), true);
    } else if (way == QLatin1String("tree")) {
        pane->on_tree_clicked(pane->tree_proxy->mapFromFileSystem(pane->model->index(folder)));
    } else {
        QCOMPARE(pane->get_path_from_index(pane->search_proxy->index(0, 0)), folder);
        // Column 3 on purpose: a double-click in any column has to open the item of its row, not
        // only one on the name.
        pane->on_table_double_clicked(pane->search_proxy->index(0, 3));
    }

    // No waiting here: whichever way was taken, the worker must be deleted by the time the call
    // returns.
    QVERIFY(worker.isNull());
    QVERIFY(pane->search_worker == nullptr);
    QCOMPARE(pane->search_input->text(), QString());
    QVERIFY(!pane->search_timer->isActive());
    QCOMPARE(pane->current_path, folder);
    // Emptying the field stays in the same folder and adds nothing, while the other two ways add
    // exactly the folder they went to.
    QCOMPARE(pane->history, shown.isEmpty() ? history : history + QStringList{folder});
    QVERIFY(wait_for_folder_loaded(pane->model, folder));
    // Every view is checked, not just the table in use, because a view left on the results would
    // show them after a change of mode.
    for (QAbstractItemView *view : pane->views()) {
        QCOMPARE(view->model(), pane->proxy_model);
        QCOMPARE(pane->model->filePath(pane->proxy_model->mapToFileSystem(view->rootIndex())), folder);
    }
    QCOMPARE(pane->proxy_model->filterRegularExpression().pattern(), QString());
    // Counted without hidden entries, as the view shows them: nine in the base folder, two in
    // "sub", one in "sub/deeper". A filter left over from the search would show fewer.
    QCOMPARE(pane->proxy_model->rowCount(pane->table->rootIndex()), QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    // The header shows the folder's order again, not the results'.
    QCOMPARE(pane->table->horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(pane->table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The list must be back in the mode that lays out everything in one go, and not in Batched,
    // the other mode it knows.
    QCOMPARE(pane->list_view->layoutMode(), QListView::SinglePass);
}

void TestSearch::filter_after_results_keeps_the_folder()
{
    search_for(QStringLiteral("alpha"), true);
    QTRY_VERIFY(pane->search_feed->is_done());
    // "alpha.txt", "sub/alpha_inner.txt" and ".hidden_alpha": unlike the folder view, the
    // recursive search finds hidden names.
    QCOMPARE(pane->search_results_model->rowCount(), 3);

    // "Rec." cleared and the text edited: a filter of the folder the pane is at.
    search_for(QStringLiteral("alpha."), false);
    for (QAbstractItemView *view : pane->views()) {
        QCOMPARE(view->model(), pane->proxy_model);
        QCOMPARE(pane->model->filePath(pane->proxy_model->mapToFileSystem(view->rootIndex())), base);
    }
    QCOMPARE(shown_names(), QStringList{QStringLiteral("alpha.txt")});
}

// setModel() gives a view a new selection model and leaves the old one alive as its child. Each
// search switches the models twice, so without a deletion the old ones would pile up for as long
// as the window lives.
void TestSearch::searches_leave_no_selection_models_behind()
{
    // One per view, the one it uses; a table's headers share the table's.
    const auto selection_models = [this] {
        qsizetype count = 0;
        for (QAbstractItemView *view : pane->views())
            count += view->findChildren<QItemSelectionModel *>().size();
        return count;
    };
    // Several rounds, so that something left behind once per search would show as a growing count.
    for (int round = 0; round < 3; ++round) {
        // Held as QPointer, which turns null when the object is deleted. Plain pointers would
        // dangle and could not be asked.
        QList<QPointer<QItemSelectionModel>> folder_selections;
        for (QAbstractItemView *view : pane->views())
            folder_selections << view->selectionModel();
        search_for(QStringLiteral("alpha"), true);
        QTRY_VERIFY(pane->search_feed->is_done());
        for (const QPointer<QItemSelectionModel> &old : folder_selections)
            QVERIFY(old.isNull());
        // Three views, one selection model each. The null checks alone would miss an extra model
        // made during the switch.
        QCOMPARE(selection_models(), 3);

        QList<QPointer<QItemSelectionModel>> result_selections;
        for (QAbstractItemView *view : pane->views())
            result_selections << view->selectionModel();
        search_for(QString(), true);
        QCOMPARE(pane->table->model(), pane->proxy_model);
        for (const QPointer<QItemSelectionModel> &old : result_selections)
            QVERIFY(old.isNull());
        QCOMPARE(selection_models(), 3);
    }
    // The views still select in the model they show.
    const QModelIndex alpha = pane->proxy_model->mapFromFileSystem(pane->model->index(path("alpha.txt")));
    pane->table->selectionModel()->select(alpha, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // An index of the folder's proxy can be selected only if the new selection model was made for
    // that same proxy.
    QCOMPARE(pane->table->selectionModel()->selectedRows(), QModelIndexList{alpha});
}

void TestSearch::closing_during_search_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("window closed") << true;
    QTest::newRow("window deleted") << false;
}

// The worker has to be stopped and deleted while it is still walking, whether the window is closed
// first or deleted straight away. In the second case no close event has done any cleaning up
// beforehand.
void TestSearch::closing_during_search()
{
    QFETCH(bool, close);
    window->show();
    // close() is tried on a window that is really on screen, as a user would close it.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A walk of the whole file system lasts long enough to be cut short.
    pane->navigate(QStringLiteral("/"));
    search_for(QStringLiteral("e"), true);
    // The first rows show that the worker is delivering results, so it is interrupted in the
    // middle of its work and not before it has begun.
    QTRY_VERIFY(pane->search_results_model->rowCount() > 0);
    QPointer<SearchWorker> worker = pane->search_worker;
    // If the walk were already over, the test would prove nothing about cutting it short.
    QVERIFY(worker && worker->isRunning());

    if (close) {
        // True means that the running search did not make the window refuse to close.
        QVERIFY(window->close());
        QVERIFY(worker.isNull());
        QSettings settings(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
        // Closing has to save the pane's place too, search or no search: the pane was sent to "/"
        // above.
        QCOMPARE(settings.value(QStringLiteral("PaneLeft/currentPath")).toString(), QStringLiteral("/"));
    }
    delete window;
    // cleanup() deletes the window again, and deleting a null pointer does nothing.
    window = nullptr;
    // Also covers the row without close(), where the destructor alone has to end the worker.
    QVERIFY(worker.isNull());
}

VANTREL_TEST_MAIN(TestSearch)
#include "tst_search.moc"
