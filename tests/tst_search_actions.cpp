// File commands on recursive-search results: they act on the found item where it
// lies, not on a file of that name in the folder searched.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/openedurls.h"
#include "support/testenvironment.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

// Reads the next modal dialog's title and the texts of its labels, then closes it. Polls from
// zero-delay timers, so call it right before the code that opens the dialog.
void read_next_dialog_labels(std::shared_ptr<QStringList> texts, int polls_left = 100000)
{
    // The dialog runs its own event loop inside the call that opens it, so the caller is blocked
    // by then. A timer still fires in that loop, which is why each poll is a new single-shot timer
    // and not a plain loop.
    QTimer::singleShot(0, [texts, polls_left] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog) {
            // Each poll hands on one less, so a dialog that never comes ends the chain after
            // 100001 polls, with the texts left empty.
            if (polls_left > 0)
                read_next_dialog_labels(texts, polls_left - 1);
            return;
        }
        // The title goes in first, so a caller can tell it from the labels by taking the list's
        // first entry.
        texts->append(dialog->windowTitle());
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            texts->append(label->text());
        // Rejecting ends the dialog's event loop, which lets the blocked caller go on.
        dialog->reject();
    });
}

} // namespace

// Every test, and every data row, starts with a new window whose left pane already shows three
// finished search results. The tests differ only in the command they give and in what they then
// look for on disk, on the clipboard or in the pane.
class TestSearchActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menu_commands_act_where_the_item_lies_data();
    void menu_commands_act_where_the_item_lies();
    void keys_act_where_the_item_lies();

private:
    // Takes a path without a leading slash, as it puts one in itself.
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Makes the result with this path the view's only selected item and its current one.
    bool select_result(const QString &found);

    QString work;
    // Made in init() and deleted in cleanup(). The pane belongs to it, so the pane pointer is of
    // use only between those two calls.
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
    OpenedUrls urls;
};

void TestSearchActions::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("search_actions"));
    // A decoy of the same name in the folder searched: a command that took the name
    // and the current folder would hit it.
    QVERIFY(QDir(work).mkpath(QStringLiteral("deep/er")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("deep/found folder")));
    QVERIFY(write_file(path("deep/er/found.txt"), "deep"));
    QVERIFY(write_file(path("found.txt"), "decoy"));
    // The opened URLs and the clipboard outlive a window. Left as they were, they could let a
    // command that did nothing pass on an earlier row's result.
    urls.opened.clear();
    QGuiApplication::clipboard()->clear();

    window = new Vantrel();
    pane = window->pane_left;
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->navigate(work);
    QVERIFY(wait_for_folder_loaded(window->model, work));
    pane->recursive_check->setChecked(true);
    pane->search_input->setText(QStringLiteral("found"));
    // The filter is applied by hand in the next step, so the timer is stopped to keep it from
    // applying the same text again later.
    pane->search_timer->stop();
    pane->apply_search_filter();
    QTRY_VERIFY_WITH_TIMEOUT(pane->search_feed->is_done(), 20000);
    // The three are found.txt, deep/er/found.txt and the folder "deep/found folder". The folders
    // "deep" and "er" do not match.
    QCOMPARE(pane->search_proxy->rowCount(), 3);
}

void TestSearchActions::cleanup()
{
    // The window goes before the folder, so no model or view is left showing a tree that is being
    // removed.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

bool TestSearchActions::select_result(const QString &found)
{
    QAbstractItemView *view = pane->active_view();
    for (int row = 0; row < pane->search_proxy->rowCount(); ++row) {
        const QModelIndex index = pane->search_proxy->index(row, 0);
        // Two results are named found.txt, so only the full path, held under Qt::UserRole, tells
        // them apart.
        if (index.data(Qt::UserRole).toString() != found)
            continue;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        // The table has several columns and takes the whole row into the selection; the other
        // views select the single index.
        if (view == static_cast<QAbstractItemView *>(pane->table))
            flags |= QItemSelectionModel::Rows;
        view->selectionModel()->setCurrentIndex(index, flags);
        return true;
    }
    return false;
}

void TestSearchActions::menu_commands_act_where_the_item_lies_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("found");
    // Each row pairs a command with a view mode, so that between them the rows go through all
    // three views. Rename comes twice because it edits the name inside the view itself.
    QTest::newRow("copy, detailed") << "list" << "Copy" << "deep/er/found.txt";
    QTest::newRow("move to trash, matrix") << "icons" << "Move to Trash" << "deep/er/found.txt";
    QTest::newRow("properties, ordered") << "ordered" << "Properties" << "deep/er/found.txt";
    QTest::newRow("open, detailed") << "list" << "Open" << "deep/er/found.txt";
    QTest::newRow("open folder, matrix") << "icons" << "Open Folder" << "deep/found folder";
    QTest::newRow("rename, ordered") << "ordered" << "Rename" << "deep/er/found.txt";
    QTest::newRow("rename, detailed") << "list" << "Rename" << "deep/er/found.txt";
}

