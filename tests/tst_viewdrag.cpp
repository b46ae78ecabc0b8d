/*
 * Starts drags from the file views with simulated mouse moves and checks what they carry, how
 * their preview card is painted and what they leave selected. The files are made once, while each
 * test and data row gets its own ViewFixture to show them in. press_and_pull() starts the drag and
 * hands back the QDrag, which tests read at once because it is due for deletion. As the drag ends
 * immediately on the offscreen platform, later hovering, leaving and dropping are played by
 * sending those events to the viewport directly.
 */
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "support/viewfixture.h"
#include "views/dragpreview.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The names of the selected items, in the order shown.
QStringList selected_names(const QAbstractItemView *view)
{
    QModelIndexList names;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes()) {
        // A selected row yields one index for each of its cells; keeping column 0 gives each item
        // once.
        if (index.column() == 0)
            names << index;
    }
    // QModelIndex sorts by row first, so items of one folder come out in the order shown, whatever
    // order they were selected in.
    std::sort(names.begin(), names.end());
    QStringList texts;
    for (const QModelIndex &index : names)
        texts << index.data().toString();
    return texts;
}

} // namespace

class TestViewDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selection_dragged_in_shown_order_data();
    void selection_dragged_in_shown_order();
    void band_selection_dragged_data();
    void band_selection_dragged();
    void no_drag_from_search_results_data();
    void no_drag_from_search_results();
    void preview_data();
    void preview();
    void drag_leaves_the_selection_as_it_was_data();
    void drag_leaves_the_selection_as_it_was();

private:
    QString path(const QString &name) const { return base + QLatin1Char('/') + name; }
    // Presses on `from` and moves past the drag distance; the drag that started, if any.
    QDrag *press_and_pull(QPoint from);

    QString base;
    std::unique_ptr<ViewFixture> fixture;
};

void TestViewDrag::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("drag"));
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        QVERIFY(make_file(path(QLatin1String(name))));
}

void TestViewDrag::init()
{
    fixture = std::make_unique<ViewFixture>();
}

void TestViewDrag::cleanup()
{
    fixture.reset();
}

// Returns null if no drag started. The result belongs to the view and waits for deletion, so
// callers must read what they need before returning to the event loop.
QDrag *TestViewDrag::press_and_pull(QPoint from)
{
    QWidget *viewport = fixture->view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, from + QPoint(3, 3));
    // Drag distance is measured as the sum of both axes: this point is startDragDistance() + 25
    // away from the press, well past the limit.
    QTest::mouseMove(viewport, from + QPoint(QApplication::startDragDistance() + 5, 20));
    // The drag has ended (the offscreen platform ends it at once); it is deleted later.
    QDrag *drag = fixture->view()->findChild<QDrag *>();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(QApplication::startDragDistance() + 5, 20));
    return drag;
}

void TestViewDrag::selection_dragged_in_shown_order_data()
{
    QTest::addColumn<ViewKind>("kind");

    QTest::newRow("table") << ViewKind::Table;
    QTest::newRow("matrix") << ViewKind::Matrix;
    QTest::newRow("ordered") << ViewKind::Ordered;
}

