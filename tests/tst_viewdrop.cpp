/*
 * Sends hand-built drag and drop events to the viewport of a folder view and checks what they lead
 * to: the prompt shown, the action reported back, and the files on disk. init() lays out a fresh
 * src and dest tree and a view fixture over a counting model before a test or data row runs, and
 * cleanup() takes both down. A typical test opens a view with make_view(), queues the answers in a
 * DialogWatch, and only then drops, since the prompt comes up while the drop event is being
 * delivered. drop_urls() then waits for the operation to end, so the checks on files that follow
 * it see the final state. Tests that need the event objects, or an operation still running, send
 * the events themselves.
 */
#include "support/dialogwatch.h"
#include "support/filetree.h"
#include "support/heldcopy.h"
#include "support/fixturefiles.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "support/viewfixture.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationprogressdialog.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace {

// The shared model as the window makes it, counting the drops it is handed.
class RecordingModel : public QFileSystemModel
{
public:
    // Compared with 0 after a drop: the view has to deal with the drop itself and leave the model
    // out of it.
    int drops = 0;

    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override
    {
        ++drops;
        // Passed on rather than swallowed, so that a drop that does get here has the model's usual
        // effect on the files as well as on the count.
        return QFileSystemModel::dropMimeData(data, action, row, column, parent);
    }
};

// What a rich text shows.
QString plain(const QString &rich)
{
    // Parsing the markup turns entities back into characters and puts a line break between
    // paragraphs: "&lt;img src=x&gt;" comes back as "<img src=x>". Text that was not escaped would
    // vanish as a tag, which is how a missing escape shows up.
    QTextDocument document;
    document.setHtml(rich);
    return document.toPlainText();
}

// Builds the exact markup expected of the prompt. The paths go in as they are, so a caller whose
// path may hold markup has to escape it first, as prompt_texts() does.
QString informative(const QString &from, const QString &to)
{
    return QStringLiteral("<p><b>From:</b> <code style='color: #666;'>") + from
        + QStringLiteral("</code></p><p><b>To:</b> <code style='color: #007aff;'>") + to
        + QStringLiteral("</code></p>");
}

} // namespace

class TestViewDrop : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and again for each row of its data, so no row
    // sees files moved by the one before.
    void init();
    // Runs after each row too, also when the row has failed.
    void cleanup();
    void drop_never_reaches_model_data();
    void drop_never_reaches_model();
    void destination_data();
    void destination();
    void nothing_to_do_when_every_source_is_here();
    void drags_without_local_files_are_refused();
    void hovering_moves_the_current_item();
    void prompt_texts_data();
    void prompt_texts();
    void answers_data();
    void answers();
    void free_names_data();
    void free_names();
    void sources_partly_here_take_free_names_there();
    void failing_middle_item();
    void folder_onto_itself_data();
    void folder_onto_itself();
    void onto_search_results_data();
    void onto_search_results();
    void long_drop_shows_progress_and_cancels();
    void source_learns_the_action_done_data();
    void source_learns_the_action_done();
    void move_through_a_link_to_where_items_are();

private:
    // Paths in the tests and their data are relative to the work folder, so "dest/sub" names the
    // same place in a row, in a URL and in a check.
    QString path(const QString &relative) const { return base + QLatin1Char('/') + relative; }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
    QAbstractItemView *make_view(ViewKind kind, const QString &folder);
    QModelIndex index_of(const QString &relative, int column = 0) const;
    QPoint centre_of(const QString &relative, int column = 0) const;
    QPoint empty_space() const;
    // Enters, moves over and drops on `pos` of the view's viewport, and waits until
    // the operation it started has ended; true if the drop was accepted.
    bool drop_urls(QPoint pos, const QList<QUrl> &urls);
    // The other overload ends up here; this one also takes data that carries something other than
    // URLs.
    bool drop_urls(QPoint pos, QMimeData *data);

    QAbstractItemView *view() const { return fixture->view(); }

    QString base;
    // Not owned: the owning pointer goes to the fixture in init(). Use it only while the fixture
    // lives, as cleanup() resets that.
    RecordingModel *model = nullptr;
    std::unique_ptr<ViewFixture> fixture;
};

void TestViewDrop::init()
{
    // Set first, since path() and url() build on it.
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("drop"));
    QVERIFY(make_dir(path(QStringLiteral("src/Photos"))));
    QVERIFY(make_dir(path(QStringLiteral("dest/sub"))));
    // Each of these files is 10 bytes long, a size that destination() and
    // sources_partly_here_take_free_names_there() check after the drop.
    for (const char *file : {"src/a.txt", "src/b.txt", "src/c.txt", "src/Photos/p.jpg", "dest/file.txt"})
        QVERIFY(make_file(path(QLatin1String(file)), 10));
    // A link beside the folder it leads to: two paths for one place, used to tell whether
    // destinations are compared by place or by spelling.
    QVERIFY(QFile::link(path(QStringLiteral("dest/sub")), path(QStringLiteral("dest/linked"))));
    auto recording = std::make_unique<RecordingModel>();
    // Taken before the move below, which leaves the unique_ptr empty.
    model = recording.get();
    fixture = std::make_unique<ViewFixture>(std::move(recording));
}

