// The context menu's Cut, Copy Path, Select Matching… and Open Terminal Here, and
// the keys of Copy Path and Select Matching, in a shown window.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// What type_into_next_input saw of the dialog. The test and the pending timers share it, and the
// strings stay empty until answered is true, so a test waits for that before comparing them.
struct InputSeen
{
    bool answered = false;
    QString title;
    QString label;
    QString initial;
};

// Answers the next input dialog by typing `text` and pressing Return, or with
// Escape when `text` is null.
std::shared_ptr<InputSeen> type_into_next_input(const QString &text)
{
    // Held by shared pointer because the polling goes on after this function has returned.
    auto seen = std::make_shared<InputSeen>();
    // After 10 seconds without a dialog the polling stops and answered stays false, so the
    // caller's check fails instead of hanging.
    const QDeadlineTimer deadline(10000);
    // The function has to hand itself to the next timer, so it is kept behind a pointer that its
    // own lambda can capture.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        auto *field = dialog ? dialog->findChild<QLineEdit *>() : nullptr;
        // The cast gives null both when nothing modal is open and when the modal widget is of
        // another kind, such as a message box; either way the poll looks again later.
        if (field && dialog->isVisible()) {
            // Read before any key is sent, since typing replaces the field's text and Return or
            // Escape closes the dialog.
            seen->title = dialog->windowTitle();
            seen->label = dialog->labelText();
            seen->initial = field->text();
            seen->answered = true;
            // Null and empty differ here: QString() cancels, while an empty but non-null string
            // would clear the field and accept.
            if (text.isNull()) {
                QTest::keyClick(field, Qt::Key_Escape);
                return;
            }
            // With the old text selected, the first key typed replaces it; an initial "*" must not
            // end up joined to "*.PNG".
            field->selectAll();
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            return;
        }
        if (!deadline.hasExpired())
            QTimer::singleShot(10, qApp, *poll);
    };
    // The first look comes from the event loop, not from this call, so the caller can go on and
    // open the dialog. Should that call block in the dialog's own event loop, the timers still
    // fire inside it.
    QTimer::singleShot(0, qApp, *poll);
    return seen;
}

} // namespace

// Drives the left pane of a real window against folders built afresh for every test and data row.
// Qt Test runs init and cleanup around each row, so rows share no files or window. Whatever
// answers a menu or a dialog is set up before the call or key that opens it, because opening may
// not return until it has been answered. Tests that send keys call show_window first.
class TestSelectionCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cut_and_copy_path_from_the_menu_data();
    void cut_and_copy_path_from_the_menu();
    void copy_path_key();
    void select_matching_data();
    void select_matching();
    void select_matching_asks_from_menu_and_key_data();
    void select_matching_asks_from_menu_and_key();
    void terminal_opens_in_the_folder_shown_data();
    void terminal_opens_in_the_folder_shown();
    void terminal_missing_greys_the_item();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    void show_window();
    // A folder on PATH alone, holding the given fake programs, each of which
    // writes its working folder and arguments to `started`.
    void fake_programs(const QStringList &names);

    QString work;
    QString bin;
    // Written only by a fake program, so its presence shows that one was run.
    QString started;
    QByteArray saved_path;
    Vantrel *window = nullptr;
    // Belongs to the window and is valid only from init until cleanup deletes the window; never
    // deleted here.
    ExplorerPane *pane = nullptr;
};

void TestSelectionCommands::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("selection"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("folder")));
    // A folder named like a picture, to show that a pattern such as *.jpg takes folders as well as
    // files.
    QVERIFY(QDir(work).mkpath(QStringLiteral("shots.jpg")));
    for (const char *name : {"a.jpg", "B.JPG", "photo.png", "notes.txt", "jpg.md"})
        QVERIFY(write_file(path(QString::fromLatin1(name)), "x"));
    bin = TestEnvironment::instance().make_work_dir(QStringLiteral("bin"));
    started = bin + QStringLiteral("/started");
    // fake_programs replaces PATH for the whole process; cleanup puts this value back.
    saved_path = qgetenv("PATH");
    window = new Vantrel();
    pane = window->pane_left;
    pane->navigate(work);
    // Waits for the folder's contents, since the tests select items in it straight away.
    QVERIFY(wait_for_folder_loaded(window->model, work));
    // Keeps what an earlier row copied from satisfying this row's comparison.
    QGuiApplication::clipboard()->clear();
}

void TestSelectionCommands::cleanup()
{
    // The window goes before the folders it shows are removed.
    delete window;
    window = nullptr;
    qputenv("PATH", saved_path);
    qunsetenv("TERMINAL");
    QDir(work).removeRecursively();
    QDir(bin).removeRecursively();
}

