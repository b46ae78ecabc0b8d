/*
 * Checks that file names with invisible, reordering or line-breaking characters are shown with
 * those characters spelled out as escapes. Two tests go through a shown folder, one reading
 * tooltips and one the error box of a failed paste; the other two call the progress dialog and the
 * drop prompt directly. A test that expects a message box sets up its answer before the action
 * that opens it, then inspects the recorded title and text.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialoganswerer.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "views/dropprompt.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationprogressdialog.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <cerrno>

// Names that hold invisible or reordering characters, where the pane shows them
// in a line of its own: tooltips of the views, error boxes, the progress dialog.
class TestVisibleNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tooltips_show_hidden_characters_data();
    void tooltips_show_hidden_characters();
    void paste_failure_names_the_item_visibly();
    void progress_dialog_names_the_item_visibly();
    void drop_prompt_names_the_item_visibly();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    void show_folder(const QString &folder);

    QString work;
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

void TestVisibleNames::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("visible"));
    window = new Vantrel();
    pane = window->pane_left;
}

void TestVisibleNames::cleanup()
{
    // The tooltip belongs to the application and not to the window, so one left open could be
    // mistaken for the next row's.
    QToolTip::hideText();
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Returns once the folder's contents are in the model, so that callers can look up items straight
// away.
void TestVisibleNames::show_folder(const QString &folder)
{
    pane->navigate(folder);
    QVERIFY(wait_for_folder_loaded(window->model, folder));
}

void TestVisibleNames::tooltips_show_hidden_characters_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip"); // empty: none
    // The literal is split because a hex escape takes every hex digit that follows: the "f" and
    // "d" of "fdp" would become part of the last byte.
    const QString reversed = QString::fromUtf8("invoice\xE2\x80\xAE" "fdp.exe");
    QTest::newRow("detailed, reversed") << "list" << reversed << "invoice\\u202Efdp.exe";
    QTest::newRow("matrix, reversed") << "icons" << reversed << "invoice\\u202Efdp.exe";
    QTest::newRow("ordered, reversed") << "ordered" << reversed << "invoice\\u202Efdp.exe";
    QTest::newRow("ordered, zero width and line break")
        << "ordered" << QString::fromUtf8("pay\xE2\x80\x8Bpal\nlogin.html") << "pay\\u200Bpal\\nlogin.html";
    // A name with nothing to reveal gets no tooltip, so the control row expects an empty string.
    QTest::newRow("detailed, plain name") << "list" << QStringLiteral("plain.txt") << QString();
}

void TestVisibleNames::tooltips_show_hidden_characters()
{
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    QVERIFY(write_file(path(name), "x"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    pane->set_view_mode(mode);
    show_folder(work);

    QAbstractItemView *view = pane->active_view();
    // The view works with proxy indexes, so the file system model's index has to be mapped before
    // the view can use it.
    const QModelIndex index = pane->proxy_model->mapFromFileSystem(window->model->index(path(name)));
    QVERIFY(index.isValid());
    // The view still draws the name as the model gives it.
    QCOMPARE(index.data().toString(), name);
    // The item has a rectangle only once the view has laid it out, and the tooltip position is
    // computed from that.
    QTRY_VERIFY(view->visualRect(index).isValid());
    const QPoint at = view->visualRect(index).center();
    // Sending the help event directly avoids waiting for the hover delay and needs no real
    // pointer.
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    if (tooltip.isEmpty()) {
        // Either no tooltip or an empty one will do.
        QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());
        return;
    }
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tooltip);
}

void TestVisibleNames::paste_failure_names_the_item_visibly()
{
    // The item does not fit on the volume.
    const QString name = QString::fromUtf8("big\nfile\xE2\x80\xAE" "nib.exe");
    // 2 << 20 is 2,097,152 bytes, twice what the 1 MiB volume mounted below can hold, so the paste
    // runs out of space.
    QVERIFY(write_file(path(name), QByteArray(2 << 20, 'x')));
    QVERIFY(QDir(work).mkpath(QStringLiteral("small")));
    const TestMount mounted = TestMount::tmpfs(path(QStringLiteral("small")), "1m");
    SKIP_UNLESS_MOUNTED(mounted);
    show_folder(path(QStringLiteral("small")));
    put_on_clipboard({path(name)});

    const auto seen = answer_next_dialog(QStringLiteral("OK"));
    pane->paste_selection();
    // The paste runs on after paste_selection() returns, so the test waits for it to end before
    // reading the dialog.
    QTRY_VERIFY(!FileOperationRunner::any_active());
    QTRY_VERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    QVERIFY2(seen->text.startsWith(QStringLiteral("Failed to paste big\\nfile\\u202Enib.exe:\n")),
             qPrintable(seen->text));
    QVERIFY2(seen->text.contains(error_text(ENOSPC)), qPrintable(seen->text));
    // The message's own lines: the item, then one line per failure.
    QCOMPARE(seen->text.count(QLatin1Char('\n')), 1);
}

void TestVisibleNames::progress_dialog_names_the_item_visibly()
{
    FileOperationProgressDialog dialog(QStringLiteral("Pasting"), nullptr);
    FileOperationProgressDialog::Figures figures;
    // The split before "b" is needed because "b" is a hex digit too.
    figures.item_name = QString::fromUtf8("a\xE2\x81\xA6" "b\rc\xEF\xBB\xBF");
    figures.items_total = 2;
    dialog.show_progress(figures);
    QCOMPARE(dialog.item_text(), QStringLiteral("a\\u2066b\\rc\\uFEFF"));
}

void TestVisibleNames::drop_prompt_names_the_item_visibly()
{
    const QString source = QString::fromUtf8("/from/in\xE2\x80\x8Fside/invoice\xE2\x80\xAE" "fdp.exe");
    // ask_drop_choice() returns the choice made in its dialog, so the answer must be arranged
    // before the call.
    const auto seen = answer_next_dialog(QStringLiteral("No / Cancel"));
    QCOMPARE(ask_drop_choice(window, {source}, QString::fromUtf8("/to/\xE2\x81\xA7" "x")), DropChoice::Cancel);
    QVERIFY(seen->answered);
    QCOMPARE(seen->title, QStringLiteral("File Operation"));
    // The question names only the last part of the path; the folders appear below it, and each of
    // them is escaped as well.
    QCOMPARE(seen->text, QStringLiteral("How would you like to handle <b>'invoice\\u202Efdp.exe'</b>?"));
    QCOMPARE(seen->informative_text,
             QStringLiteral("<p><b>From:</b> <code style='color: #666;'>/from/in\\u200Fside</code></p>"
                            "<p><b>To:</b> <code style='color: #007aff;'>/to/\\u2067x</code></p>"));
}

VANTREL_TEST_MAIN(TestVisibleNames)
#include "tst_visiblenames.moc"