void TestViewDrop::cleanup()
{
    // Comes first because a failed QVERIFY returns at once: the view and the folder are then not
    // pulled away here from under an operation that is still working on them.
    QVERIFY(!FileOperationRunner::any_active());
    // The views and the model go before the folder they show is deleted.
    fixture.reset();
    QDir(base).removeRecursively();
}

QAbstractItemView *TestViewDrop::make_view(ViewKind kind, const QString &folder)
{
    return fixture->show(kind, folder);
}

QModelIndex TestViewDrop::index_of(const QString &relative, int column) const
{
    return fixture->index_of(path(relative), column);
}

QPoint TestViewDrop::centre_of(const QString &relative, int column) const
{
    return fixture->centre_of(path(relative), column);
}

QPoint TestViewDrop::empty_space() const
{
    return fixture->empty_space();
}

bool TestViewDrop::drop_urls(QPoint pos, const QList<QUrl> &urls)
{
    // May live on the stack: sendEvent() delivers before it returns, so the events are done with
    // the data by the time this function ends.
    QMimeData data;
    data.setUrls(urls);
    return drop_urls(pos, &data);
}

bool TestViewDrop::drop_urls(QPoint pos, QMimeData *data)
{
    // Offers more than the prompt does: linking is allowed by the source but has no button.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, which is where an item view gets its drag events, with positions in
    // the viewport's coordinates.
    QApplication::sendEvent(view()->viewport(), &enter);
    // A refused enter ends the drag, as it would on a desktop, so false can mean refused on entry
    // as well as cancelled at the prompt. Tests tell the two apart by the number of dialogs shown.
    if (!enter.isAccepted())
        return false;
    // A real drag moves before it drops, and hovering has effects of its own on the current item,
    // so the drop is tested with those in place.
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &move);
    QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &drop);
    // Moves and copies go on after the drop has returned; cleanup() fails a test
    // whose operation never ended.
    if (!QTest::qWaitFor([] { return !FileOperationRunner::any_active(); }, 20000))
        qWarning("The drop's operation has not ended");
    // Settled while the drop event was delivered; the wait above changes only the files. An
    // operation that fails later can therefore still return true here.
    return drop.isAccepted();
}

void TestViewDrop::drop_never_reaches_model_data()
{
    QTest::addColumn<ViewKind>("kind");
    // An empty target stands for empty space in the view, and an empty arrives_in for a file that
    // goes nowhere.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("arrives_in");

    QTest::newRow("table, folder, cancelled") << ViewKind::Table << "dest/sub" << "No / Cancel" << QString();
    QTest::newRow("table, empty space, moved") << ViewKind::Table << QString() << "Move" << "dest";
    QTest::newRow("matrix, folder, moved") << ViewKind::Matrix << "dest/sub" << "Move" << "dest/sub";
    QTest::newRow("matrix, empty space, cancelled") << ViewKind::Matrix << QString() << "No / Cancel" << QString();
    QTest::newRow("ordered, folder, copied") << ViewKind::Ordered << "dest/sub" << "Copy" << "dest/sub";
}

// The writable file-system model would move the files at once, without asking.
void TestViewDrop::drop_never_reaches_model()
{
    QFETCH(ViewKind, kind);
    QFETCH(QString, target);
    QFETCH(QString, answer);
    QFETCH(QString, arrives_in);

    QVERIFY(make_view(kind, path(QStringLiteral("dest"))));
    const QPoint pos = target.isEmpty() ? empty_space() : centre_of(target);
    // A null point is (0, 0), a real place in the viewport; without this check a position that was
    // not found could drop onto whatever lies in the corner.
    QVERIFY(!pos.isNull());

    DialogWatch dialogs({answer});
    // The result is left unread because the rows mix accepted and cancelled drops; the files below
    // tell what happened.
    drop_urls(pos, {url(QStringLiteral("src/a.txt"))});

    QCOMPARE(model->drops, 0);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("File Operation"));
    // Only Move takes the file out of src. In the "ordered, folder, copied" row it has to exist
    // twice, in src and in dest/sub, and in a cancelled row only in src.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("src/a.txt"))), answer != QLatin1String("Move"));
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("dest/a.txt"))), arrives_in == QLatin1String("dest"));
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("dest/sub/a.txt"))), arrives_in == QLatin1String("dest/sub"));
}