// Key events go to the active view, so the window must be active and the view focused before a
// test types.
void TestSelectionCommands::show_window()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->active_view()->setFocus();
    QTRY_VERIFY(pane->active_view()->hasFocus());
}

void TestSelectionCommands::fake_programs(const QStringList &names)
{
    for (const QString &name : names) {
        // The script prints its working folder on the first line, then each argument on a line of
        // its own. It names /bin/sh in full, as PATH will hold only the fake programs.
        const QByteArray script = "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '"
            + started.toUtf8() + "'\n";
        QVERIFY(write_file(bin + QLatin1Char('/') + name, script, 0755));
    }
    // PATH becomes this one folder, so a terminal installed on the machine cannot be found. With
    // no names given, nothing at all is found.
    qputenv("PATH", bin.toUtf8());
}

void TestSelectionCommands::cut_and_copy_path_from_the_menu_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("item");
    QTest::newRow("cut, detailed") << "list" << "Cut";
    QTest::newRow("cut, ordered") << "ordered" << "Cut";
    QTest::newRow("copy path, detailed") << "list" << "Copy Path";
    QTest::newRow("copy path, matrix") << "icons" << "Copy Path";
}

void TestSelectionCommands::cut_and_copy_path_from_the_menu()
{
    QFETCH(QString, mode);
    QFETCH(QString, item);
    show_window();
    pane->set_view_mode(mode);
    // Given in an order that is not alphabetical; both comparisons below expect notes.txt before
    // folder.
    QVERIFY(select_in(pane, {path("notes.txt"), path("folder")}));

    const auto seen = answer_next_menu(item);
    pane->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    if (item == QLatin1String("Cut")) {
        QCOMPARE(clipboard_paths(), (QStringList{path("notes.txt"), path("folder")}));
        // The KDE mark that tells a pasting file manager to move the files rather than copy them.
        QCOMPARE(data->data(QStringLiteral("application/x-kde-cutselection")), QByteArray("1"));
    } else {
        // Plain text only: a paste elsewhere must not take it for files to copy.
        QCOMPARE(data->text(), path("notes.txt") + QLatin1Char('\n') + path("folder"));
        QVERIFY(!data->hasUrls());
    }
}

void TestSelectionCommands::copy_path_key()
{
    show_window();
    pane->set_view_mode(QStringLiteral("list"));
    QVERIFY(select_in(pane, {path("a.jpg")}));
    // Ctrl+C alone still copies the item itself.
    QTest::keyClick(pane->active_view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard_paths(), QStringList{path("a.jpg")});
    // Ctrl+Alt+C: Option-Command-C on macOS.
    QTest::keyClick(pane->active_view(), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), path("a.jpg"));
}

void TestSelectionCommands::select_matching_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hide_extensions");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("matched");

    QTest::newRow("wildcard, any case, folders too") << "list" << false << "*.jpg"
                                                     << QStringList{"B.JPG", "a.jpg", "shots.jpg"};
    QTest::newRow("wildcard, extensions hidden") << "icons" << true << "*.jpg"
                                                 << QStringList{"B.JPG", "a.jpg", "shots.jpg"};
    // Without a wildcard the text may stand anywhere in the name, so jpg.md is taken too, which
    // *.jpg leaves out.
    QTest::newRow("plain text is contained") << "ordered" << false << "jpg"
                                             << QStringList{"B.JPG", "a.jpg", "jpg.md", "shots.jpg"};
    // One question mark stands for exactly one character: a.jpg fits, shots.jpg with five before
    // the dot does not.
    QTest::newRow("question mark") << "list" << false << "?.jpg" << QStringList{"B.JPG", "a.jpg"};
    QTest::newRow("file type") << "list" << false << "filetype:png" << QStringList{"photo.png"};
    // No match returns 0 and must also leave notes.txt, selected beforehand, unselected.
    QTest::newRow("nothing matches") << "list" << false << "*.gif" << QStringList();
    QTest::newRow("every item") << "list" << false << "*"
                                << QStringList{"B.JPG", "a.jpg", "folder", "jpg.md", "notes.txt", "photo.png",
                                               "shots.jpg"};
}

void TestSelectionCommands::select_matching()
{
    QFETCH(QString, mode);
    QFETCH(bool, hide_extensions);
    QFETCH(QString, pattern);
    QFETCH(QStringList, matched);
    pane->set_view_mode(mode);
    // Names are matched in full even when the view hides their extensions, so *.jpg must give the
    // same three items.
    pane->proxy_model->setHideExtensions(hide_extensions);
    // What was selected before is replaced, not added to.
    QVERIFY(select_in(pane, {path("notes.txt")}));

    // The return value is the number of items matched, checked apart from the selection itself.
    QCOMPARE(pane->select_matching(pattern), matched.size());
    QStringList expected;
    for (const QString &name : matched)
        expected.append(path(name));
    // Sorting is by character code, so B.JPG comes before a.jpg.
    expected.sort();
    QCOMPARE(selected_in(pane), expected);
}

