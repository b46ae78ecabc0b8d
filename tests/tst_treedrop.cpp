// Files dropped onto a folder in a pane's folder tree: the folder under the
// pointer is marked, the Move / Copy / Cancel prompt asks, nothing is overwritten,
// a drop where the items already are does nothing, and only what the source
// allows is offered.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/dialogwatch.h"
#include "support/filetree.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

// Builds the drag events by hand and sends them straight to the tree's viewport, so no mouse and
// no second program take part. The tests share the files that init lays out: a.txt and b.txt in
// src, and another a.txt in dest.
class TestTreeDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drop_onto_a_tree_folder_data();
    void drop_onto_a_tree_folder();
    void hovering_marks_the_folder_and_gives_it_back();
    void nothing_to_do_where_the_items_are();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }
    QPoint centre_in_tree(const QString &folder) const;

    QString work;
    // Made in init and deleted in cleanup. `pane` points into the window and is valid only as long
    // as it is.
    Vantrel *window = nullptr;
    ExplorerPane *pane = nullptr;
};

void TestTreeDrop::init()
{
    TestEnvironment::clear_settings();
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("treedrop"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("src")));
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    // The name a.txt is in both folders with different contents, so a drop of src/a.txt onto dest
    // meets a taken name, and an overwritten file would be noticed.
    QVERIFY(write_file(path("src/a.txt"), "new a"));
    QVERIFY(write_file(path("src/b.txt"), "b"));
    QVERIFY(write_file(path("dest/a.txt"), "old a"));
    window = new Vantrel();
    pane = window->pane_left;
    pane->navigate(work);
    // QFileSystemModel reads folders in the background. Until the folder is loaded, its rows
    // cannot be relied on.
    QVERIFY(wait_for_folder_loaded(window->model, work));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QModelIndex shown = pane->tree_proxy->mapFromFileSystem(window->model->index(work));
    pane->tree->expand(shown);
    // Two rows, src and dest. The subfolders arrive some time after expand(), and centre_in_tree
    // needs their rows to be laid out.
    QTRY_VERIFY(pane->tree_proxy->rowCount(shown) == 2);
}

void TestTreeDrop::cleanup()
{
    // A copy or move may still be running when a test fails early. It has to end before the window
    // is deleted and its files are removed.
    QTRY_VERIFY_WITH_TIMEOUT(!FileOperationRunner::any_active(), 20000);
    delete window;
    window = nullptr;
    QDir(work).removeRecursively();
}

// Scrolls the folder's row into view first, as visualRect gives its place for the current scroll
// position. The point is in viewport coordinates, which suits events sent to the viewport. The
// folder's parent must already be expanded.
QPoint TestTreeDrop::centre_in_tree(const QString &folder) const
{
    const QModelIndex index = pane->tree_proxy->mapFromFileSystem(window->model->index(folder));
    pane->tree->scrollTo(index);
    return pane->tree->visualRect(index).center();
}

