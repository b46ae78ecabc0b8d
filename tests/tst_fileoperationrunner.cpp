/*
 * Runs copy and move operations on real files and checks the targets they report, the names
 * chosen, the progress dialog, the error box and cancelling. operation() builds a request from
 * names in the work folder; run() starts one and waits for its finished() signal, which carries
 * the list of targets. Tests that need to look in midway call start() themselves and use a
 * HeldCopy to stop at a large file. The set of active operations is shared by the whole process,
 * so cleanup() ends them all before the next test begins.
 */
#include "support/filetree.h"
#include "support/heldcopy.h"
#include "support/testenvironment.h"
#include "views/fileoperationprogressdialog.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Both types travel through QVariant in the test data, so Qt has to know them for addColumn() and
// QFETCH.
Q_DECLARE_METATYPE(FileOperation::Kind)
Q_DECLARE_METATYPE(FreeNameRule)

class TestFileOperationRunner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void items_in_order_under_free_names_data();
    void items_in_order_under_free_names();
    void failed_item_has_its_box_before_the_next_starts();
    void quick_operation_shows_no_dialog();
    void long_operation_shows_progress_and_cancels();
    void progress_shows_the_totals_once_counted();
    void progress_texts_count_data();
    void progress_texts_count();
    void second_operation_waits_for_the_first();
    void cancel_all_and_wait_ends_without_a_word();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    FileOperation operation(const QStringList &relative_sources, const QString &destination) const;
    // Starts the operation and waits for its end; the targets it reported.
    QStringList run(FileOperation op);

    QString work;
    // The parent passed to start(). The progress dialogs are created below it, which is how the
    // tests find them.
    std::unique_ptr<QWidget> parent;
};

void TestFileOperationRunner::init()
{
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("runner"));
    parent = std::make_unique<QWidget>();
    parent->show();
}

void TestFileOperationRunner::cleanup()
{
    // Comes first so that no operation is still using the parent widget or writing into the work
    // folder when these go. It also ends what a test left running after a failed check.
    FileOperationRunner::cancel_all_and_wait();
    parent.reset();
    QDir(work).removeRecursively();
}

FileOperation TestFileOperationRunner::operation(const QStringList &relative_sources, const QString &destination) const
{
    FileOperation op;
    for (const QString &source : relative_sources)
        op.sources.append(path(source));
    op.destination = path(destination);
    op.progress_title = QStringLiteral("Copying");
    // Captures nothing, so it stays valid after this function has returned and the operation has
    // been moved into the runner.
    op.error_text = [](const QString &source, const FsResult &result) {
        return QStringLiteral("Could not copy %1:\n%2").arg(source, result.message());
    };
    return op;
}

// Takes the operation by value and hands it on to the runner. The spy can be attached after
// start() because the signal comes later, from the event loop. If none arrives within 10,000 ms,
// the list returned holds a text that matches no real path, so the caller's comparison fails and
// shows why.
QStringList TestFileOperationRunner::run(FileOperation op)
{
    FileOperationRunner *runner = FileOperationRunner::start(std::move(op), parent.get());
    QSignalSpy finished(runner, &FileOperationRunner::finished);
    if (!finished.wait(10000))
        return {QStringLiteral("<not finished>")};
    // The first argument of the first signal: the full paths of the targets made, in order.
    return finished.constFirst().constFirst().toStringList();
}

void TestFileOperationRunner::items_in_order_under_free_names_data()
{
    QTest::addColumn<FileOperation::Kind>("kind");
    QTest::addColumn<FreeNameRule>("rule");
    QTest::addColumn<QStringList>("targets");

    // a/report.pdf holds "A", b/report.pdf "B"; the destination holds report.pdf.
    // gone.txt, second in every list, does not exist and is passed over.
    QTest::newRow("copy, drop names") << FileOperation::Kind::Copy << FreeNameRule::Drop
                                      << QStringList{"dest/report_1.pdf", "dest/report_2.pdf", "dest/Photos"};
    // A move picks the same names as a copy; only what is left at the source differs.
    QTest::newRow("move, drop names") << FileOperation::Kind::Move << FreeNameRule::Drop
                                      << QStringList{"dest/report_1.pdf", "dest/report_2.pdf", "dest/Photos"};
    // The first report takes the bare _Copy; the second finds that name taken and gets _Copy1.
    // Photos keeps its name under either rule, as the destination has no such entry.
    QTest::newRow("copy, paste names") << FileOperation::Kind::Copy << FreeNameRule::Paste
                                       << QStringList{"dest/report_Copy.pdf", "dest/report_Copy1.pdf",
                                                      "dest/Photos"};
}

