/*
 * Runs a real main window over a small folder tree to check what a cut writes to the clipboard and
 * what pasting it does on disk. init builds the folders from and to, opens from in the left pane
 * and gives its view the focus. The tests then select, cut and paste through the pane or the
 * keyboard, and read back the disk, the clipboard and the selection. Qt Test runs init and cleanup
 * around every data row, so each row starts from fresh files. Folder loads and pastes may outlast
 * the call that starts them, so the tests poll before they look.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>

// Cut and paste: what a cut puts on the clipboard for other file managers, and
// a paste of a cut, made here or elsewhere, that moves the items.
class TestCutPaste : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cut_marks_the_items_for_other_file_managers();
    void paste_of_a_cut_moves_data();
    void paste_of_a_cut_moves();
    void cut_pasted_into_its_own_folder_changes_nothing();
    void cut_whose_items_are_gone_names_them_data();
    void cut_whose_items_are_gone_names_them();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // The list comes sorted by name, which is QDir's default, so tests can compare it with a fixed
    // list. A folder that does not exist gives an empty list.
    QStringList entries(const QString &relative) const
    {
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    QString work;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

void TestCutPaste::init()
{
    // Settings and clipboard outlive a single test, so both are emptied before a window is built
    // that could read them.
    TestEnvironment::clear_settings();
    QGuiApplication::clipboard()->clear();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("cut"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("from/folder")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("to")));
    QVERIFY(write_file(path("from/a b.txt"), "a"));
    QVERIFY(write_file(path("from/folder/inner.txt"), "inner"));
    // This name is already taken in the target, so pasting from/a b.txt there has to find a free
    // one.
    QVERIFY(write_file(path("to/a b.txt"), "taken"));
    window = new Vantrel();
    pane = window->pane_left;
    pane->navigate(path("from"));
    QVERIFY(wait_for_folder_loaded(window->model, path("from")));
    window->show();
    // Qt matches shortcuts against the active window and the focused widget, so key presses sent
    // before both are settled could be lost.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->active_view()->setFocus();
    QTRY_VERIFY(pane->active_view()->hasFocus());
}

void TestCutPaste::cleanup()
{
    // The window goes before the folder does, so no view is still showing the tree while it is
    // removed.
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestCutPaste::cut_marks_the_items_for_other_file_managers()
{
    QVERIFY(select_in(pane, {path("from/a b.txt"), path("from/folder")}));
    QTest::keyClick(pane->active_view(), Qt::Key_X, Qt::ControlModifier);

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QStringList paths = clipboard_paths();
    // The order of the selection is not under test, so the paths, and the URL lines further down,
    // are sorted before comparing.
    paths.sort();
    QCOMPARE(paths, (QStringList{path("from/a b.txt"), path("from/folder")}));
    QCOMPARE(data->data(QStringLiteral("application/x-kde-cutselection")), QByteArray("1"));
    // "cut", then one encoded URL per line, as the other file managers write it.
    QList<QByteArray> lines = data->data(QStringLiteral("x-special/gnome-copied-files")).split('\n');
    QCOMPARE(lines.takeFirst(), QByteArray("cut"));
    // With the verb taken off, nothing but URLs may be left: a newline at the end would add an
    // empty entry and fail the comparison.
    std::sort(lines.begin(), lines.end());
    QCOMPARE(lines, (QList<QByteArray>{QUrl::fromLocalFile(path("from/a b.txt")).toEncoded(),
                                       QUrl::fromLocalFile(path("from/folder")).toEncoded()}));
    QVERIFY(lines.constFirst().contains("a%20b.txt"));
    // Nothing moves before the paste.
    QCOMPARE(entries("from"), (QStringList{"a b.txt", "folder"}));
}

void TestCutPaste::paste_of_a_cut_moves_data()
{
    QTest::addColumn<QString>("made_by");
    QTest::addColumn<bool>("moves");
    QTest::newRow("cut here") << "here" << true;
    QTest::newRow("cut with the GNOME marker only") << "gnome" << true;
    QTest::newRow("cut with the KDE marker only") << "kde" << true;
    // The marker is present here but its first word is copy, so a paste that merely looked for the
    // marker would wrongly empty the source folder.
    QTest::newRow("copy marked as copy") << "gnome copy" << false;
    QTest::newRow("plain copy") << "plain" << false;
}

void TestCutPaste::paste_of_a_cut_moves()
{
    QFETCH(QString, made_by);
    QFETCH(bool, moves);

    const QStringList sources{path("from/a b.txt"), path("from/folder")};
    if (made_by == QLatin1String("here")) {
        QVERIFY(select_in(pane, sources));
        pane->cut_selection();
    } else {
        QList<QUrl> urls;
        // Grows into the verb and one URL per line with no newline at the end: "cut", then the URL
        // of from/a b.txt, then that of from/folder. The kde and plain rows build it too but do
        // not put it on the clipboard.
        QByteArray listed = made_by == QLatin1String("gnome copy") ? "copy" : "cut";
        for (const QString &source : sources) {
            urls.append(QUrl::fromLocalFile(source));
            listed += '\n' + urls.constLast().toEncoded();
        }
        auto *data = new QMimeData();
        data->setUrls(urls);
        if (made_by.startsWith(QLatin1String("gnome")))
            data->setData(QStringLiteral("x-special/gnome-copied-files"), listed);
        if (made_by == QLatin1String("kde"))
            data->setData(QStringLiteral("application/x-kde-cutselection"), "1");
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }

    pane->navigate(path("to"));
    QVERIFY(wait_for_folder_loaded(window->model, path("to")));
    QTest::keyClick(pane->active_view(), Qt::Key_V, Qt::ControlModifier);
    // The key press may return while files are still being moved; the disk is read once the runner
    // is idle.
    QTRY_VERIFY(!FileOperationRunner::any_active());

    // The taken name gets the paste's free name, only where it is taken.
    QCOMPARE(entries("to"), (QStringList{"a b.txt", "a b_Copy.txt", "folder"}));
    QCOMPARE(read_file(path("to/a b.txt")), QByteArray("taken"));
    QCOMPARE(read_file(path("to/a b_Copy.txt")), QByteArray("a"));
    QCOMPARE(read_file(path("to/folder/inner.txt")), QByteArray("inner"));
    QCOMPARE(entries("from"), moves ? QStringList() : (QStringList{"a b.txt", "folder"}));
    // A moved cut is used up; a copy can be pasted again.
    QCOMPARE(clipboard_paths().isEmpty(), moves);
    // The pasted items end up selected under the names they were given, so a b_Copy.txt is
    // selected and not the a b.txt that was there before.
    QTRY_COMPARE(selected_in(pane), (QStringList{path("to/a b_Copy.txt"), path("to/folder")}));
}

void TestCutPaste::cut_pasted_into_its_own_folder_changes_nothing()
{
    QVERIFY(select_in(pane, {path("from/a b.txt")}));
    pane->cut_selection();
    // The name is taken by the source itself, so a paste that simply looked for a free name would
    // leave an a b_Copy.txt here. The clipboard also keeps the cut, ready for a paste elsewhere.
    pane->paste_selection();
    QTRY_VERIFY(!FileOperationRunner::any_active());
    QCOMPARE(entries("from"), (QStringList{"a b.txt", "folder"}));
    QCOMPARE(clipboard_paths(), QStringList{path("from/a b.txt")});
}

void TestCutPaste::cut_whose_items_are_gone_names_them_data()
{
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("arrived");
    // The folder is gone but a b.txt is still there: it moves, and becomes a b_Copy.txt beside the
    // taken name.
    QTest::newRow("one of two") << QStringList{"from/folder"} << QStringList{"a b.txt", "a b_Copy.txt"};
    // Listed the other way round from the selection below, so the expected message cannot simply
    // repeat this order.
    QTest::newRow("all") << QStringList{"from/folder", "from/a b.txt"} << QStringList{"a b.txt"};
}

// Nothing moved the items that were gone: the box names them, and the clipboard
// keeps them, and only them, as a cut.
void TestCutPaste::cut_whose_items_are_gone_names_them()
{
    QFETCH(QStringList, gone);
    QFETCH(QStringList, arrived);
    QVERIFY(select_in(pane, {path("from/a b.txt"), path("from/folder")}));
    pane->cut_selection();
    QStringList gone_paths;
    for (const QString &relative : gone) {
        gone_paths.append(path(relative));
        QVERIFY(QFileInfo(path(relative)).isDir() ? QDir(path(relative)).removeRecursively()
                                                  : QFile::remove(path(relative)));
    }
    pane->navigate(path("to"));
    QVERIFY(wait_for_folder_loaded(window->model, path("to")));

    // Set up before the paste, because the message box may open, and wait for its answer, inside
    // that call.
    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    pane->paste_selection();
    QTRY_VERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Paste Error"));
    // In the clipboard's order.
    const QStringList in_order = gone.size() == 1 ? gone_paths : QStringList{path("from/a b.txt"), path("from/folder")};
    QCOMPARE(seen->text, QStringLiteral("These items were not found, so they were not moved:\n") + in_order.join('\n'));
    // Plain text shows file names as they are, even one that looks like markup.
    QCOMPARE(seen->text_format, Qt::PlainText);
    QCOMPARE(entries("to"), arrived);
    QCOMPARE(clipboard_paths(), in_order);
    // Without this marker the rewritten clipboard would count as a plain copy for programs that
    // read it.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("application/x-kde-cutselection")),
             QByteArray("1"));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for the test to link.
VANTREL_TEST_MAIN(TestCutPaste)
#include "tst_cutpaste.moc"