void TestViewDrop::destination_data()
{
    QTest::addColumn<ViewKind>("kind");
    QTest::addColumn<QString>("hovered"); // empty: empty space
    // The cell of the row under the pointer. The whole row of a folder counts as that folder, not
    // just its name, hence the four table rows for dest/sub.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("destination");

    QTest::newRow("table, folder name") << ViewKind::Table << "dest/sub" << 0 << "dest/sub";
    QTest::newRow("table, folder size") << ViewKind::Table << "dest/sub" << 1 << "dest/sub";
    QTest::newRow("table, folder kind") << ViewKind::Table << "dest/sub" << 2 << "dest/sub";
    QTest::newRow("table, folder date") << ViewKind::Table << "dest/sub" << 3 << "dest/sub";
    QTest::newRow("table, file") << ViewKind::Table << "dest/file.txt" << 0 << "dest";
    QTest::newRow("table, empty space") << ViewKind::Table << QString() << 0 << "dest";
    QTest::newRow("matrix, folder") << ViewKind::Matrix << "dest/sub" << 0 << "dest/sub";
    // The destination keeps the path of the link as the view shows it and is not replaced by
    // dest/sub, which it leads to.
    QTest::newRow("matrix, link to a folder") << ViewKind::Matrix << "dest/linked" << 0 << "dest/linked";
    // A file cannot take a drop, so the folder on view does.
    QTest::newRow("matrix, file") << ViewKind::Matrix << "dest/file.txt" << 0 << "dest";
    QTest::newRow("ordered, folder") << ViewKind::Ordered << "dest/sub" << 0 << "dest/sub";
    QTest::newRow("ordered, empty space") << ViewKind::Ordered << QString() << 0 << "dest";
}

void TestViewDrop::destination()
{
    QFETCH(ViewKind, kind);
    QFETCH(QString, hovered);
    QFETCH(int, column);
    QFETCH(QString, destination);

    QVERIFY(make_view(kind, path(QStringLiteral("dest"))));
    const QPoint pos = hovered.isEmpty() ? empty_space() : centre_of(hovered, column);
    QVERIFY(!pos.isNull());
    // Makes sure that the point hits what the row claims before anything is dropped. Over empty
    // space indexAt() gives an invalid index, whose column is -1.
    QCOMPARE(view()->indexAt(pos).column(), hovered.isEmpty() ? -1 : column);

    DialogWatch dialogs({QStringLiteral("Copy")});
    QVERIFY(drop_urls(pos, {url(QStringLiteral("src/a.txt"))}));

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().informative_text, informative(path(QStringLiteral("src")), path(destination)));
    // The size also shows that the file is there: for a missing one read_file() gives
    // "<unreadable>", which is 12 bytes and not 10.
    QCOMPARE(read_file(path(destination + QStringLiteral("/a.txt"))).size(), 10);
}

void TestViewDrop::nothing_to_do_when_every_source_is_here()
{
    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("dest"))));
    // Move is queued so that a prompt, should one come up, is answered and counted instead of
    // blocking the test.
    DialogWatch dialogs({QStringLiteral("Move")});

    // Both sources already lie in dest, the folder that empty space stands for, so the drop is
    // refused without asking.
    QVERIFY(!drop_urls(empty_space(), {url(QStringLiteral("dest/file.txt")), url(QStringLiteral("dest/sub"))}));
    // A path written another way is still the same place.
    QVERIFY(!drop_urls(empty_space(), {QUrl::fromLocalFile(path(QStringLiteral("dest/./sub/../file.txt")))}));

    QCOMPARE(dialogs.shown.size(), 0);
    // The list comes sorted by name. Had the move been carried out, file.txt would have become
    // file_1.txt, as it does when only some of the sources are here.
    QCOMPARE(QDir(path(QStringLiteral("dest"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("file.txt"), QStringLiteral("linked"), QStringLiteral("sub")}));
}

