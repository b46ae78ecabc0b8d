// Folder sizes on request: the Contents row of Properties, counted while the
// dialog is open, and totals in the Detailed view's Size column.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "pane/foldersizejob.h"
#include "pane/propertiesdialog.h"
#include "support/filetree.h"
#include "support/menuanswerer.h"
#include "support/modelwait.h"
#include "support/paneclipboard.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"
#include "views/foldertotals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The dialog tests build a PropertiesDialog directly and leave `window` null, which cleanup() may
// delete all the same; the Size column test alone opens a whole window. init() writes the files
// afresh for each test, so a test may change modes or add folders freely.
class TestFolderSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void properties_count_the_contents();
    void contents_text_data();
    void contents_text();
    void permissions_in_letters_and_words_data();
    void permissions_in_letters_and_words();
    void closing_stops_the_count();
    void size_column_shows_totals_on_request();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    static QString row_text(PropertiesDialog &dialog, const QString &label);

    QString work;
    Vantrel *window = nullptr;
};

// Runs once, before the first init(). The expected texts hold English words, a comma between
// thousands and a point before decimals, so they must not depend on the locale of the machine.
void TestFolderSizes::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFolderSizes::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("sizes"));
    // photos/: a (1000 bytes) and its hard link b, sub/c (500).
    QVERIFY(QDir(work).mkpath(QStringLiteral("photos/sub")));
    QVERIFY(write_file(path("photos/a"), QByteArray(1000, 'a')));
    // A second name for the same file, which must count once: photos then holds 2 files and 1000 +
    // 500 = 1500 bytes, where counting by name would give 3 files and 2500 bytes.
    QVERIFY(::link(QFile::encodeName(path("photos/a")).constData(), QFile::encodeName(path("photos/b")).constData()) == 0);
    QVERIFY(write_file(path("photos/sub/c"), QByteArray(500, 'c')));
    QVERIFY(QDir(work).mkpath(QStringLiteral("other")));
    QVERIFY(write_file(path("other/x"), QByteArray(2500, 'x')));
    QVERIFY(write_file(path("file.txt"), "f"));
}

void TestFolderSizes::cleanup()
{
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Finds a row of the dialog's form by the exact text of its label, colon included, and returns the
// text beside it. The field of the matching row has to be a QLabel.
QString TestFolderSizes::row_text(PropertiesDialog &dialog, const QString &label)
{
    auto *form = dialog.findChild<QFormLayout *>();
    for (int row = 0; form && row < form->rowCount(); ++row) {
        // A row can lack a label item, as one that spans both columns does; it is passed over.
        auto *name = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)
                                                ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                                : nullptr);
        if (name && name->text() == label)
            return qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::FieldRole)->widget())->text();
    }
    // A text no real row would hold: a failed comparison names the missing row, and a test can
    // expect it to prove that a row is absent.
    return QStringLiteral("<no row %1>").arg(label);
}

void TestFolderSizes::properties_count_the_contents()
{
    PropertiesDialog dialog(path("photos"));
    dialog.show();
    // The Part's rows stay as they were.
    QCOMPARE(row_text(dialog, QStringLiteral("Type:")), QStringLiteral("Directory"));
    // Polled, because the count goes on after the dialog is shown and the row reads differently
    // until it ends. Units are decimal: 1500 bytes are 1.5 kB.
    QTRY_COMPARE(row_text(dialog, QStringLiteral("Contents:")), QStringLiteral("2 files, 1 folder — 1.5 kB"));
    // Expected names are asked of the file system, so the test holds for whichever user runs it.
    QCOMPARE(row_text(dialog, QStringLiteral("Owner:")), QFileInfo(path("photos")).owner());
    QCOMPARE(row_text(dialog, QStringLiteral("Group:")), QFileInfo(path("photos")).group());
    // The text just matched has no "Counting…" before it, so the job must be over by now.
    QVERIFY(!dialog.contents_job()->running());

    // A file has no contents to count.
    PropertiesDialog of_file(path("file.txt"));
    // For a file the row is missing altogether, not empty, and there is no job either.
    QCOMPARE(row_text(of_file, QStringLiteral("Contents:")), QStringLiteral("<no row Contents:>"));
    QVERIFY(!of_file.contents_job());
}