void TestSearchActions::menu_commands_act_where_the_item_lies()
{
    QFETCH(QString, mode);
    QFETCH(QString, item);
    QFETCH(QString, found);
    // The mode is set before selecting, because select_result() works on whichever view is active.
    pane->set_view_mode(mode);
    QVERIFY(select_result(path(found)));
    std::shared_ptr<DialogSeen> dialog;
    const auto labels = std::make_shared<QStringList>();
    // Dialog helpers are armed before the menu opens, since the command brings up its modal dialog
    // from within open_context_menu(). For the other commands the dialog pointer stays null and is
    // not read.
    if (item == QLatin1String("Move to Trash"))
        dialog = answer_next_dialog(QStringLiteral("Yes"));
    else if (item == QLatin1String("Properties"))
        read_next_dialog_labels(labels);

    const auto seen = answer_next_menu(item);
    pane->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);

    if (item == QLatin1String("Copy")) {
        QCOMPARE(clipboard_paths(), QStringList{path(found)});
    } else if (item == QLatin1String("Move to Trash")) {
        QVERIFY(dialog->answered);
        QCOMPARE(dialog->text, QStringLiteral("Are you sure you want to move 'found.txt' to the Trash?"));
        QTRY_VERIFY(!QFileInfo::exists(path(found)));
        const QString trash = TestEnvironment::instance().home() + QStringLiteral("/.local/share/Trash");
        // The trash keeps the place a file came from in its info record. As the decoy has the same
        // name, that path is what proves which of the two was moved.
        const QSettings info(trash + QStringLiteral("/info/found.txt.trashinfo"), QSettings::IniFormat);
        QCOMPARE(info.value(QStringLiteral("Trash Info/Path")).toString(), path(found));
    } else if (item == QLatin1String("Properties")) {
        // Empty means no dialog was seen; without this check first() would be called on an empty
        // list.
        QVERIFY(!labels->isEmpty());
        QCOMPARE(labels->first(), QStringLiteral("Properties - found.txt"));
        // The folder the item lies in.
        QVERIFY2(labels->contains(path("deep/er")), qPrintable(labels->join(QLatin1Char('|'))));
    } else if (item == QLatin1String("Open")) {
        QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(path(found))});
    } else if (item == QLatin1String("Open Folder")) {
        // A folder opens in the pane itself: the search ends, its text is emptied and nothing is
        // passed on to be opened outside.
        QCOMPARE(pane->current_path, path(found));
        QCOMPARE(pane->search_input->text(), QString());
        QVERIFY(!pane->search_worker);
        QVERIFY(urls.opened.isEmpty());
    } else if (item == QLatin1String("Rename")) {
        QAbstractItemView *view = pane->active_view();
        // The in-place editor is a child of the view's viewport, and finding none means that
        // Rename did not start an edit.
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("found.txt"));
        editor->setText(QStringLiteral("renamed.txt"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The current index may lie in another column, while the name, path and tooltip are read
        // from column 0.
        const QModelIndex current = view->currentIndex().siblingAtColumn(0);
        QTRY_COMPARE(current.data().toString(), QStringLiteral("renamed.txt"));
        // The file itself is renamed, and the row, its path and its tooltip follow.
        QVERIFY(!QFileInfo::exists(path(found)));
        // The contents "deep" show that this is the found file under its new name, not the decoy.
        QCOMPARE(read_file(path("deep/er/renamed.txt")), QByteArray("deep"));
        QCOMPARE(pane->get_path_from_index(current), path("deep/er/renamed.txt"));
        QCOMPARE(current.data(Qt::ToolTipRole).toString(), path("deep/er/renamed.txt"));
        // Counting catches both a row that kept its old name and a second row added for the
        // renamed file; exactly one is right.
        int renamed = 0;
        for (int row = 0; row < pane->search_proxy->rowCount(); ++row)
            renamed += pane->search_proxy->index(row, 0).data().toString() == QLatin1String("renamed.txt");
        QCOMPARE(renamed, 1);
    }
    // The decoy in the folder searched is never touched.
    QCOMPARE(read_file(path("found.txt")), QByteArray("decoy"));
}

void TestSearchActions::keys_act_where_the_item_lies()
{
    pane->set_view_mode(QStringLiteral("list"));
    pane->table->setFocus();
    QTRY_VERIFY(pane->table->hasFocus());
    QVERIFY(select_result(path("deep/er/found.txt")));

    // Copying leaves the file and the selection alone, so the Delete key below acts on the same
    // result without selecting it again.
    QTest::keyClick(pane->table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard_paths(), QStringList{path("deep/er/found.txt")});

    // Armed before the key press, which does not return until the question it raises has been
    // answered.
    const auto question = answer_next_dialog(QStringLiteral("Yes"));
    QTest::keyClick(pane->table, Qt::Key_Delete);
    QVERIFY(question->answered);
    QTRY_VERIFY(!QFileInfo::exists(path("deep/er/found.txt")));
    QCOMPARE(read_file(path("found.txt")), QByteArray("decoy"));
}

VANTREL_TEST_MAIN(TestSearchActions)
#include "tst_search_actions.moc"