void TestViewDrop::drags_without_local_files_are_refused()
{
    QVERIFY(make_view(ViewKind::Matrix, path(QStringLiteral("dest"))));
    DialogWatch dialogs({QStringLiteral("Move")});

    QMimeData text;
    // The text is the path of a file that exists, yet it does not count: only URLs make a drag of
    // files.
    text.setText(path(QStringLiteral("src/a.txt")));
    QDragEnterEvent enter(empty_space(), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // Sent although the enter was refused, which drop_urls() would not do, so the drop handler has
    // to turn the data down by itself.
    QDropEvent drop(QPointF(empty_space()), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &drop);
    QVERIFY(!drop.isAccepted());

    // Has a URL, but one that names no local file. It is aimed at a folder that would take a local
    // one.
    QVERIFY(!drop_urls(centre_of(QStringLiteral("dest/sub")), {QUrl(QStringLiteral("https://example.org/a.txt"))}));
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestViewDrop::hovering_moves_the_current_item()
{
    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("dest"))));
    QMimeData data;
    data.setUrls({url(QStringLiteral("src/a.txt"))});
    // The view has to accept the enter before moves mean anything to it, so this comes once, ahead
    // of the loop.
    QDragEnterEvent enter(empty_space(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &enter);
    QVERIFY(enter.isAccepted());

    for (const QString &hovered : {QStringLiteral("dest/file.txt"), QStringLiteral("dest/sub")}) {
        // Over column 2, to show that pointing at any cell picks the item of that row.
        QDragMoveEvent move(centre_of(hovered, 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &move);
        QVERIFY(move.isAccepted());
        // Only the rows are compared, as the current index may lie in the hovered column while
        // index_of() gives column 0.
        QCOMPARE(view()->currentIndex().row(), index_of(hovered).row());
        // Exactly one row: the item hovered before must have lost its selection. selectedRows()
        // lists the indexes of column 0, which is what index_of() returns.
        QCOMPARE(view()->selectionModel()->selectedRows(), QModelIndexList{index_of(hovered)});
    }
    QDragMoveEvent over_nothing(empty_space(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &over_nothing);
    // Empty space has no item to move to, so the last folder hovered stays current.
    QCOMPARE(view()->currentIndex().row(), index_of(QStringLiteral("dest/sub")).row());
}

void TestViewDrop::prompt_texts_data()
{
    QTest::addColumn<QStringList>("sources");
    // The markup as it is set on the message box; shown_text is what a reader sees of it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown_text");
    QTest::addColumn<QString>("from");

    QTest::newRow("one file") << QStringList{"src/report.pdf"}
                              << "How would you like to handle <b>'report.pdf'</b>?"
                              << "How would you like to handle 'report.pdf'?" << "src";
    // More than one source is given as a count, and From is the folder of the first one:
    // src/Photos for p.jpg, although a.txt and b.txt come from src.
    QTest::newRow("three items from two folders")
        << QStringList{"src/Photos/p.jpg", "src/a.txt", "src/b.txt"} << "How would you like to handle <b>3 items</b>?"
        << "How would you like to handle 3 items?" << "src/Photos";
    QTest::newRow("markup in a name") << QStringList{"src/<img src=x>"}
                                      << "How would you like to handle <b>'&lt;img src=x&gt;'</b>?"
                                      << "How would you like to handle '<img src=x>'?" << "src";
    // The markup is in the folder only. The question names just a.txt and stays plain, so this row
    // tests the escaping of the From path.
    QTest::newRow("markup in a folder") << QStringList{"src/<code><b>x/a.txt"}
                                        << "How would you like to handle <b>'a.txt'</b>?"
                                        << "How would you like to handle 'a.txt'?" << "src/<code><b>x";
}

void TestViewDrop::prompt_texts()
{
    QFETCH(QStringList, sources);
    QFETCH(QString, text);
    QFETCH(QString, shown_text);
    QFETCH(QString, from);

    QList<QUrl> urls;
    for (const QString &source : sources) {
        // Either kind of item will do, as the expected texts do not tell a file from a folder.
        QVERIFY(make_file(path(source), 1) || make_dir(path(source)));
        urls << url(source);
    }
    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("dest"))));

    DialogWatch dialogs({QStringLiteral("No / Cancel")});
    // Cancelled, so the prompt can be read while the sources stay where they are, which the end of
    // the test checks.
    QVERIFY(!drop_urls(centre_of(QStringLiteral("dest/sub")), urls));

    QCOMPARE(dialogs.shown.size(), 1);
    const ShownDialog &prompt = dialogs.shown.first();
    QCOMPARE(prompt.title, QStringLiteral("File Operation"));
    QCOMPARE(prompt.icon, int(QMessageBox::Question));
    QCOMPARE(prompt.text, text);
    QCOMPARE(plain(prompt.text), shown_text);
    // The escaped paths are compared as markup here and the plain ones as shown text below;
    // together they catch both a missing escape and a double one.
    QCOMPARE(prompt.informative_text,
             informative(path(from).toHtmlEscaped(), path(QStringLiteral("dest/sub")).toHtmlEscaped()));
    QCOMPARE(plain(prompt.informative_text),
             QStringLiteral("From: %1\nTo: %2").arg(path(from), path(QStringLiteral("dest/sub"))));
    QCOMPARE(prompt.buttons, QStringList({"Move", "Copy", "No / Cancel"}));
    QCOMPARE(prompt.default_button, QStringLiteral("Move"));
    for (const QString &source : sources)
        QVERIFY(QFileInfo::exists(path(source)));
}

void TestViewDrop::answers_data()
{
    QTest::addColumn<QString>("answer");
    // Whether the drop event was accepted, which goes with whether something was done: both
    // cancelling rows expect false.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("left_in_source");
    QTest::addColumn<bool>("arrived");

    QTest::newRow("Move") << "Move" << true << false << true;
    QTest::newRow("Copy") << "Copy" << true << true << true;
    QTest::newRow("No / Cancel") << "No / Cancel" << false << true << false;
    // Escape has to end like No / Cancel, and Return like Move, the default button.
    QTest::newRow("Escape") << "<Escape>" << false << true << false;
    QTest::newRow("Return") << "<Return>" << true << false << true;
}