void TestFileOperationRunner::items_in_order_under_free_names()
{
    QFETCH(FileOperation::Kind, kind);
    QFETCH(FreeNameRule, rule);
    QFETCH(QStringList, targets);

    for (const char *folder : {"a", "b", "dest", "a/Photos"})
        QVERIFY(QDir(work).mkpath(QLatin1String(folder)));
    QVERIFY(write_file(path("a/report.pdf"), "A"));
    QVERIFY(write_file(path("b/report.pdf"), "B"));
    QVERIFY(write_file(path("a/Photos/one.jpg"), "1"));
    QVERIFY(write_file(path("dest/report.pdf"), "old"));

    // Four sources but three expected targets: gone.txt leaves no entry in the list, so the later
    // targets move up by one.
    FileOperation op = operation({"a/report.pdf", "gone.txt", "b/report.pdf", "a/Photos"}, "dest");
    op.kind = kind;
    op.names = rule;
    // Without this the missing source would bring up an error box, as in the next test, and the
    // operation would wait for an answer.
    op.skip_missing = true;
    QStringList expected;
    for (const QString &target : targets)
        expected.append(path(target));

    QCOMPARE(run(std::move(op)), expected);
    // Each item went under the name that was free when its turn came.
    QCOMPARE(read_file(expected.at(0)), QByteArray("A"));
    QCOMPARE(read_file(expected.at(1)), QByteArray("B"));
    QCOMPARE(read_file(expected.at(2) + QStringLiteral("/one.jpg")), QByteArray("1"));
    // The file that was there first is neither replaced nor renamed.
    QCOMPARE(read_file(path("dest/report.pdf")), QByteArray("old"));
    // After a move the sources are gone, the folder included; after a copy they remain.
    const bool moved = kind == FileOperation::Kind::Move;
    QCOMPARE(QFileInfo::exists(path("a/report.pdf")), !moved);
    QCOMPARE(QFileInfo::exists(path("a/Photos")), !moved);
    QVERIFY(!QApplication::activeModalWidget());
}

// Puts a missing source between two good ones. A timer answers the error box from within the box's
// own event loop and records which files existed at that moment.
void TestFileOperationRunner::failed_item_has_its_box_before_the_next_starts()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    QVERIFY(write_file(path("a.txt"), "a"));
    QVERIFY(write_file(path("c.txt"), "c"));
    // The name contains markup to show that the box prints it as it stands. The slash in "</b>"
    // also makes it a path through a folder, which doesn't exist either.
    FileOperation op = operation({"a.txt", "missing <b>b</b>.txt", "c.txt"}, "dest");
    op.skip_missing = false;

    // The starting values are the opposite of what is expected, so the checks fail if no box ever
    // comes.
    struct Seen
    {
        int boxes = 0;
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        bool first_there = false;
        bool third_there = true;
    };
    // Shared with the timer's handler, because the timer belongs to the parent widget and lives on
    // until cleanup(), after this function has returned.
    auto seen = std::make_shared<Seen>();
    // Answers every box that comes, noting what had been copied when it showed.
    auto *answerer = new QTimer(parent.get());
    connect(answerer, &QTimer::timeout, this, [this, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer can fire before the box is on screen, or while no box is open; such rounds are
        // skipped.
        if (!box || !box->isVisible())
            return;
        ++seen->boxes;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->format = box->textFormat();
        seen->first_there = QFileInfo::exists(path("dest/a.txt"));
        seen->third_there = QFileInfo::exists(path("dest/c.txt"));
        // The operation goes on to c.txt only after this click.
        box->button(QMessageBox::Ok)->click();
    });
    // An interval of 0 fires on each pass of the event loop, so the box is answered as soon as it
    // shows.
    answerer->start(0);

    // The failed item has no entry in the list, and the one after it is still copied.
    QCOMPARE(run(std::move(op)), (QStringList{path("dest/a.txt"), path("dest/c.txt")}));
    QCOMPARE(seen->boxes, 1);
    QCOMPARE(seen->title, QStringLiteral("Error"));
    // Only the start is compared, as the rest of the text is the message for the failure itself.
    QVERIFY2(seen->text.startsWith(QStringLiteral("Could not copy ") + path("missing <b>b</b>.txt")
                                   + QStringLiteral(":\n")),
             qPrintable(seen->text));
    QCOMPARE(seen->format, Qt::PlainText);
    QVERIFY(seen->first_there);
    QVERIFY(!seen->third_there);
}