void TestSelectionCommands::select_matching_asks_from_menu_and_key_data()
{
    QTest::addColumn<bool>("by_key");
    QTest::newRow("menu") << false;
    QTest::newRow("Ctrl+S") << true;
}

void TestSelectionCommands::select_matching_asks_from_menu_and_key()
{
    QFETCH(bool, by_key);
    show_window();
    pane->set_view_mode(QStringLiteral("list"));
    // Set up before the menu's answerer, as choosing the menu item is what opens the dialog. The
    // capitals also show that case is ignored: *.PNG selects photo.png.
    const auto input = type_into_next_input(QStringLiteral("*.PNG"));
    if (by_key) {
        QTest::keyClick(pane->active_view(), Qt::Key_S, Qt::ControlModifier);
    } else {
        const auto seen = answer_next_menu(QStringLiteral("Select Matching…"));
        pane->open_context_menu(QPoint(5, 5));
        QVERIFY(seen->answered);
    }
    QTRY_VERIFY(input->answered);
    QCOMPARE(input->title, QStringLiteral("Select Matching"));
    QCOMPARE(input->label, QStringLiteral("Select the items whose names match (for example *.jpg):"));
    QCOMPARE(input->initial, QStringLiteral("*"));
    // Retried because answered is set before the pattern is typed, so the selection may change a
    // little later.
    QTRY_COMPARE(selected_in(pane), QStringList{path("photo.png")});

    // The next time it offers the pattern used last; Escape changes nothing.
    const auto again = type_into_next_input(QString());
    // The closed dialog had the focus, so the window and view need it back before the next key.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    pane->active_view()->setFocus();
    QTRY_VERIFY(pane->active_view()->hasFocus());
    QTest::keyClick(pane->active_view(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(again->answered);
    QCOMPARE(again->initial, QStringLiteral("*.PNG"));
    QCOMPARE(selected_in(pane), QStringList{path("photo.png")});
}

void TestSelectionCommands::terminal_opens_in_the_folder_shown_data()
{
    QTest::addColumn<QStringList>("programs");
    QTest::addColumn<QString>("terminal_variable");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("x-terminal-emulator first") << QStringList{"x-terminal-emulator", "other-term"} << "other-term"
                                               << QStringList();
    // The variable is split into program and options: other-term is run, and --single-instance
    // arrives as its argument.
    QTest::newRow("TERMINAL with its options") << QStringList{"other-term"} << "other-term --single-instance"
                                               << QStringList{"--single-instance"};
}

void TestSelectionCommands::terminal_opens_in_the_folder_shown()
{
#ifdef Q_OS_MACOS
    QSKIP("macOS opens the Terminal application through open -a Terminal");
#endif
    QFETCH(QStringList, programs);
    QFETCH(QString, terminal_variable);
    QFETCH(QStringList, arguments);
    fake_programs(programs);
    qputenv("TERMINAL", terminal_variable.toUtf8());
    pane->navigate(path("folder"));

    const auto seen = answer_next_menu(QStringLiteral("Open Terminal Here"));
    pane->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);
    // Gives an empty list until the file can be read, which lets the comparison below retry while
    // the script runs in its own process. Skipping empty parts drops the piece after the last
    // newline.
    const auto written = [this] {
        QFile file(started);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    };
    // The first line must be the folder shown, not the one the test runs in; the options follow
    // it.
    QTRY_COMPARE(written(), QStringList{path("folder")} + arguments);
}

void TestSelectionCommands::terminal_missing_greys_the_item()
{
#ifdef Q_OS_MACOS
    QSKIP("macOS always has its Terminal application");
#endif
    // Leaves PATH pointing at an empty folder, so neither x-terminal-emulator nor the name in
    // TERMINAL can be found.
    fake_programs({});
    qputenv("TERMINAL", "no-such-terminal");
    const auto seen = answer_next_menu(QStringLiteral("Open Terminal Here"));
    pane->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);
    // The answerer lists a disabled item with "(off)" after its text, so finding this entry proves
    // that the item is present and greyed.
    const qsizetype at = seen->items.indexOf(QStringLiteral("Open Terminal Here (off)"));
    // indexOf gives -1 for a missing entry, which must not reach at() below; tool_tips is indexed
    // in step with items.
    QVERIFY(at >= 0);
    QCOMPARE(seen->tool_tips.at(at),
             QStringLiteral("No terminal program was found: install one that provides x-terminal-emulator, "
                            "or name one in the TERMINAL environment variable."));
    QVERIFY(!QFile::exists(started));
}

VANTREL_TEST_MAIN(TestSelectionCommands)

#include "tst_selectioncommands.moc"