void TestViewDrop::answers()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, left_in_source);
    QFETCH(bool, arrived);

    // Given contents of its own so that the check below shows the folder arrived with what was in
    // it, and not just its name.
    QVERIFY(write_file(path(QStringLiteral("src/Photos/p.jpg")), "picture"));
    QVERIFY(make_view(ViewKind::Matrix, path(QStringLiteral("dest"))));

    DialogWatch dialogs({answer});
    // A file and a folder in one drop: the single answer applies to both.
    QCOMPARE(drop_urls(centre_of(QStringLiteral("dest/sub")), {url(QStringLiteral("src/a.txt")), url(QStringLiteral("src/Photos"))}),
             accepted);

    QCOMPARE(dialogs.shown.size(), 1);
    for (const char *name : {"a.txt", "Photos"})
        QCOMPARE(QFileInfo::exists(path(QStringLiteral("src/") + QLatin1String(name))), left_in_source);
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("dest/sub/a.txt"))), arrived);
    // The expected "<unreadable>" is what read_file() gives when there is no file, so the
    // cancelled rows check that nothing arrived.
    QCOMPARE(read_file(path(QStringLiteral("dest/sub/Photos/p.jpg"))),
             arrived ? QByteArray("picture") : QByteArray("<unreadable>"));
}

void TestViewDrop::free_names_data()
{
    // A trailing slash marks a folder, here and in the source column; other names become files.
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("arrives_as");

    QTest::newRow("file") << QStringList{"report.pdf"} << "report.pdf" << "report_1.pdf";
    // Counting goes on until a name is free: report_1.pdf is taken as well, which leaves
    // report_2.pdf.
    QTest::newRow("file, first free name taken") << QStringList{"report.pdf", "report_1.pdf"} << "report.pdf"
                                                 << "report_2.pdf";
    QTest::newRow("folder") << QStringList{"Photos/"} << "Photos/" << "Photos_1";
    // A dot at the start begins no extension, so the number goes at the end and not in front of
    // ".profile".
    QTest::newRow("leading dot") << QStringList{".profile"} << ".profile" << ".profile_1";
    // Only the part after the last dot counts as the extension: "archive.tar" + "_1" + ".gz".
    QTest::newRow("two extensions") << QStringList{"archive.tar.gz"} << "archive.tar.gz" << "archive.tar_1.gz";
    // The last dot is an extension with nothing in it and stays at the end: "a" + "_1" + ".".
    QTest::newRow("trailing dot") << QStringList{"a."} << "a." << "a_1.";
    QTest::newRow("name free") << QStringList{"other.pdf"} << "report.pdf" << "report.pdf";
}

void TestViewDrop::free_names()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, source);
    QFETCH(QString, arrives_as);

    QVERIFY(make_dir(path(QStringLiteral("free"))));
    // A folder apart from "free", so that the source and the item it collides with can have the
    // same name.
    QVERIFY(make_dir(path(QStringLiteral("in"))));
    for (const QString &name : taken) {
        const QString target = path(QStringLiteral("free/") + name);
        QVERIFY(name.endsWith(QLatin1Char('/')) ? make_dir(target) : write_file(target, "taken"));
    }
    const bool folder = source.endsWith(QLatin1Char('/'));
    // Takes the slash off, "Photos/" to "Photos", because the name is joined into paths and a URL
    // from here on.
    const QString name = folder ? source.chopped(1) : source;
    QVERIFY(folder ? make_dir(path(QStringLiteral("in/") + name)) : write_file(path(QStringLiteral("in/") + name), "new"));
    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("free"))));

    DialogWatch dialogs({QStringLiteral("Move")});
    QVERIFY(drop_urls(empty_space(), {url(QStringLiteral("in/") + name)}));

    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(QFileInfo::exists(path(QStringLiteral("free/") + arrives_as)));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("in/") + name)));
    // What was there first must still hold "taken": a collision renames the newcomer and
    // overwrites nothing. Folders have no contents to compare and are skipped.
    for (const QString &name : taken) {
        if (!name.endsWith(QLatin1Char('/')))
            QCOMPARE(read_file(path(QStringLiteral("free/") + name)), QByteArray("taken"));
    }
}

// Each target is chosen after the item before it has arrived; items already in
// the destination move within it onto a free name.
void TestViewDrop::sources_partly_here_take_free_names_there()
{
    // The two files named a.txt differ in contents, which tells later which of them got which
    // name.
    QVERIFY(write_file(path(QStringLiteral("src/Photos/a.txt")), "second"));
    QVERIFY(write_file(path(QStringLiteral("src/a.txt")), "first"));
    QVERIFY(make_view(ViewKind::Ordered, path(QStringLiteral("dest"))));

    DialogWatch dialogs({QStringLiteral("Move")});
    // One source from elsewhere is enough for the prompt to come up, and the answer then covers
    // dest/file.txt too. In order: src/a.txt takes a.txt, the one from Photos finds that name
    // taken and becomes a_1.txt, and file.txt finds its own name taken and becomes file_1.txt.
    QVERIFY(drop_urls(empty_space(), {url(QStringLiteral("src/a.txt")), url(QStringLiteral("src/Photos/a.txt")),
                                      url(QStringLiteral("dest/file.txt"))}));

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(read_file(path(QStringLiteral("dest/a.txt"))), QByteArray("first"));
    QCOMPARE(read_file(path(QStringLiteral("dest/a_1.txt"))), QByteArray("second"));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/file.txt"))));
    QCOMPARE(read_file(path(QStringLiteral("dest/file_1.txt"))).size(), 10);
}