void TestTreeDrop::drop_onto_a_tree_folder_data()
{
    // The drop actions travel through the table as an int and are turned back into Qt::DropActions
    // in the test.
    QTest::addColumn<int>("allowed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("in_source");
    QTest::addColumn<QStringList>("in_dest");

    const int both = Qt::CopyAction | Qt::MoveAction;
    const QStringList all{"Move", "Copy", "No / Cancel"};
    // Both files leave src. In dest the name a.txt is taken, so the incoming one becomes a_1.txt,
    // while b.txt keeps its name.
    QTest::newRow("move, a taken name kept") << both << "Move" << all << QStringList()
                                             << QStringList{"a.txt", "a_1.txt", "b.txt"};
    QTest::newRow("copy") << both << "Copy" << all << QStringList{"a.txt", "b.txt"}
                          << QStringList{"a.txt", "a_1.txt", "b.txt"};
    QTest::newRow("cancel") << both << "No / Cancel" << all << QStringList{"a.txt", "b.txt"}
                            << QStringList{"a.txt"};
    // A source that allows no move gets a prompt without the Move button. Return then makes the
    // copy: src keeps its files and dest gains two.
    QTest::newRow("copy only, Return") << int(Qt::CopyAction) << "<Return>" << QStringList{"Copy", "No / Cancel"}
                                       << QStringList{"a.txt", "b.txt"} << QStringList{"a.txt", "a_1.txt", "b.txt"};
}

void TestTreeDrop::drop_onto_a_tree_folder()
{
    QFETCH(int, allowed);
    QFETCH(QString, answer);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, in_source);
    QFETCH(QStringList, in_dest);
    const Qt::DropActions actions(allowed);
    QMimeData data;
    // The events keep only a pointer to the data, so it has to outlive all three of them.
    data.setUrls({QUrl::fromLocalFile(path("src/a.txt")), QUrl::fromLocalFile(path("src/b.txt"))});
    const QPoint at = centre_in_tree(path("dest"));
    QWidget *viewport = pane->tree->viewport();

    // Must be watching before the drop is sent, because sendEvent does not return until the drop
    // has been handled.
    DialogWatch dialogs({answer});
    // Enter, move and drop follow each other as in a real drag. The first two must be accepted, or
    // Qt would not deliver a drop there.
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    // The files are moved or copied in an operation that can outlast the drop event, so the
    // folders are compared only after it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!FileOperationRunner::any_active(), 20000);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("File Operation"));
    QCOMPARE(dialogs.shown.first().text, QStringLiteral("How would you like to handle <b>2 items</b>?"));
    QVERIFY(dialogs.shown.first().informative_text.contains(path("dest")));
    QCOMPARE(dialogs.shown.first().buttons, buttons);
    // A cancelled prompt leaves the drop unaccepted, which tells the source that nothing was
    // taken.
    QCOMPARE(drop.isAccepted(), answer != QLatin1String("No / Cancel"));
    // Sorted by name, so that the result can be compared with the lists in the table.
    const auto names = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    };
    QCOMPARE(names(path("src")), in_source);
    QCOMPARE(names(path("dest")), in_dest);
    // Never overwritten.
    QCOMPARE(read_file(path("dest/a.txt")), QByteArray("old a"));
}

void TestTreeDrop::hovering_marks_the_folder_and_gives_it_back()
{
    // Kept to compare with after the drag has left. At the start it is the folder the pane shows.
    const QModelIndex shown = pane->tree->currentIndex();
    QCOMPARE(shown, pane->tree_proxy->mapFromFileSystem(window->model->index(work)));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("src/b.txt"))});
    QWidget *viewport = pane->tree->viewport();
    const QPoint at = centre_in_tree(path("dest"));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // Hovering moves the current index to the folder under the pointer. It must be selected as
    // well, since the selection is what the tree highlights.
    QCOMPARE(pane->tree->currentIndex(), pane->tree_proxy->mapFromFileSystem(window->model->index(path("dest"))));
    QVERIFY(pane->tree->selectionModel()->isSelected(pane->tree->currentIndex()));
    // The drag leaves: the tree marks the folder shown again, and the pane stays there.
    QDragLeaveEvent leave;
    // Moving the current index must not make the pane navigate, so current_path is checked along
    // with the mark.
    QApplication::sendEvent(viewport, &leave);
    QCOMPARE(pane->tree->currentIndex(), shown);
    QCOMPARE(pane->current_path, work);

    // Text without files is refused as it comes.
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    QDragEnterEvent refused(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestTreeDrop::nothing_to_do_where_the_items_are()
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("src/a.txt"))});
    const QPoint at = centre_in_tree(path("src"));
    // No prompt is expected. If one did appear, it would be answered and counted, and the test
    // would fail on the count instead of hanging.
    DialogWatch dialogs({QStringLiteral("Move")});
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->tree->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->tree->viewport(), &drop);
    // src/a.txt dropped onto src is already in place. The drop is refused, and no second copy such
    // as a_1.txt may turn up in the listing.
    QVERIFY(!drop.isAccepted());
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(QDir(path("src")).entryList(QDir::Files, QDir::Name), (QStringList{"a.txt", "b.txt"}));
}

VANTREL_TEST_MAIN(TestTreeDrop)

#include "tst_treedrop.moc"
