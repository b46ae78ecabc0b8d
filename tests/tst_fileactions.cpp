/*
 * Drives the left pane of a new window over real files and compares three results: what the disk
 * holds, what the pane has selected and what a dialog said. A test lays out its files, lists a
 * folder, fills the clipboard and pastes, in that order, because the paste goes into the listed
 * folder. A copy can outlast the call that starts it, so disk checks wait until
 * FileOperationRunner is idle, while selection checks that follow a copy are polled. Dialogs block
 * the caller, so their answer is arranged before the action that opens them.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/refusedmetadata.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "views/fileoperationrunner.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

// Paste, New Folder and Rename through a real pane over real files.
class TestFileActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paste_takes_free_names_data();
    void paste_takes_free_names();
    void paste_selects_what_arrived_data();
    void paste_selects_what_arrived();
    void paste_of_vanished_items_does_nothing();
    void paste_of_urls_naming_this_machine();
    void paste_into_read_only_folder();
    void paste_with_a_failing_item();
    void paste_keeping_no_permissions_still_selects();
    void paste_folder_into_itself();
    void new_folder_takes_free_number_and_opens_editor();
    void new_folder_on_read_only_volume();
    void rename_edits_the_name_data();
    void rename_edits_the_name();

private:
    // An empty argument would leave a trailing slash, so show_folder and entries use `work` itself
    // for that case.
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Shows a folder of `work` in the pane and waits until it is listed.
    void show_folder(const QString &relative);
    // Pastes and waits until the copy has ended.
    void paste();
    QStringList entries(const QString &relative) const;

    QString work;
    Vantrel *window = nullptr;
    // Borrowed from the window, which deletes it; usable from init until cleanup, and set anew for
    // each run.
    ExplorerPane *pane = nullptr;
};

// Qt Test calls init and cleanup around every test function and, for data-driven ones, around
// every row, so each row gets its own window and files.
void TestFileActions::init()
{
    // Comes before the window is built, so that it cannot start from settings an earlier row left
    // behind.
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("actions"));
    window = new Vantrel();
    pane = window->pane_left;
}

void TestFileActions::cleanup()
{
    // The window goes before the folder, so its model is no longer showing files while they are
    // being removed.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestFileActions::show_folder(const QString &relative)
{
    const QString folder = relative.isEmpty() ? work : path(relative);
    pane->navigate(folder);
    // Selecting items needs their rows in the model, so callers may do that only after this wait.
    // A failed check here leaves just this helper; the test records the failure and the caller
    // runs on.
    QVERIFY(wait_for_folder_loaded(window->model, folder));
}

void TestFileActions::paste()
{
    pane->paste_selection();
    // The wait runs the event loop, so a dialog raised during the copy can be shown and answered
    // here. If the paste started nothing, it ends at once.
    QTRY_VERIFY(!FileOperationRunner::any_active());
}

QStringList TestFileActions::entries(const QString &relative) const
{
    // Hidden entries are included so that names such as .profile count, and the list is sorted by
    // name, so expected lists must be in that order too.
    return QDir(relative.isEmpty() ? work : path(relative))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TestFileActions::paste_takes_free_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    // Names in the order the pastes must produce them, one for each paste.
    QTest::addColumn<QStringList>("copies");

    QTest::newRow("extension") << "report.pdf" << false
                               << QStringList{"report_Copy.pdf", "report_Copy1.pdf", "report_Copy2.pdf"};
    QTest::newRow("several dots") << "archive.tar.gz" << false
                                  << QStringList{"archive.tar_Copy.gz", "archive.tar_Copy1.gz", "archive.tar_Copy2.gz"};
    QTest::newRow("leading dot only") << ".profile" << false
                                      << QStringList{".profile_Copy", ".profile_Copy1", ".profile_Copy2"};
    QTest::newRow("leading dot and extension") << ".hidden.txt" << false
                                               << QStringList{".hidden_Copy.txt", ".hidden_Copy1.txt", ".hidden_Copy2.txt"};
    QTest::newRow("no extension") << "README" << false
                                  << QStringList{"README_Copy", "README_Copy1", "README_Copy2"};
    // The last dot counts even with nothing after it, so the suffix lands between "a" and the dot.
    QTest::newRow("ends in a dot") << "a." << false << QStringList{"a_Copy.", "a_Copy1.", "a_Copy2."};
    // Folders follow the same rule as files: "2020" is treated as an extension and stays at the
    // end.
    QTest::newRow("folder with a dot") << "Photos.2020" << true
                                       << QStringList{"Photos_Copy.2020", "Photos_Copy1.2020", "Photos_Copy2.2020"};
}

void TestFileActions::paste_takes_free_names()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QStringList, copies);

    const QString source = path(name);
    if (folder) {
        // A nested file lets the test tell a full copy from a folder that was merely created.
        QVERIFY(QDir().mkpath(source + QStringLiteral("/inner")));
        QVERIFY(write_file(source + QStringLiteral("/inner/f.txt"), "inside"));
    } else {
        QVERIFY(write_file(source, "content"));
    }
    show_folder(QString());
    // Pasted into the folder it comes from, three times.
    put_on_clipboard({source});
    // Grows by one name per round. The clipboard is filled only once, so each paste must also
    // leave it usable for the next.
    QStringList expected{name};
    for (const QString &copy : copies) {
        paste();
        expected.append(copy);
        expected.sort();
        // Comparing the whole listing also catches leftovers, such as a temporary file or a second
        // copy, which a check for the new name alone would miss.
        QCOMPARE(entries(QString()), expected);
        if (folder)
            QCOMPARE(read_file(path(copy + QStringLiteral("/inner/f.txt"))), QByteArray("inside"));
        else
            QCOMPARE(read_file(path(copy)), QByteArray("content"));
    }
}

void TestFileActions::paste_selects_what_arrived_data()
{
    // Passed to set_view_mode as it stands; the row titles are only labels for the test output.
    QTest::addColumn<QString>("mode");
    QTest::newRow("detailed") << "list";
    QTest::newRow("matrix") << "icons";
    QTest::newRow("ordered") << "ordered";
}

void TestFileActions::paste_selects_what_arrived()
{
    QFETCH(QString, mode);
    QVERIFY(QDir(work).mkpath(QStringLiteral("from/folder")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("to")));
    QVERIFY(write_file(path("from/one.txt"), "1"));
    QVERIFY(write_file(path("to/stay.txt"), "s"));
    pane->set_view_mode(mode);
    show_folder(QStringLiteral("to"));
    // Something is selected beforehand, so the check below shows that the pasted items replace the
    // old selection and are not added to it.
    QVERIFY(select_in(pane, {path("to/stay.txt")}));

    // The folder's path ends in a slash, so its last component is empty if split naively; it must
    // still arrive as to/folder.
    put_on_clipboard({path("from/one.txt"), path("from/folder/")});
    paste();
    QTRY_COMPARE(selected_in(pane), (QStringList{path("to/folder"), path("to/one.txt")}));
    QCOMPARE(entries(QStringLiteral("to")), (QStringList{"folder", "one.txt", "stay.txt"}));
}

void TestFileActions::paste_of_vanished_items_does_nothing()
{
    QVERIFY(write_file(path("kept.txt"), "k"));
    show_folder(QString());
    QVERIFY(select_in(pane, {path("kept.txt")}));
    put_on_clipboard({path("gone.txt"), path("gone folder")});

    // Called directly, since paste() would wait for a running operation to end and so hide that
    // one had been started.
    pane->paste_selection();
    QVERIFY(!FileOperationRunner::any_active());
    QCOMPARE(entries(QString()), QStringList{"kept.txt"});
    QVERIFY(!QApplication::activeModalWidget());
    // With nothing pasted, the earlier selection has to survive.
    QCOMPARE(selected_in(pane), QStringList{path("kept.txt")});
}

// Other programs write file://localhost/… as often as file:///…; a host that
// names another machine is no local file.
void TestFileActions::paste_of_urls_naming_this_machine()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("to")));
    QVERIFY(write_file(path("one.txt"), "1"));
    QVERIFY(write_file(path("two.txt"), "2"));
    QVERIFY(write_file(path("three.txt"), "3"));
    show_folder(QStringLiteral("to"));
    // The clipboard takes ownership in setMimeData, so this is not deleted here.
    auto *data = new QMimeData();
    data->setUrls({QUrl(QStringLiteral("file://localhost") + path("one.txt")),
                   QUrl(QStringLiteral("file://127.0.0.1") + path("two.txt")),
                   QUrl(QStringLiteral("file://fileserver.example.org") + path("three.txt"))});
    QGuiApplication::clipboard()->setMimeData(data);

    paste();
    // three.txt does exist at that local path, so its absence shows that the URL was refused for
    // its host and not for a missing file.
    QCOMPARE(entries(QStringLiteral("to")), (QStringList{"one.txt", "two.txt"}));
    QCOMPARE(read_file(path("to/one.txt")), QByteArray("1"));
    // The host must not become the first folder of the path.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/localhost") + path("one.txt")));
}

void TestFileActions::paste_into_read_only_folder()
{
    QVERIFY(write_file(path("a.txt"), "a"));
    // The mount point has to exist before the volume is mounted over it.
    QVERIFY(QDir(work).mkpath(QStringLiteral("readonly")));
    const TestMount mounted = TestMount::tmpfs(path("readonly"), "1m", TestMount::Access::ReadOnly);
    SKIP_UNLESS_MOUNTED(mounted);
    show_folder(QStringLiteral("readonly"));
    put_on_clipboard({path("a.txt")});

    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    // The refusal comes within this call: the box has been answered when it returns, and no
    // operation was ever left running to wait for.
    pane->paste_selection();
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Paste Error"));
    QCOMPARE(seen->text, QStringLiteral("Permission denied for this folder."));
    QVERIFY(!FileOperationRunner::any_active());
    QCOMPARE(entries(QStringLiteral("readonly")), QStringList());
}

void TestFileActions::paste_with_a_failing_item()
{
    // The second item does not fit on the volume.
    QVERIFY(write_file(path("a.txt"), "a"));
    // 2 << 20 is 2097152 bytes, twice what the 1 MiB volume holds. The small files before and
    // after it do fit, so the test can tell skipping one item from giving up on the rest.
    QVERIFY(write_file(path("big.bin"), QByteArray(2 << 20, 'x')));
    QVERIFY(write_file(path("c.txt"), "c"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("small")));
    const TestMount mounted = TestMount::tmpfs(path("small"), "1m");
    SKIP_UNLESS_MOUNTED(mounted);
    show_folder(QStringLiteral("small"));
    put_on_clipboard({path("a.txt"), path("big.bin"), path("c.txt")});

    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    paste();
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    // Only the start and the system's error text are fixed; on a mismatch the whole message is
    // printed.
    QVERIFY2(seen->text.startsWith(QStringLiteral("Failed to paste big.bin:\n")), qPrintable(seen->text));
    QVERIFY2(seen->text.contains(error_text(ENOSPC)), qPrintable(seen->text));
    QCOMPARE(seen->text_format, Qt::PlainText);
    // big.bin is missing altogether, so no partly written copy may stay behind.
    QCOMPARE(entries(QStringLiteral("small")), (QStringList{"a.txt", "c.txt"}));
    QTRY_COMPARE(selected_in(pane), (QStringList{path("small/a.txt"), path("small/c.txt")}));
}

void TestFileActions::paste_keeping_no_permissions_still_selects()
{
    // The content is whole, so the item counts as pasted; its box tells what was lost.
    QVERIFY(write_file(path("script.sh"), "#!/bin/sh\n", 0755));
    QVERIFY(QDir(work).mkpath(QStringLiteral("to")));
    show_folder(QStringLiteral("to"));
    put_on_clipboard({path("script.sh")});
    {
        // Lives only in this block, around the paste, so it is gone before the result is read
        // back.
        const RefusedMetadata refused(true, false);
        const auto seen = answer_next_dialog(QStringLiteral("OK"));
        paste();
        QVERIFY(seen->answered);
        QVERIFY2(seen->text.startsWith(QStringLiteral("Failed to paste script.sh:\n")), qPrintable(seen->text));
        QVERIFY2(seen->text.contains(QStringLiteral("permissions")), qPrintable(seen->text));
    }
    QCOMPARE(read_file(path("to/script.sh")), QByteArray("#!/bin/sh\n"));
    QTRY_COMPARE(selected_in(pane), QStringList{path("to/script.sh")});
}

// Pasting F while F is listed makes the source the parent of its own target. A copy that read
// folders as it went could find F/F and descend into it without end, so F/F/F must not appear.
void TestFileActions::paste_folder_into_itself()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("F/sub")));
    QVERIFY(write_file(path("F/one.txt"), "1"));
    QVERIFY(write_file(path("F/sub/two.txt"), "2"));
    show_folder(QStringLiteral("F"));
    put_on_clipboard({path("F")});

    paste();
    // The tree as it was when the copy began, once.
    QCOMPARE(list_tree(path("F")), (QStringList{"F", "F/one.txt", "F/sub", "F/sub/two.txt", "one.txt", "sub",
                                                "sub/two.txt"}));
    QTRY_COMPARE(selected_in(pane), QStringList{path("F/F")});
}

void TestFileActions::new_folder_takes_free_number_and_opens_editor()
{
    // With the plain name and number 2 taken, the gap at 1 must be filled; counting on from the
    // highest would give 3.
    QVERIFY(QDir(work).mkpath(QStringLiteral("New Folder")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("New Folder 2")));
    // A widget counts as visible only when its window is shown, and the editor's visibility is
    // tested below.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    show_folder(QString());

    pane->create_new_folder();
    QVERIFY(QFileInfo(path("New Folder 1")).isDir());
    QAbstractItemView *view = pane->active_view();
    QLineEdit *editor = nullptr;
    // The lookup is repeated on every try because the editor may not exist yet; `editor` keeps the
    // last result for the lines below.
    QTRY_VERIFY((editor = view->findChild<QLineEdit *>()) && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("New Folder 1"));
    // The new folder is the one selected item and the current one.
    QCOMPARE(selected_in(pane), QStringList{path("New Folder 1")});
    QCOMPARE(pane->get_path_from_index(view->currentIndex()), path("New Folder 1"));

    editor->setText(QStringLiteral("Projects"));
    // Return commits the edit, and the rename may reach the disk later, hence the polling.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(QFileInfo(path("Projects")).isDir());
    QVERIFY(!QFileInfo::exists(path("New Folder 1")));
}

// Here the box quotes the system's error, unlike a paste into such a folder, which shows a fixed
// sentence.
void TestFileActions::new_folder_on_read_only_volume()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("readonly")));
    const TestMount mounted = TestMount::tmpfs(path("readonly"), "1m", TestMount::Access::ReadOnly);
    SKIP_UNLESS_MOUNTED(mounted);
    show_folder(QStringLiteral("readonly"));

    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    pane->create_new_folder();
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    QVERIFY2(seen->text.startsWith(QStringLiteral("Could not create folder:\n")), qPrintable(seen->text));
    QVERIFY2(seen->text.contains(error_text(EROFS)), qPrintable(seen->text));
    QCOMPARE(entries(QStringLiteral("readonly")), QStringList());
}

void TestFileActions::rename_edits_the_name_data()
{
    QTest::addColumn<QString>("mode");
    // Renaming must edit the name whichever cell of the row is current, so one row starts from the
    // size cell in column 1.
    QTest::addColumn<int>("current_column");
    QTest::newRow("detailed, name cell") << "list" << 0;
    QTest::newRow("detailed, size cell") << "list" << 1;
    QTest::newRow("matrix") << "icons" << 0;
    QTest::newRow("ordered") << "ordered" << 0;
}

void TestFileActions::rename_edits_the_name()
{
    QFETCH(QString, mode);
    QFETCH(int, current_column);
    QVERIFY(write_file(path("draft.txt"), "d"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    pane->set_view_mode(mode);
    show_folder(QString());
    QVERIFY(select_in(pane, {path("draft.txt")}));
    QAbstractItemView *view = pane->active_view();
    // Moves along the same row only; for column 0 the name cell is current.
    view->setCurrentIndex(view->currentIndex().siblingAtColumn(current_column));

    pane->trigger_rename();
    // Looked up once, without polling, so trigger_rename has to create the editor before it
    // returns; only its showing may lag.
    auto *editor = view->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->isVisible());
    // Also holds when the size cell was current: the editor must offer the name, not the size.
    QCOMPARE(editor->text(), QStringLiteral("draft.txt"));
    editor->setText(QStringLiteral("final.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    // One entry in the whole folder proves both that the new name is there and that the old one is
    // gone.
    QTRY_COMPARE(entries(QString()), QStringList{"final.txt"});
}

VANTREL_TEST_MAIN(TestFileActions)
#include "tst_fileactions.moc"