void TestViewDrop::failing_middle_item()
{
    // init() made it; without it the second of the three URLs names nothing.
    QVERIFY(QFile::remove(path(QStringLiteral("src/b.txt"))));
    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("dest"))));

    // OK is for the error box that follows the prompt.
    DialogWatch dialogs({QStringLiteral("Copy"), QStringLiteral("OK")});
    QVERIFY(drop_urls(centre_of(QStringLiteral("dest/sub")),
                      {url(QStringLiteral("src/a.txt")), url(QStringLiteral("src/b.txt")), url(QStringLiteral("src/c.txt"))}));

    // The prompt and a single error: the two items that succeed bring up nothing.
    QCOMPARE(dialogs.shown.size(), 2);
    const ShownDialog &error = dialogs.shown.at(1);
    QCOMPARE(error.title, QStringLiteral("Error"));
    QCOMPARE(error.icon, int(QMessageBox::Critical));
    QCOMPARE(error.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(error.text.startsWith(QStringLiteral("Could not copy ") + path(QStringLiteral("src/b.txt")) + QStringLiteral(":\n")),
             qPrintable(error.text));
    // The reason follows the path on a line of its own and has to be the system's text for a
    // missing file.
    QVERIFY2(error.text.contains(error_text(ENOENT)), qPrintable(error.text));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("dest/sub/a.txt"))));
    // c.txt comes after the failure, so this shows that the operation went on to the remaining
    // items.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("dest/sub/c.txt"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("dest/sub/b.txt"))));
}

void TestViewDrop::folder_onto_itself_data()
{
    QTest::addColumn<QString>("answer");

    QTest::newRow("Move") << "Move";
    QTest::newRow("Copy") << "Copy";
}

void TestViewDrop::folder_onto_itself()
{
    QFETCH(QString, answer);

    QVERIFY(write_file(path(QStringLiteral("dest/sub/inner.txt")), "inner"));
    QVERIFY(make_view(ViewKind::Matrix, path(QStringLiteral("dest"))));

    // OK is needed only by the Move row, which ends in an error; the Copy row shows one dialog and
    // leaves it unused.
    DialogWatch dialogs({answer, QStringLiteral("OK")});
    // Not a case of nothing to do: the source lies in dest while the target is dest/sub, so the
    // prompt comes up. The drop is accepted in both rows, even though the move fails afterwards.
    QVERIFY(drop_urls(centre_of(QStringLiteral("dest/sub")), {url(QStringLiteral("dest/sub"))}));

    QCOMPARE(dialogs.shown.first().informative_text, informative(path(QStringLiteral("dest")), path(QStringLiteral("dest/sub"))));
    if (answer == QLatin1String("Move")) {
        QCOMPARE(dialogs.shown.size(), 2);
        QCOMPARE(dialogs.shown.at(1).title, QStringLiteral("Error"));
        QVERIFY2(dialogs.shown.at(1).text.startsWith(QStringLiteral("Could not move ") + path(QStringLiteral("dest/sub")) + QStringLiteral(":\n")),
                 qPrintable(dialogs.shown.at(1).text));
        // The failed move must leave the folder as it was, with nothing lost and no new folder
        // inside.
        QCOMPARE(list_tree(path(QStringLiteral("dest/sub"))), QStringList{QStringLiteral("inner.txt")});
    } else {
        QCOMPARE(dialogs.shown.size(), 1);
        // The tree as it was before the copy began, not the copy copying itself.
        QCOMPARE(list_tree(path(QStringLiteral("dest/sub"))),
                 QStringList({"inner.txt", "sub", "sub/inner.txt"}));
    }
}

void TestViewDrop::onto_search_results_data()
{
    QTest::addColumn<ViewKind>("kind");
    // The row of the result to drop on; -1 stands for empty space.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("destination"); // empty: the home folder

    // Search results belong to no single folder, so a drop that does not hit a folder goes to the
    // home folder.
    QTest::newRow("table, result folder") << ViewKind::Table << 0 << "dest/sub";
    QTest::newRow("table, result file") << ViewKind::Table << 1 << QString();
    QTest::newRow("matrix, result folder") << ViewKind::Matrix << 0 << "dest/sub";
    QTest::newRow("ordered, empty space") << ViewKind::Ordered << -1 << QString();
}