void TestFileOperationRunner::quick_operation_shows_no_dialog()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    QVERIFY(write_file(path("a.txt"), "a"));
    FileOperationRunner *runner = FileOperationRunner::start(operation({"a.txt"}, "dest"), parent.get());
    // Starts as true, so the last check can pass only if the handler ran and found no dialog.
    bool dialog_seen = true;
    // Looks at the very moment of the signal, before a dialog could be taken away again.
    connect(runner, &FileOperationRunner::finished, this, [&] {
        dialog_seen = !parent->findChildren<FileOperationProgressDialog *>().isEmpty();
    });
    QSignalSpy finished(runner, &FileOperationRunner::finished);
    QVERIFY(finished.wait());
    QVERIFY(!dialog_seen);
}

// Cancels in the third of four items, with two done and one not begun. The third file's name looks
// like an HTML tag, so a label that read it as rich text would be caught.
void TestFileOperationRunner::long_operation_shows_progress_and_cancels()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    for (const char *name : {"one.txt", "two.txt", "three.txt"})
        QVERIFY(write_file(path(QLatin1String(name)), name));
    // 24 << 20 is 25,165,824 bytes.
    QVERIFY(write_incompressible_file(path("<img src=x>.bin"), 24 << 20));
    HeldCopy held(QStringLiteral("<img src=x>.bin"));

    FileOperationRunner *runner = FileOperationRunner::start(
        operation({"one.txt", "two.txt", "<img src=x>.bin", "three.txt"}, "dest"), parent.get());
    QSignalSpy finished(runner, &FileOperationRunner::finished);

    FileOperationProgressDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = parent->findChild<FileOperationProgressDialog *>()) && dialog->isVisible());
    // No retry is needed: the small files take next to no time, so the hold is reached well before
    // the dialog shows.
    QVERIFY(held.reached());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Copying"));
    // A modal dialog would make the window system drop a close of the window.
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    QTRY_COMPARE(dialog->item_text(), QStringLiteral("<img src=x>.bin"));
    // one.txt and two.txt are counted; the file being written is not counted until it is whole.
    QTRY_VERIFY2(dialog->counts_text().startsWith(QStringLiteral("2 of 4 files \u2014 ")), qPrintable(dialog->counts_text()));
    // Being written, under a hidden name until it is whole.
    QVERIFY(QFileInfo::exists(path("dest/.<img src=x>.bin.vantrel-part")));
    QVERIFY(!QFileInfo::exists(path("dest/<img src=x>.bin")));

    const auto buttons = dialog->findChildren<QPushButton *>();
    // Cancel is the only button, so taking the first one below is unambiguous.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.constFirst()->text(), QStringLiteral("Cancel"));
    buttons.constFirst()->click();

    QVERIFY(finished.wait());
    // A cancelled operation still signals its end and reports the items it had completed.
    QCOMPARE(finished.constFirst().constFirst().toStringList(),
             (QStringList{path("dest/one.txt"), path("dest/two.txt")}));
    QCOMPARE(read_file(path("dest/two.txt")), QByteArray("two.txt"));
    QVERIFY(!QFileInfo::exists(path("dest/<img src=x>.bin")));
    QVERIFY(!QFileInfo::exists(path("dest/.<img src=x>.bin.vantrel-part")));
    QVERIFY(!QFileInfo::exists(path("dest/three.txt")));
    // Cancelling removes the partial copy but leaves the source at its full size.
    QCOMPARE(QFileInfo(path("<img src=x>.bin")).size(), qint64(24 << 20));
    QTRY_VERIFY(parent->findChildren<FileOperationProgressDialog *>().isEmpty());
}