// Selected out of order, pulled by the middle item: the whole selection goes, one
// URL per item (however many cells of its row are selected), in the order shown.
void TestViewDrag::selection_dragged_in_shown_order()
{
    QFETCH(ViewKind, kind);

    QAbstractItemView *view = fixture->show(kind, base);
    QVERIFY(view);
    // Selected as d, a, b but expected in the drag as a, b, d.
    for (const char *name : {"d.txt", "a.txt", "b.txt"})
        view->selectionModel()->select(fixture->index_of(path(QLatin1String(name))),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current item without touching the selection. It is d.txt while the pull
    // goes by b.txt, so the last check can tell whether the press moved the current item for good.
    view->selectionModel()->setCurrentIndex(fixture->index_of(path(QStringLiteral("d.txt"))), QItemSelectionModel::NoUpdate);
    const QModelIndexList selected_before = view->selectionModel()->selectedIndexes();

    QDrag *drag = press_and_pull(fixture->centre_of(path(QStringLiteral("b.txt"))));
    QVERIFY(drag);

    QCOMPARE(drag->source(), view);
    QCOMPARE(drag->mimeData()->urls(), QList<QUrl>({QUrl::fromLocalFile(path(QStringLiteral("a.txt"))),
                                                    QUrl::fromLocalFile(path(QStringLiteral("b.txt"))),
                                                    QUrl::fromLocalFile(path(QStringLiteral("d.txt")))}));
    // Just the URLs: a drag made by the item model itself would normally add Qt's own item data
    // format.
    QCOMPARE(drag->mimeData()->formats(), QStringList{QStringLiteral("text/uri-list")});
    const QIcon icon = fixture->model()->fileIcon(fixture->model()->index(path(QStringLiteral("a.txt"))));
    // The card is expected to show the first item in shown order, a.txt, though b.txt was pulled,
    // with a count of 3. It is built with the view's pixel ratio, or the images would differ in
    // size.
    const DragPreview preview(QStringLiteral("a.txt"), icon, 3, view->devicePixelRatioF());
    QCOMPARE(drag->pixmap().toImage(), preview.pixmap().toImage());
    QCOMPARE(drag->hotSpot(), preview.hot_spot());

    // Nothing took the drop: the items and the view are as they were.
    for (const char *name : {"a.txt", "b.txt", "d.txt"})
        QVERIFY(QFileInfo::exists(path(QLatin1String(name))));
    QCOMPARE(view->selectionModel()->selectedIndexes(), selected_before);
    QCOMPARE(view->currentIndex(), fixture->index_of(path(QStringLiteral("d.txt"))));
}

void TestViewDrag::band_selection_dragged_data()
{
    QTest::addColumn<ViewKind>("kind");

    QTest::newRow("table") << ViewKind::Table;
    QTest::newRow("matrix") << ViewKind::Matrix;
    QTest::newRow("ordered") << ViewKind::Ordered;
}

// Items that a band selected were never pressed as far as the toolkit knows.
void TestViewDrag::band_selection_dragged()
{
    QFETCH(ViewKind, kind);

    QAbstractItemView *view = fixture->show(kind, base);
    QVERIFY(view);
    QWidget *viewport = view->viewport();
    // A press on an item would start a drag; only one on empty space starts a band.
    const QPoint start = fixture->empty_space();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(viewport, fixture->centre_of(path(QStringLiteral("c.txt"))));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, fixture->centre_of(path(QStringLiteral("c.txt"))));
    // The band runs from the empty space to the middle of c.txt, so it takes in d.txt on the way
    // and leaves out a.txt and b.txt.
    QCOMPARE(selected_names(view), QStringList({"c.txt", "d.txt"}));

    // This is the first press on d.txt itself, and it must drag the whole band selection rather
    // than reduce it to one item.
    QDrag *drag = press_and_pull(fixture->centre_of(path(QStringLiteral("d.txt"))));
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->urls(), QList<QUrl>({QUrl::fromLocalFile(path(QStringLiteral("c.txt"))),
                                                    QUrl::fromLocalFile(path(QStringLiteral("d.txt")))}));
}

void TestViewDrag::no_drag_from_search_results_data()
{
    QTest::addColumn<ViewKind>("kind");

    QTest::newRow("table") << ViewKind::Table;
    QTest::newRow("matrix") << ViewKind::Matrix;
}

void TestViewDrag::no_drag_from_search_results()
{
    QFETCH(ViewKind, kind);

    QAbstractItemView *view = fixture->show(kind, base);
    QVERIFY(view);
    // A stand-alone model with the full path in Qt::UserRole takes the place of the folder
    // listing.
    QStandardItemModel results(0, 4);
    auto *name = new QStandardItem(QStringLiteral("a.txt"));
    name->setData(path(QStringLiteral("a.txt")), Qt::UserRole);
    results.appendRow({name, new QStandardItem(), new QStandardItem(), new QStandardItem()});
    view->setModel(&results);
    // Has to come after setModel(), which gives the view a new selection model.
    view->selectionModel()->select(results.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTRY_VERIFY(view->visualRect(results.index(0, 0)).isValid());

    QVERIFY(!press_and_pull(view->visualRect(results.index(0, 0)).center()));
    // Puts the fixture's model back before results goes out of scope.
    view->setModel(fixture->proxy());
}

void TestViewDrag::preview_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");

    QTest::newRow("short name, one item") << "a.txt" << 1;
    QTest::newRow("short name, two items") << "a.txt" << 2;
    QTest::newRow("long name, twelve items")
        << "a name far too long to be shown whole under the icon of the preview card.txt" << 12;
}