// Results keep their full path with the name; the views show no folder.
void TestViewDrop::onto_search_results()
{
    QFETCH(ViewKind, kind);
    QFETCH(int, row);
    QFETCH(QString, destination);

    QVERIFY(make_view(kind, path(QStringLiteral("dest"))));
    QStandardItemModel results(0, 4);
    for (const char *found : {"dest/sub", "dest/file.txt"}) {
        const QString full = path(QLatin1String(found));
        auto *name = new QStandardItem(QFileInfo(full).fileName());
        // The full path travels in this role while the item's text is the bare name; the
        // destination can only be found from here.
        name->setData(full, Qt::UserRole);
        results.appendRow({name, new QStandardItem(), new QStandardItem(), new QStandardItem()});
    }
    view()->setModel(&results);
    // The views may lay out their items later than setModel(). Once the second result has a place,
    // positions can be taken.
    QTRY_VERIFY(view()->visualRect(results.index(1, 0)).isValid());
    // In the table the point lies in column 2, away from the cell that holds the path, so the view
    // has to find its way from there to the name's cell.
    const QPoint pos = row < 0 ? empty_space() : view()->visualRect(results.index(row, kind == ViewKind::Table ? 2 : 0)).center();
    const QString expected = destination.isEmpty() ? QDir::homePath() : path(destination);

    DialogWatch dialogs({QStringLiteral("Copy")});
    QVERIFY(drop_urls(pos, {url(QStringLiteral("src/a.txt"))}));

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().informative_text, informative(path(QStringLiteral("src")), expected));
    // Proves that the copy arrived and also tidies up: the home folder lies outside the work
    // folder that cleanup() removes.
    QVERIFY(QFile::remove(expected + QStringLiteral("/a.txt")));
}

// The drop returns at once; the window goes on while the items are copied, and
// after a second the progress dialog offers Cancel.
void TestViewDrop::long_drop_shows_progress_and_cancels()
{
    // 20 << 20 is 20,971,520 bytes, or 20 MiB.
    QVERIFY(write_incompressible_file(path(QStringLiteral("src/big.bin")), 20 << 20));
    // In place before the drop, since the copy starts with it.
    HeldCopy held(QStringLiteral("big.bin"));
    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("dest"))));

    QMimeData data;
    // The big file is in the middle, so that at the time of the cancel one item is done, one is
    // under way and one has not begun.
    data.setUrls({url(QStringLiteral("src/a.txt")), url(QStringLiteral("src/big.bin")), url(QStringLiteral("src/c.txt"))});
    const QPoint pos = centre_of(QStringLiteral("dest/sub"));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // Sent by hand because drop_urls() returns only once the operation has ended, which would
    // leave nothing to cancel.
    QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view()->viewport(), &enter);
    {
        // Answers the prompt only: the progress dialog is left to the test.
        DialogWatch dialogs({QStringLiteral("Copy")});
        QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &drop);
        // Accepted while the copy is still to be done: the answer at the prompt decides, not the
        // outcome.
        QVERIFY(drop.isAccepted());
        QCOMPARE(dialogs.shown.size(), 1);
    }
    QVERIFY(FileOperationRunner::any_active());

    FileOperationProgressDialog *dialog = nullptr;
    // The assignment inside the condition is repeated with every try, so the pointer is set as
    // soon as the dialog exists. It may exist before it is shown, hence the second half.
    QTRY_VERIFY((dialog = view()->window()->findChild<FileOperationProgressDialog *>()) && dialog->isVisible());
    // Confirms that the cancel below falls into the copy of big.bin and not before or after it.
    QVERIFY(held.reached());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Copying"));
    QTest::keyClick(dialog, Qt::Key_Escape);

    QTRY_VERIFY(!FileOperationRunner::any_active());
    // What was finished stays, the item under way leaves no big.bin behind, and c.txt is not
    // started.
    QCOMPARE(QDir(path(QStringLiteral("dest/sub"))).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
    QVERIFY(QFileInfo::exists(path(QStringLiteral("src/big.bin"))));
}