void TestFileOperationRunner::progress_shows_the_totals_once_counted()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/deeper")));
    QVERIFY(write_file(path("one.txt"), QByteArray(100, 'o')));
    QVERIFY(write_file(path("tree/x"), QByteArray(1000, 'x')));
    QVERIFY(write_file(path("tree/y"), QByteArray(2000, 'y')));
    QVERIFY(write_file(path("tree/deeper/z"), QByteArray(3000, 'z')));
    QVERIFY(write_file(path("last.txt"), "last"));
    const qint64 big = 20 << 20;
    QVERIFY(write_incompressible_file(path("big.bin"), big));
    HeldCopy held(QStringLiteral("big.bin"));

    FileOperationRunner *runner = FileOperationRunner::start(
        operation({"one.txt", "tree", "big.bin", "last.txt"}, "dest"), parent.get());
    QSignalSpy finished(runner, &FileOperationRunner::finished);
    FileOperationProgressDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = parent->findChild<FileOperationProgressDialog *>()) && dialog->isVisible());
    QTRY_VERIFY(held.reached());

    // Held inside big.bin: the first item and the three files of the tree are done.
    const QString total = QLocale().formattedDataSize(100 + 6000 + big + 4, 1, QLocale::DataSizeTraditionalFormat);
    QTRY_VERIFY2(dialog->counts_text().startsWith(QStringLiteral("4 of 6 files \u2014 ")), qPrintable(dialog->counts_text()));
    QVERIFY2(dialog->counts_text().endsWith(QStringLiteral(" of ") + total), qPrintable(dialog->counts_text()));
    const auto *bar = dialog->findChild<QProgressBar *>();
    QVERIFY(bar);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, so a positive
    // maximum means that the total is known.
    QVERIFY(bar->maximum() > 0); // no longer busy
    QVERIFY(bar->value() > 0 && bar->value() < bar->maximum());
    // The dialog shows after a second of work: the speed and the time left are known.
    QTRY_VERIFY2(dialog->rate_text().contains(QRegularExpression(QStringLiteral("^\\d.*/s, \\d+ (seconds?|minutes?|h \\d+ min) left$"))),
                 qPrintable(dialog->rate_text()));

    held.release();
    QVERIFY(finished.wait(20000));
    // One target for each item asked for: the tree counts once here, although it held three files.
    QCOMPARE(finished.constFirst().constFirst().toStringList().size(), 4);
}

// While files_total is -1 the line counts items and the bytes copied so far; once it is known, it
// counts files and sets the bytes against their total.
void TestFileOperationRunner::progress_texts_count_data()
{
    QTest::addColumn<int>("items_done");
    QTest::addColumn<int>("items_total");
    QTest::addColumn<qint64>("files_done");
    QTest::addColumn<qint64>("files_total"); // -1: still counting
    QTest::addColumn<qint64>("seconds_left");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QString>("rate");

    // Covers the singular forms, "1 item" and "1 second".
    QTest::newRow("counting one item") << 0 << 1 << qint64(0) << qint64(-1) << qint64(1)
                                       << "0 of 1 item, 10 bytes copied" << "500 bytes/s, 1 second left";
    QTest::newRow("counting thousands") << 999 << 1234 << qint64(0) << qint64(-1) << qint64(45)
                                        << "999 of 1,234 items, 10 bytes copied" << "500 bytes/s, 45 seconds left";
    QTest::newRow("one file") << 0 << 1 << qint64(0) << qint64(1) << qint64(60)
                              << "0 of 1 file — 10 bytes of 20 bytes" << "500 bytes/s, 1 minute left";
    // 61 seconds is just over a minute and shows as 2 minutes, so the time left is not
    // understated.
    QTest::newRow("thousands of files") << 0 << 1 << qint64(1000) << qint64(1234) << qint64(61)
                                        << "1,000 of 1,234 files — 10 bytes of 20 bytes"
                                        << "500 bytes/s, 2 minutes left";
    // 3700 seconds is 1 h 1 min 40 s; from an hour on, the odd seconds are dropped.
    QTest::newRow("hours") << 0 << 1 << qint64(1) << qint64(2) << qint64(3700)
                           << "1 of 2 files — 10 bytes of 20 bytes" << "500 bytes/s, 1 h 1 min left";
}