void TestViewDrag::preview()
{
    QFETCH(QString, name);
    QFETCH(int, count);

    // A plain red square, so that pixels of the icon can be told from the card by colour.
    QPixmap icon_image(64, 64);
    icon_image.fill(Qt::red);
    const DragPreview preview(name, QIcon(icon_image), count);
    const QImage card = preview.pixmap().toImage();

    const QFontMetrics metrics(QFont(QStringLiteral("Inter"), 11));
    // The expected size is worked out here independently of the class, with names cut in the
    // middle at 180 pixels.
    const QString shown = metrics.elidedText(name, Qt::ElideMiddle, 180);
    // The wider of icon and text, plus 12 pixels on each side: "a.txt" is narrower than the icon,
    // giving 64 + 24 = 88, and the widest card is 180 + 24 = 204.
    const int width = std::max(64, metrics.horizontalAdvance(shown)) + 24;
    QCOMPARE(card.size(), QSize(width, 64 + metrics.height() + 36));
    if (name.size() < 10)
        QCOMPARE(width, 88);
    else
        QVERIFY(shown.contains(QChar(0x2026)) && width <= 204);
    // The middle of the icon: 12 pixels of margin above it plus half its height of 64 make 44.
    QCOMPARE(preview.hot_spot(), QPoint(width / 2, 44));

    // The icon at the top centre, on the card.
    QCOMPARE(card.pixelColor(preview.hot_spot()), QColor(Qt::red));
    // Two pixels left of the icon, where only the half-transparent card shows; at a width of 88
    // that is x = 10.
    QCOMPARE(card.pixelColor((width - 64) / 2 - 2, 44).alpha(), 180);
    // The badge's fill, above its number, only for two items or more.
    const QColor badge_side = card.pixelColor(width - 4 - 11, 6);
    if (count > 1)
        QCOMPARE(badge_side, QColor(0, 122, 255));
    else
        QCOMPARE(badge_side.alpha(), 180);
    // Outside the rounded corner nothing is drawn.
    QCOMPARE(card.pixelColor(0, 0).alpha(), 0);
}

void TestViewDrag::drag_leaves_the_selection_as_it_was_data()
{
    QTest::addColumn<ViewKind>("kind");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("table, drag leaves the view") << ViewKind::Table << false;
    QTest::newRow("table, dropped where it lies") << ViewKind::Table << true;
    QTest::newRow("matrix, drag leaves the view") << ViewKind::Matrix << false;
    QTest::newRow("ordered, dropped where it lies") << ViewKind::Ordered << true;
}

// d.txt pulled upwards across the other items of its own view: hovering marks each
// in turn, and once the drag has gone the selection is the one it started with,
// so that the next command acts on what the user chose.
void TestViewDrag::drag_leaves_the_selection_as_it_was()
{
    QFETCH(ViewKind, kind);
    QFETCH(bool, dropped);

    QAbstractItemView *view = fixture->show(kind, base);
    QVERIFY(view);
    const QModelIndex dragged = fixture->index_of(path(QStringLiteral("d.txt")));
    // Makes d.txt the only selected item and the current one, the state both endings must restore.
    view->selectionModel()->setCurrentIndex(dragged, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QDrag *drag = press_and_pull(fixture->centre_of(path(QStringLiteral("d.txt"))));
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->urls(), QList<QUrl>{QUrl::fromLocalFile(path(QStringLiteral("d.txt")))});

    // The offscreen platform ends a drag at once: its events over the view are sent here.
    QMimeData data;
    // The URLs are copied into an object of the test's own, since the finished drag and its data
    // may be deleted at any turn of the event loop.
    data.setUrls(drag->mimeData()->urls());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QWidget *viewport = view->viewport();
    // Views expect an enter event before any move, and its acceptance shows that they would take
    // these URLs.
    QDragEnterEvent enter(fixture->centre_of(path(QStringLiteral("d.txt"))), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    for (const char *over : {"c.txt", "b.txt", "a.txt"}) {
        QDragMoveEvent move(fixture->centre_of(path(QLatin1String(over))), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    // Only the last item hovered is marked: each mark replaces the one before, and d.txt itself is
    // not selected just now.
    QCOMPARE(selected_names(view), QStringList{"a.txt"});

    if (dropped) {
        // Onto the folder it lies in: nothing to do, nothing asked.
        const QPoint empty = fixture->empty_space();
        // isNull() is true for (0, 0), which is not accepted as a place to drop.
        QVERIFY(!empty.isNull());
        QDropEvent drop(QPointF(empty), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // The refused drop is still an end of the drag, so the selection has to be restored on
        // this path just as on leaving.
        QVERIFY(!drop.isAccepted());
    } else {
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
    }
    QCOMPARE(selected_names(view), QStringList{"d.txt"});
    // The current index may be in another column of the row, while dragged is in column 0, so both
    // are compared there.
    QCOMPARE(view->currentIndex().siblingAtColumn(0), dragged);
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        QVERIFY(QFileInfo::exists(path(QLatin1String(name))));
}

VANTREL_TEST_MAIN(TestViewDrag)
#include "tst_viewdrag.moc"