void TestViewDrop::source_learns_the_action_done_data()
{
    // What the source of the drag permits; the buttons offered must keep within it.
    QTest::addColumn<Qt::DropActions>("allowed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("buttons");
    // The action the event carries back to the source; IgnoreAction means that nothing was done.
    QTest::addColumn<Qt::DropAction>("done");
    QTest::addColumn<bool>("left_in_source");
    QTest::addColumn<bool>("arrived");

    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QStringList all{"Move", "Copy", "No / Cancel"};
    QTest::newRow("Move proposed, Copy chosen") << both << "Copy" << all << Qt::CopyAction << true << true;
    QTest::newRow("Move proposed, Move chosen") << both << "Move" << all << Qt::MoveAction << false << true;
    QTest::newRow("Move proposed, cancelled") << both << "No / Cancel" << all << Qt::IgnoreAction << true << false;
    // With Move not allowed its button is missing and Copy moves up to be the first and default
    // one, which is why Return copies in the next row.
    QTest::newRow("Copy only, Copy chosen") << Qt::DropActions(Qt::CopyAction) << "Copy"
                                            << QStringList{"Copy", "No / Cancel"} << Qt::CopyAction << true << true;
    QTest::newRow("Copy only, Return") << Qt::DropActions(Qt::CopyAction) << "<Return>"
                                       << QStringList{"Copy", "No / Cancel"} << Qt::CopyAction << true << true;
    QTest::newRow("Move only, Return") << Qt::DropActions(Qt::MoveAction) << "<Return>"
                                       << QStringList{"Move", "No / Cancel"} << Qt::MoveAction << false << true;
    // No action in common with the prompt. The empty list of buttons marks the row as refused on
    // entry, so its answer is not used.
    QTest::newRow("Link only") << Qt::DropActions(Qt::LinkAction) << QString() << QStringList()
                               << Qt::IgnoreAction << true << false;
}

// A source told Move deletes its originals (a toolkit view over a removable model
// does), so it is told only what was done, and only what it allows is offered.
void TestViewDrop::source_learns_the_action_done()
{
    QFETCH(Qt::DropActions, allowed);
    QFETCH(QString, answer);
    QFETCH(QStringList, buttons);
    QFETCH(Qt::DropAction, done);
    QFETCH(bool, left_in_source);
    QFETCH(bool, arrived);

    QVERIFY(make_view(ViewKind::Table, path(QStringLiteral("dest"))));
    const QPoint pos = centre_of(QStringLiteral("dest/sub"));
    QMimeData data;
    data.setUrls({url(QStringLiteral("src/a.txt"))});

    DialogWatch dialogs({answer});
    // Shift asks for Move, as a drag whose source proposes Move does.
    QDragEnterEvent enter(pos, allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view()->viewport(), &enter);
    QDragMoveEvent move(pos, allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(view()->viewport(), &move);
    if (buttons.isEmpty()) {
        // Refused as it comes: the platform brings no drop.
        QVERIFY(!enter.isAccepted());
        QVERIFY(!move.isAccepted());
    } else {
        QVERIFY(enter.isAccepted());
        // Even while hovering, the view may not announce an action that the source rules out,
        // though Shift is held in every row.
        QVERIFY(allowed.testFlag(enter.dropAction()));
        QVERIFY(allowed.testFlag(move.dropAction()));
        QDropEvent drop(QPointF(pos), allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
        // Checks the set-up and not the view: Shift has to make the event propose Move, or the
        // rows named "Move proposed" would test something else.
        if (allowed.testFlag(Qt::MoveAction))
            QCOMPARE(drop.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(view()->viewport(), &drop);
        // The files are compared below, and the operation may still be running when the event
        // returns.
        QTRY_VERIFY_WITH_TIMEOUT(!FileOperationRunner::any_active(), 20000);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().buttons, buttons);
        QCOMPARE(dialogs.shown.first().default_button, buttons.first());
        QCOMPARE(drop.isAccepted(), done != Qt::IgnoreAction);
        // Copy chosen against a proposed Move has to come back as Copy: a source that read Move
        // here would delete a file that was only copied.
        QCOMPARE(drop.dropAction(), done);
    }
    // Checked for the refused row as well, where a.txt has to be in src and nowhere else.
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("src/a.txt"))), left_in_source);
    QCOMPARE(QFileInfo::exists(path(QStringLiteral("dest/sub/a.txt"))), arrived);
}

// dest/linked leads to dest/sub: b.txt dropped there is already where it goes.
void TestViewDrop::move_through_a_link_to_where_items_are()
{
    QVERIFY(write_file(path(QStringLiteral("dest/sub/b.txt")), "b"));
    QVERIFY(make_view(ViewKind::Matrix, path(QStringLiteral("dest"))));

    DialogWatch dialogs({QStringLiteral("Move")});
    // The spelled paths differ, dest/linked against dest/sub, so a plain comparison would take
    // this for a move to another folder.
    QVERIFY(!drop_urls(centre_of(QStringLiteral("dest/linked")), {url(QStringLiteral("dest/sub/b.txt"))}));
    // Written in another way, through the link, onto the folder itself.
    QVERIFY(!drop_urls(centre_of(QStringLiteral("dest/sub")), {url(QStringLiteral("dest/linked/b.txt"))}));

    QCOMPARE(dialogs.shown.size(), 0);
    // A move carried out onto its own place would have found the name taken and left b_1.txt.
    QCOMPARE(QDir(path(QStringLiteral("dest/sub"))).entryList(QDir::Files), QStringList{QStringLiteral("b.txt")});
    QCOMPARE(read_file(path(QStringLiteral("dest/sub/b.txt"))), QByteArray("b"));
}

VANTREL_TEST_MAIN(TestViewDrop)
#include "tst_viewdrop.moc"