// The dialog's lines for given figures, numbers grouped as an English reader has them.
void TestFileOperationRunner::progress_texts_count()
{
    QFETCH(int, items_done);
    QFETCH(int, items_total);
    QFETCH(qint64, files_done);
    QFETCH(qint64, files_total);
    QFETCH(qint64, seconds_left);
    QFETCH(QString, counts);
    QFETCH(QString, rate);
    // The default locale holds for the whole process and decides the digit grouping, as in
    // "1,234". It is set before the dialog is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FileOperationProgressDialog dialog(QStringLiteral("Copying"), parent.get());
    FileOperationProgressDialog::Figures figures;
    figures.items_done = items_done;
    figures.items_total = items_total;
    figures.files_done = files_done;
    figures.files_total = files_total;
    figures.bytes_done = 10;
    // While the files are still being counted, their total size is unknown as well.
    figures.bytes_total = files_total < 0 ? -1 : 20;
    figures.bytes_per_second = 500;
    figures.seconds_left = seconds_left;
    dialog.show_progress(figures);
    const QString shown_counts = dialog.counts_text();
    const QString shown_rate = dialog.rate_text();
    // Put back before the comparisons, because a failing QCOMPARE leaves the function at once and
    // later tests would run under the English locale.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(shown_counts, counts);
    QCOMPARE(shown_rate, rate);
}

// Queues the same copy twice. Only the first may run while it is held, and the second picks its
// target name when its turn comes: chosen at the start, it would have been big.bin too.
void TestFileOperationRunner::second_operation_waits_for_the_first()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    QVERIFY(write_incompressible_file(path("big.bin"), 20 << 20));
    HeldCopy held(QStringLiteral("big.bin"));

    FileOperationRunner *first = FileOperationRunner::start(operation({"big.bin"}, "dest"), parent.get());
    FileOperationRunner *second = FileOperationRunner::start(operation({"big.bin"}, "dest"), parent.get());
    QStringList order;
    // Both handlers append to one list, so its order shows which operation ended first.
    connect(first, &FileOperationRunner::finished, this, [&](const QStringList &t) { order += t; });
    connect(second, &FileOperationRunner::finished, this, [&](const QStringList &t) { order += t; });
    QTRY_VERIFY(held.reached());
    QVERIFY(first->is_running());
    QVERIFY(!second->is_running());

    held.release();
    // Nothing starts the second operation from here; the end of the first has to do it.
    QTRY_COMPARE(order, (QStringList{path("dest/big.bin"), path("dest/big_Copy.bin")}));
    QVERIFY(!FileOperationRunner::any_active());
    QCOMPARE(read_file(path("dest/big_Copy.bin")), read_file(path("big.bin")));
    QCOMPARE(read_file(path("dest/big.bin")), read_file(path("big.bin")));
}

// Ends one running and one waiting operation together. Unlike the Cancel button, this gives no
// finished() signal, but items already complete stay in place.
void TestFileOperationRunner::cancel_all_and_wait_ends_without_a_word()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    QVERIFY(write_file(path("a.txt"), "a"));
    QVERIFY(write_incompressible_file(path("big.bin"), 20 << 20));
    HeldCopy held(QStringLiteral("big.bin"));

    FileOperationRunner *running = FileOperationRunner::start(operation({"a.txt", "big.bin"}, "dest"), parent.get());
    FileOperationRunner *waiting = FileOperationRunner::start(operation({"a.txt"}, "dest"), parent.get());
    QSignalSpy running_finished(running, &FileOperationRunner::finished);
    QSignalSpy waiting_finished(waiting, &FileOperationRunner::finished);
    QTRY_VERIFY(held.reached());

    // The hold is not released first, so the call must be able to end a copy that is stopped
    // halfway. It returns only when that is done, hence the plain checks after it.
    FileOperationRunner::cancel_all_and_wait();
    QVERIFY(!FileOperationRunner::any_active());
    QVERIFY(QFileInfo::exists(path("dest/a.txt")));
    QVERIFY(!QFileInfo::exists(path("dest/big.bin")));
    QVERIFY(!QFileInfo::exists(path("dest/a_1.txt")));
    // Lets signals that were still queued arrive, so that the two counts of 0 below mean
    // something.
    QCoreApplication::processEvents();
    QCOMPARE(running_finished.size(), 0);
    QCOMPARE(waiting_finished.size(), 0);
    QVERIFY(!QApplication::activeModalWidget());
}

VANTREL_TEST_MAIN(TestFileOperationRunner)
#include "tst_fileoperationrunner.moc"
