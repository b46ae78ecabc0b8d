/*
 * Selects real files, asks the pane to delete them and checks the question, the answer Return
 * gives, what lands in the Trash and how failures are told. The question blocks delete_selection,
 * so each test that expects one arranges the answer first. After a Yes the move may still be
 * running, so results are read once FileOperationRunner is idle. The Trash lies outside the work
 * folder and is shared by all tests, which is why cleanup empties both.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

// Move to Trash: the question, the Trash of the desktop, and failures.
class TestFileActionsTrash : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void question_names_the_items_data();
    void question_names_the_items();
    void return_answers_no();
    void yes_moves_to_the_trash();
    void failed_move_is_reported_and_the_rest_go_on();
    void nothing_selected_asks_nothing();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    // Follows the desktop layout: the items go in "files", and a description of each in "info".
    QString trash() const { return TestEnvironment::instance().home() + QStringLiteral("/.local/share/Trash"); }
    QStringList trashed() const
    {
        // A folder that does not exist gives an empty list, so this also works before anything has
        // been trashed.
        return QDir(trash() + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    void show_work_folder();

    QString work;
    Vantrel *window = nullptr;
    // Belongs to the window and is valid only until cleanup deletes that.
    ExplorerPane *pane = nullptr;
};

void TestFileActionsTrash::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("trash"));
    window = new Vantrel();
    pane = window->pane_left;
}

void TestFileActionsTrash::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
    // Otherwise items from one test would show up in trashed() for the next, and a repeated name
    // could not keep its plain form there.
    QDir(trash()).removeRecursively();
}

void TestFileActionsTrash::show_work_folder()
{
    pane->navigate(work);
    QVERIFY(wait_for_folder_loaded(window->model, work));
}

// A single item is named in the question, several are only counted. Characters that could disguise
// a name are written out as escapes: the line break becomes a backslash and "n".
void TestFileActionsTrash::question_names_the_items_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("question");

    QTest::newRow("one item") << "list" << QStringList{"notes.txt"}
                              << "Are you sure you want to move 'notes.txt' to the Trash?";
    QTest::newRow("markup in the name") << "icons" << QStringList{"<b>x<b>.txt"}
                                        << "Are you sure you want to move '<b>x<b>.txt' to the Trash?";
    // E2 80 AE is U+202E in UTF-8, which reverses the text after it. The literal is split there
    // because "f" and "d" are hex digits and would be read as part of the \xAE escape.
    QTest::newRow("line break and reversing characters")
        << "list" << QStringList{QString::fromUtf8("two\nlines\xE2\x80\xAE" "fdp.exe")}
        << "Are you sure you want to move 'two\\nlines\\u202Efdp.exe' to the Trash?";
    QTest::newRow("three items") << "ordered" << QStringList{"a.txt", "b.txt", "c"}
                                 << "Are you sure you want to move 3 item(s) to the Trash?";
}

void TestFileActionsTrash::question_names_the_items()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, names);
    QFETCH(QString, question);
    QStringList paths;
    for (const QString &name : names) {
        QVERIFY(write_file(path(name), "x"));
        paths.append(path(name));
    }
    pane->set_view_mode(mode);
    show_work_folder();
    QVERIFY(select_in(pane, paths));

    const auto seen = answer_next_dialog(QStringLiteral("No"));
    pane->delete_selection();
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Confirm Delete"));
    QCOMPARE(seen->text, question);
    // Plain text makes the box show "<b>" as typed; as rich text the tags would vanish from the
    // name.
    QCOMPARE(seen->text_format, Qt::PlainText);
    QCOMPARE(seen->default_button, QStringLiteral("No"));
    // Answering No must leave every item in place and the Trash empty.
    for (const QString &p : paths)
        QVERIFY(QFileInfo::exists(p));
    QCOMPARE(trashed(), QStringList());
}

void TestFileActionsTrash::return_answers_no()
{
    QVERIFY(write_file(path("keep.txt"), "k"));
    show_work_folder();
    QVERIFY(select_in(pane, {path("keep.txt")}));

    bool asked = false;
    // The timer fires inside the event loop of the open question. Return is sent to the box and
    // not to a button, so the default button decides, which choosing an answer by its label would
    // not test.
    QTimer::singleShot(0, this, [&asked] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        asked = box->windowTitle() == QStringLiteral("Confirm Delete");
        QTest::keyClick(box, Qt::Key_Return);
    });
    pane->delete_selection();
    // Stays false if no box appeared or it had another title, so the file's survival alone cannot
    // pass the test.
    QVERIFY(asked);
    QVERIFY(QFileInfo::exists(path("keep.txt")));
}

void TestFileActionsTrash::yes_moves_to_the_trash()
{
    QVERIFY(write_file(path("old.txt"), "old"));
    // The inner folder shows that a folder is moved with its content.
    QVERIFY(QDir(work).mkpath(QStringLiteral("old folder/inner")));
    show_work_folder();
    QVERIFY(select_in(pane, {path("old.txt"), path("old folder")}));

    const auto seen = answer_next_dialog(QStringLiteral("Yes"));
    pane->delete_selection();
    QVERIFY(seen->answered);
    QTRY_VERIFY(!FileOperationRunner::any_active());
    QVERIFY(!QFileInfo::exists(path("old.txt")));
    QVERIFY(!QFileInfo::exists(path("old folder")));
    // The desktop's own Trash of this volume, with what it needs to restore the items.
    QCOMPARE(read_file(trash() + QStringLiteral("/files/old.txt")), QByteArray("old"));
    QVERIFY(QFileInfo(trash() + QStringLiteral("/files/old folder/inner")).isDir());
    // The .trashinfo file is in INI form, so "Trash Info/Path" means the key Path in the group
    // [Trash Info]; it holds the place to restore to.
    const QSettings info(trash() + QStringLiteral("/info/old.txt.trashinfo"), QSettings::IniFormat);
    QCOMPARE(info.value(QStringLiteral("Trash Info/Path")).toString(), path("old.txt"));
    // A failure would have been reported in a box.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFileActionsTrash::failed_move_is_reported_and_the_rest_go_on()
{
    // Items on a read-only volume have no Trash they could go to; they stay whole.
    QVERIFY(QDir(work).mkpath(QStringLiteral("volume")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("mounted")));
    // Written through "volume", since the same files seen through "mounted" cannot be changed.
    QVERIFY(write_file(path("volume/first.txt"), "1"));
    QVERIFY(write_file(path("volume/second.txt"), "2"));
    QVERIFY(write_file(path("volume/third\nline.txt"), "3"));
    const TestMount mounted = TestMount::bind(path("volume"), path("mounted"), TestMount::Access::ReadOnly);
    SKIP_UNLESS_MOUNTED(mounted);
    pane->navigate(path("mounted"));
    QVERIFY(wait_for_folder_loaded(window->model, path("mounted")));
    QVERIFY(select_in(pane, {path("mounted/first.txt"), path("mounted/second.txt"), path("mounted/third\nline.txt")}));

    // Every box with an OK button: the failures, all in one, not the question.
    QStringList failures;
    QTimer answerer;
    // Fires whenever the event loop is idle, also inside a dialog's own loop. Each box adds an
    // entry, so one box per failed item would give three entries instead of one.
    connect(&answerer, &QTimer::timeout, this, [&failures] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->button(QMessageBox::Ok))
            return;
        // Title, text and format are joined into one string, so a single comparison below covers
        // all three.
        failures.append(box->windowTitle() + QLatin1Char('|') + box->text()
                        + (box->textFormat() == Qt::PlainText ? QString() : QStringLiteral(" (not plain)")));
        box->button(QMessageBox::Ok)->click();
    });
    answerer.start(0);
    const auto confirm = answer_next_dialog(QStringLiteral("Yes"));
    pane->delete_selection();
    QVERIFY(confirm->answered);
    QTRY_VERIFY(!FileOperationRunner::any_active());
    // The box may open only after the runner has become idle, so this is polled.
    QTRY_COMPARE(failures.size(), 1);
    // The volume's own Trash would be at its top, which cannot be written.
    const QString why = path("mounted/.Trash-%1: ").arg(::geteuid()) + error_text(EROFS);
    // %2, the shared reason, is used three times, while %1, %3 and %4 are the items. Passing all
    // four to one arg() call fills them in a single pass, so a percent sign in a path is not taken
    // for a placeholder. For user id 1000 the reason starts with the path of .Trash-1000 at the
    // top of the mount.
    QCOMPARE(failures, QStringList{QStringLiteral("Delete Failed|Could not move %1 to Trash.\n%2\n\n"
                                                  "Could not move %3 to Trash.\n%2\n\n"
                                                  "Could not move %4 to Trash.\n%2")
                                       .arg(path("mounted/first.txt"), why, path("mounted/second.txt"),
                                            path("mounted/third\\nline.txt"))});
    QCOMPARE(read_file(path("volume/first.txt")), QByteArray("1"));
    QCOMPARE(read_file(path("volume/second.txt")), QByteArray("2"));
    // The items must not end up in the home Trash instead.
    QCOMPARE(trashed(), QStringList());
}

void TestFileActionsTrash::nothing_selected_asks_nothing()
{
    QVERIFY(write_file(path("a.txt"), "a"));
    show_work_folder();
    // Clearing the selection leaves the current index alone, so an item that is merely current
    // must not be taken as selected.
    pane->active_view()->selectionModel()->clearSelection();
    pane->delete_selection();
    // A blocking question would have kept delete_selection from returning, so reaching this line
    // is part of the check.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QFileInfo::exists(path("a.txt")));
}

VANTREL_TEST_MAIN(TestFileActionsTrash)
#include "tst_fileactions_trash.moc"
