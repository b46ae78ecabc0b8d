/*
 * Drives the name editor of a real window's left pane against a scratch folder and checks the
 * outcome both on disk and in the pane's models. init() makes a new folder and window for every
 * data row, and cleanup() removes both again. The two data-driven tests take the same path: write
 * the files, choose a view mode, load the folder, select a.txt, start the rename, wait for the
 * line editor, fill it and press Return. They part there, one expecting a box and an untouched
 * folder, the other a renamed file and no box. Whatever answers a box or a menu has to be set up
 * before the step that opens it.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <cerrno>

// Renaming in place through a pane: a refused name says why in a box and leaves
// every item as it was; where nothing may be renamed, Rename is not offered.
class TestRename : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refused_names_say_why_data();
    void refused_names_say_why();
    void read_only_folder_offers_no_rename();
    void accepted_names_rename_the_item_data();
    void accepted_names_rename_the_item();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Hidden entries are listed too, so a stray dot file left by a rename would make the
    // comparison fail. The order is by name, which the expected lists have to follow.
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void show_folder(const QString &folder);

    // The scratch folder of the running row, an absolute path that path() puts before every
    // relative name.
    QString work;
    Vantrel *window = nullptr;
    // Taken from the window in init(), so it must not be used once cleanup() has deleted the
    // window.
    ExplorerPane *pane = nullptr;
};

void TestRename::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("rename"));
    window = new Vantrel();
    pane = window->pane_left;
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestRename::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

void TestRename::show_folder(const QString &folder)
{
    pane->navigate(folder);
    // Selecting by path needs the rows to be there, so the tests go on after the model has loaded
    // the folder.
    QVERIFY(wait_for_folder_loaded(window->model, folder));
}

void TestRename::refused_names_say_why_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("new_name");
    QTest::addColumn<QString>("text");
    QTest::newRow("taken, detailed") << "list" << "b.txt" << "A file named 'b.txt' already exists.";
    QTest::newRow("taken by a folder, matrix") << "icons" << "folder" << "A file named 'folder' already exists.";
    QTest::newRow("empty, ordered") << "ordered" << "" << "A name cannot be empty.";
    QTest::newRow("slash") << "list" << "x/y.txt" << "A name cannot contain '/'.";
    QTest::newRow("dot dot") << "list" << ".." << "A name cannot be '.' or '..'.";
    // One byte more than the 255 a file name may have on the usual Linux file systems. This name
    // passes the checks for empty, slash and dots, and it is the system call that refuses it.
    const QString long_name(256, QLatin1Char('n'));
    QTest::newRow("too long")
        << "list" << long_name
        << QStringLiteral("Could not rename 'a.txt' to '%1': %2").arg(long_name, error_text(ENAMETOOLONG));
}

void TestRename::refused_names_say_why()
{
    QFETCH(QString, mode);
    QFETCH(QString, new_name);
    QFETCH(QString, text);
    QVERIFY(write_file(path("a.txt"), "a"));
    QVERIFY(write_file(path("b.txt"), "b"));
    QVERIFY(QDir(work).mkdir(QStringLiteral("folder")));
    pane->set_view_mode(mode);
    show_folder(work);
    QVERIFY(select_in(pane, {path("a.txt")}));

    QAbstractItemView *view = pane->active_view();
    pane->trigger_rename();
    QLineEdit *editor = nullptr;
    // The lookup is repeated on every try, since the editor may not exist yet when
    // trigger_rename() returns. The left side of the && keeps a null editor from being asked
    // whether it is visible.
    QTRY_VERIFY((editor = view->findChild<QLineEdit *>()) && editor->isVisible());
    editor->setText(new_name);
    // Armed before Return is pressed, so that it is in place when the key brings up the box.
    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Rename Failed"));
    QCOMPARE(seen->text, text);
    // The text quotes a name the user typed; as plain text, markup in such a name is shown and not
    // interpreted.
    QCOMPARE(seen->text_format, Qt::PlainText);
    // For "x/y.txt" this also shows that no folder x was made on the way.
    QCOMPARE(entries(work), (QStringList{"a.txt", "b.txt", "folder"}));
    QCOMPARE(read_file(path("a.txt")), QByteArray("a"));
    QCOMPARE(read_file(path("b.txt")), QByteArray("b"));
    // The view still shows the old name.
    const QModelIndex index = pane->proxy_model->mapFromFileSystem(window->model->index(path("a.txt")));
    QCOMPARE(index.data(Qt::EditRole).toString(), QStringLiteral("a.txt"));
}

void TestRename::read_only_folder_offers_no_rename()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("volume")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("mounted")));
    // Written through the source folder and before the mount, because nothing can be created
    // through the read-only side.
    QVERIFY(write_file(path("volume/keep.txt"), "k"));
    // The object stays in scope to the end of the test, so it is destroyed before cleanup()
    // removes the work folder.
    const TestMount mounted = TestMount::bind(path("volume"), path("mounted"), TestMount::Access::ReadOnly);
    SKIP_UNLESS_MOUNTED(mounted);
    pane->set_view_mode(QStringLiteral("list"));
    show_folder(path("mounted"));
    QVERIFY(select_in(pane, {path("mounted/keep.txt")}));

    const auto menu = answer_next_menu();
    pane->open_context_menu(QPoint(5, 5));
    // Checked without waiting: the menu must have been opened and answered by the time
    // open_context_menu() returns.
    QVERIFY(menu->answered);
    QVERIFY2(menu->items.contains(QStringLiteral("Rename (off)")), qPrintable(menu->items.join(QLatin1Char('|'))));
    // Copy carries no "(off)", which shows that the menu still offers what a read-only folder
    // allows.
    QVERIFY(menu->items.contains(QStringLiteral("Copy")));

    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    pane->trigger_rename();
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Rename Failed"));
    QCOMPARE(seen->text, QStringLiteral("You don't have permission to rename items in this folder."));
    // Either outcome is accepted, no editor at all or one that is hidden; what counts is that the
    // user gets none to type in.
    const QLineEdit *editor = pane->active_view()->findChild<QLineEdit *>();
    QVERIFY(!editor || !editor->isVisible());
    QCOMPARE(entries(path("mounted")), QStringList{"keep.txt"});
}

void TestRename::accepted_names_rename_the_item_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("new_name");
    QTest::newRow("free name, detailed") << "list" << "c.txt";
    // A.TXT differs from a.txt in case alone and must not be refused as a name already taken.
    QTest::newRow("only the case, matrix") << "icons" << "A.TXT";
    // The character is written as escaped bytes, so it cannot reorder this source line on screen.
    // The file has to carry it unchanged.
    QTest::newRow("with a reversing character, ordered") << "ordered" << QString::fromUtf8("a\xE2\x80\xAE.txt");
}

void TestRename::accepted_names_rename_the_item()
{
    QFETCH(QString, mode);
    QFETCH(QString, new_name);
    QVERIFY(write_file(path("a.txt"), "a"));
    QVERIFY(write_file(path("b.txt"), "b"));
    pane->set_view_mode(mode);
    show_folder(work);
    QVERIFY(select_in(pane, {path("a.txt")}));

    QAbstractItemView *view = pane->active_view();
    pane->trigger_rename();
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = view->findChild<QLineEdit *>()) && editor->isVisible());
    editor->setText(new_name);
    QTest::keyClick(editor, Qt::Key_Return);
    QStringList expected{new_name, QStringLiteral("b.txt")};
    // Brings the new name into the order entries() uses: "c.txt" goes behind "b.txt", while
    // "A.TXT" stays in front.
    expected.sort();
    QTRY_COMPARE(entries(work), expected);
    QCOMPARE(read_file(path(new_name)), QByteArray("a"));
    // The views take the new name in.
    QTRY_VERIFY(pane->proxy_model->mapFromFileSystem(window->model->index(path(new_name))).isValid());
    // It is still the item selected, under its new name only.
    QTRY_COMPARE(selected_in(pane), QStringList{path(new_name)});
    // No answerer was armed in this test, so a box opened by mistake would still be up here.
    QVERIFY(!QApplication::activeModalWidget());
}

VANTREL_TEST_MAIN(TestRename)
#include "tst_rename.moc"