void TestFolderSizes::contents_text_data()
{
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("folders");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("counting");
    QTest::addColumn<bool>("at_least");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << qint64(0) << qint64(0) << qint64(0) << false << false << "0 files, 0 folders — 0 bytes";
    // The singular is for exactly one; the row above shows that zero takes the plural.
    QTest::newRow("one of each") << qint64(1) << qint64(1) << qint64(1'500) << false << false
                                 << "1 file, 1 folder — 1.5 kB";
    // Below 1000 the size is given in plain bytes, without a decimal.
    QTest::newRow("one file, many folders") << qint64(1) << qint64(56) << qint64(10) << false << false
                                            << "1 file, 56 folders — 10 bytes";
    // The texts while counting and where some folder could not be read.
    QTest::newRow("counting") << qint64(1234) << qint64(1) << qint64(7'800'000'000) << true << false
                              << "Counting… 1,234 files, 1 folder — 7.8 GB";
    QTest::newRow("at least") << qint64(1234) << qint64(56) << qint64(7'800'000'000) << false << true
                              << "at least 1,234 files, 56 folders — 7.8 GB";
}

// Formats a hand-made FolderSize, so sizes such as 7.8 GB and a partly unreadable tree need no
// such files on disk.
void TestFolderSizes::contents_text()
{
    QFETCH(qint64, files);
    QFETCH(qint64, folders);
    QFETCH(qint64, bytes);
    QFETCH(bool, counting);
    QFETCH(bool, at_least);
    QFETCH(QString, text);
    FolderSize size;
    size.files = files;
    size.folders = folders;
    size.bytes = bytes;
    size.at_least = at_least;
    QCOMPARE(PropertiesDialog::contents_text(size, counting), text);
}

void TestFolderSizes::permissions_in_letters_and_words_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    // The literals are octal, one digit for each of owner, group and others: 7 gives rwx and 5
    // gives r-x.
    QTest::newRow("0755") << 0755 << "rwxr-xr-x (owner: read, write, execute; group: read, execute; others: read, execute)";
    QTest::newRow("0640") << 0640 << "rw-r----- (owner: read, write; group: read; others: no access)";
    QTest::newRow("0000") << 0000 << "--------- (owner: no access; group: no access; others: no access)";
}

void TestFolderSizes::permissions_in_letters_and_words()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    // The mode is set before the dialog is built. Even at 0000 cleanup() can remove the file,
    // since removing depends on the mode of its folder.
    QVERIFY(::chmod(QFile::encodeName(path("file.txt")).constData(), mode_t(mode)) == 0);
    PropertiesDialog dialog(path("file.txt"));
    QCOMPARE(row_text(dialog, QStringLiteral("Permissions:")), text);
}

void TestFolderSizes::closing_stops_the_count()
{
    // Enough folders that the count is still going when the dialog closes at once.
    for (int i = 0; i < 400; ++i)
        QVERIFY(QDir(work).mkpath(QStringLiteral("big/%1/%2").arg(i % 20).arg(i)));
    // The loop above spreads 400 folders over 20 parents, number 45 becoming big/5/45. The dialog
    // is on the heap and is still read after it closes, so it is deleted by hand at the end.
    auto *dialog = new PropertiesDialog(path("big"));
    dialog->show();
    FolderSizeJob *job = dialog->contents_job();
    QVERIFY(job);
    dialog->reject();
    // Closed means the thread has ended, whether it had finished or was stopped.
    QVERIFY(!job->running());
    // Progress already queued when the dialog closed would arrive during the wait below; it must
    // not change the text any more.
    const QString shown = dialog->contents_label()->text();
    QTest::qWait(200);
    QCOMPARE(dialog->contents_label()->text(), shown);
    delete dialog;
}

void TestFolderSizes::size_column_shows_totals_on_request()
{
    window = new Vantrel();
    ExplorerPane *pane = window->pane_left;
    pane->navigate(work);
    QVERIFY(wait_for_folder_loaded(window->model, work));
    pane->set_view_mode(QStringLiteral("list"));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QAbstractItemView *view = pane->table;
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    // Takes a picture of the folder's cell in column 1, the Size column, so the test can tell that
    // the total was painted and not merely stored.
    const auto size_cell = [&](const QString &file) {
        const QModelIndex index = pane->proxy_model->mapFromFileSystem(window->model->index(file)).siblingAtColumn(1);
        return view->viewport()->grab(view->visualRect(index)).toImage();
    };
    QVERIFY(qobject_cast<FolderSizeDelegate *>(view->itemDelegateForColumn(1)));

    // Space on a file only: the view's own Space, no count.
    QVERIFY(select_in(pane, {path("file.txt")}));
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(pane->folder_totals->empty());

    // Space on a selected folder.
    QVERIFY(select_in(pane, {path("photos"), path("file.txt")}));
    // Taken before the key press, while the cell has no total yet.
    const QImage before = size_cell(path("photos"));
    QTest::keyClick(view, Qt::Key_Space);
    QTRY_COMPARE(pane->folder_totals->text_for(path("photos")), QStringLiteral("1.5 kB"));
    QVERIFY(size_cell(path("photos")) != before);
    // Space must leave the selection as it was, though the view has a use of its own for that key.
    QCOMPARE(selected_in(pane), (QStringList{path("file.txt"), path("photos")}));

    // "Calculate Size" from the menu, for another folder.
    QVERIFY(select_in(pane, {path("other")}));
    // Set up before the menu opens: `answered` is read as soon as open_context_menu() returns,
    // with no wait in between.
    const auto seen = answer_next_menu(QStringLiteral("Calculate Size"));
    pane->open_context_menu(QPoint(5, 5));
    QVERIFY(seen->answered);
    QTRY_COMPARE(pane->folder_totals->text_for(path("other")), QStringLiteral("2.5 kB"));
    // A new total joins the earlier ones instead of replacing them.
    QCOMPARE(pane->folder_totals->text_for(path("photos")), QStringLiteral("1.5 kB"));

    // Refresh forgets them.
    window->activateWindow();
    // The key press below has to reach the view, so the window is made active and the view focused
    // again after the menu.
    QVERIFY(QTest::qWaitForWindowActive(window));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(pane->folder_totals->empty());
}

VANTREL_TEST_MAIN(TestFolderSizes)

#include "tst_foldersizes.moc"
