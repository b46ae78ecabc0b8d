/*
 * Drives the mouse over the file views and checks which of six files end up selected, both in the
 * middle of a gesture and after it. Three gestures are covered: dragging a rubber band, pressing
 * on empty space and clicking on items, each with and without modifier keys. The files are made
 * once and shared, while each row gets a fresh ViewFixture. A test shows a view, sets a known
 * selection with select(), sends mouse events to the viewport, and compares what selected() reads
 * back from the selection model.
 */
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "support/viewfixture.h"
#include "views/explorerproxymodel.h"

#include <QApplication>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// selected() walks this list, so the expected lists in the data functions must keep the same order
// whatever the order of selection was.
const QStringList names = {"f1", "f2", "f3", "f4", "f5", "f6"};

} // namespace

class TestViewSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void band_selects_crossed_items_data();
    void band_selects_crossed_items();
    void press_on_empty_space_data();
    void press_on_empty_space();
    void press_on_items_data();
    void press_on_items();

private:
    QString path(const QString &name) const { return base + QLatin1Char('/') + name; }
    QPoint centre_of(const QString &name) const { return fixture->centre_of(path(name)); }
    QWidget *viewport() const { return fixture->view()->viewport(); }
    void select(const QStringList &selected, const QString &current);
    // The names of the selected items; in the table only whole rows count.
    QStringList selected() const;

    // Set once in initTestCase() and only read afterwards; the tests change selections, not files.
    QString base;
    // Replaced for every data row, so no selection, current item or rubber band carries over from
    // one row to the next.
    std::unique_ptr<ViewFixture> fixture;
};

void TestViewSelection::initTestCase()
{
    base = TestEnvironment::instance().make_work_dir(QStringLiteral("selection"));
    for (const QString &name : names)
        QVERIFY(make_file(path(name)));
}

void TestViewSelection::init()
{
    fixture = std::make_unique<ViewFixture>();
}

void TestViewSelection::cleanup()
{
    fixture.reset();
}

// Puts the view in a known state without the mouse. The current item need not be among the
// selected ones: the two are set separately.
void TestViewSelection::select(const QStringList &selected, const QString &current)
{
    QItemSelectionModel *selection = fixture->view()->selectionModel();
    // Clears the selection only; the current item is left for the last line to set.
    selection->clearSelection();
    for (const QString &name : selected)
        selection->select(fixture->index_of(path(name)), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current item without touching the selection just built. A plain
    // setCurrentIndex() on the view could select it as well.
    selection->setCurrentIndex(fixture->index_of(path(current)), QItemSelectionModel::NoUpdate);
}

QStringList TestViewSelection::selected() const
{
    const QAbstractItemView *view = fixture->view();
    QStringList found;
    for (const QString &name : names) {
        const QModelIndex index = fixture->index_of(path(name));
        // In the table a row counts only if all its columns are selected, so a band that picked
        // single cells would be reported as nothing. The list views have one index per file, and
        // asking for that index is enough.
        const bool is_selected = qobject_cast<const QTableView *>(view)
            ? view->selectionModel()->isRowSelected(index.row(), index.parent())
            : view->selectionModel()->isSelected(index);
        if (is_selected)
            found << name;
    }
    return found;
}

void TestViewSelection::band_selects_crossed_items_data()
{
    QTest::addColumn<ViewKind>("kind");
    QTest::addColumn<Qt::KeyboardModifiers>("at_press");
    QTest::addColumn<Qt::KeyboardModifiers>("at_moves");
    QTest::addColumn<QStringList>("selected");

    // f1 is selected beforehand, then the band covers f4 to f6 and shrinks to f5 and f6. Replacing
    // leaves f5 and f6; adding keeps f1 and also f4, which the band no longer crosses.
    const QStringList crossed{"f5", "f6"};
    const QStringList added{"f1", "f4", "f5", "f6"};
    const struct
    {
        const char *name;
        ViewKind kind;
    } kinds[] = {{"table", ViewKind::Table}, {"matrix", ViewKind::Matrix}, {"ordered", ViewKind::Ordered}};
    for (const auto &k : kinds) {
        const QByteArray name(k.name);
        QTest::addRow("%s, no key", name.constData()) << k.kind << Qt::KeyboardModifiers() << Qt::KeyboardModifiers() << crossed;
        QTest::addRow("%s, control", name.constData()) << k.kind << Qt::KeyboardModifiers(Qt::ControlModifier)
                                          << Qt::KeyboardModifiers(Qt::ControlModifier) << added;
        QTest::addRow("%s, shift", name.constData()) << k.kind << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << Qt::KeyboardModifiers(Qt::ShiftModifier) << added;
        // The key counts at each move: let go, the band replaces again.
        QTest::addRow("%s, key let go", name.constData()) << k.kind << Qt::KeyboardModifiers(Qt::ControlModifier)
                                             << Qt::KeyboardModifiers() << crossed;
    }
}

// A band from the empty corner below the items, first over f4 to f6, then back to
// f5 and f6: without keys each move selects what the band crosses now, with a key
// it only adds.
void TestViewSelection::band_selects_crossed_items()
{
    QFETCH(ViewKind, kind);
    QFETCH(Qt::KeyboardModifiers, at_press);
    QFETCH(Qt::KeyboardModifiers, at_moves);
    QFETCH(QStringList, selected);

    QVERIFY(fixture->show(kind, base));
    // f1 lies outside the band's path, so whether it survives shows if the band replaced the
    // selection or added to it.
    select({QStringLiteral("f1")}, QStringLiteral("f1"));
    QSignalSpy clicks(fixture->view(), &QAbstractItemView::clicked);

    const QPoint start = fixture->empty_space();
    QVERIFY(!start.isNull());
    QTest::mousePress(viewport(), Qt::LeftButton, at_press, start);
    // The larger band comes first on purpose: only shrinking it from f4 to f5 tells a selection
    // that follows the band from one that merely grows.
    for (const QString &over : {QStringLiteral("f4"), QStringLiteral("f5")}) {
        // QTest's moves carry no keys.
        const QPoint pos = centre_of(over);
        // A move has no button of its own, hence NoButton, but the left button is reported as
        // held, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, pos, viewport()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, at_moves);
        QApplication::sendEvent(viewport(), &move);
    }

    const auto *band = viewport()->findChild<QRubberBand *>();
    QVERIFY(band && band->isVisible());
    // QRect takes the top left and bottom right corners. The drag went up and to the left, so its
    // end is the top left one and its start the bottom right one.
    QCOMPARE(band->geometry(), QRect(centre_of(QStringLiteral("f5")), start));
    QCOMPARE(this->selected(), selected);

    QTest::mouseRelease(viewport(), Qt::LeftButton, at_moves, centre_of(QStringLiteral("f5")));
    QVERIFY(!band->isVisible());
    // The release over f5 ends a drag, so the view must not report it as a click on f5.
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(this->selected(), selected);
    // The band changes the selection but not the current item, which is still f1.
    QCOMPARE(fixture->view()->currentIndex(), fixture->index_of(path(QStringLiteral("f1"))));
}

void TestViewSelection::press_on_empty_space_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QStringList>("selected");

    // Each row starts with f2 and f3 selected. Without a key the press clears them, with Control
    // or Shift they stay, and the right button behaves like the left.
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << QStringList();
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << QStringList();
    QTest::newRow("left with control") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier)
                                       << QStringList{"f2", "f3"};
    QTest::newRow("right with shift") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                      << QStringList{"f2", "f3"};
}

// The selection changes at the press, before any move; a band of no size shows.
void TestViewSelection::press_on_empty_space()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QStringList, selected);

    QVERIFY(fixture->show(ViewKind::Table, base));
    const QPoint start = fixture->empty_space();
    QRubberBand *first_band = nullptr;
    // The second press is one pixel up and to the left of the first, so a band that kept its old
    // position would fail the check.
    for (int band = 0; band < 2; ++band) {
        select({QStringLiteral("f2"), QStringLiteral("f3")}, QStringLiteral("f3"));
        QTest::mousePress(viewport(), button, keys, start - QPoint(band, band));
        // All bands are collected and not just the first, so that a second one created by the
        // second press is noticed.
        const QList<QRubberBand *> bands = viewport()->findChildren<QRubberBand *>();
        QCOMPARE(bands.size(), 1);
        QVERIFY(bands.first()->isVisible());
        QCOMPARE(bands.first()->geometry().topLeft(), start - QPoint(band, band));
        // An empty rectangle can still be at a definite position, which is why the corner is
        // compared separately.
        QVERIFY(bands.first()->geometry().isEmpty());
        QCOMPARE(this->selected(), selected);
        // Even where the selection was cleared, f3 remains the current item.
        QCOMPARE(fixture->view()->currentIndex(), fixture->index_of(path(QStringLiteral("f3"))));
        QTest::mouseRelease(viewport(), button, keys, start);
        QVERIFY(!bands.first()->isVisible());
        // One band, shown again for every press.
        if (!first_band)
            first_band = bands.first();
        QCOMPARE(bands.first(), first_band);
    }
}

// Each row holds two expectations, one between press and release and one after, because some
// changes must wait for the release.
void TestViewSelection::press_on_items_data()
{
    QTest::addColumn<ViewKind>("kind");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QStringList>("selected_at_press");
    QTest::addColumn<QString>("current_at_press");
    QTest::addColumn<QStringList>("selected_after_click");

    // f2 and f4 are selected, f4 is current.
    for (ViewKind kind : {ViewKind::Table, ViewKind::Matrix}) {
        const QByteArray name = kind == ViewKind::Table ? "table" : "matrix";
        // The press keeps the selection for a drag; the click, once released, leaves
        // the item alone selected.
        QTest::addRow("%s, selected item", name.constData()) << kind << "f2" << Qt::KeyboardModifiers() << QStringList{"f2", "f4"}
                                                << "f4" << QStringList{"f2"};
        QTest::addRow("%s, unselected item", name.constData()) << kind << "f3" << Qt::KeyboardModifiers() << QStringList{"f3"}
                                                  << "f3" << QStringList{"f3"};
        QTest::addRow("%s, control on an unselected item", name.constData())
            << kind << "f3" << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList{"f2", "f3", "f4"} << "f3"
            << QStringList{"f2", "f3", "f4"};
        // Control on the selected f2 makes it current at once, but takes it out of the selection
        // only at the release, leaving f4.
        QTest::addRow("%s, control on a selected item", name.constData())
            << kind << "f2" << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList{"f2", "f4"} << "f2"
            << QStringList{"f4"};
        // Shift extends from the current f4 to f6. f2 lies outside that range and stays selected.
        QTest::addRow("%s, shift", name.constData()) << kind << "f6" << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                        << QStringList{"f2", "f4", "f5", "f6"} << "f6" << QStringList{"f2", "f4", "f5", "f6"};
    }
}

// A press on a selected item leaves selection and current item alone until the
// release; otherwise the view selects, toggles and extends as the toolkit's views do.
void TestViewSelection::press_on_items()
{
    QFETCH(ViewKind, kind);
    QFETCH(QString, pressed);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QStringList, selected_at_press);
    QFETCH(QString, current_at_press);
    QFETCH(QStringList, selected_after_click);

    QVERIFY(fixture->show(kind, base));
    select({QStringLiteral("f2"), QStringLiteral("f4")}, QStringLiteral("f4"));
    QSignalSpy clicks(fixture->view(), &QAbstractItemView::clicked);

    QTest::mousePress(viewport(), Qt::LeftButton, keys, centre_of(pressed));
    QCOMPARE(selected(), selected_at_press);
    // In the table the press can land in any column, so both sides are compared at the first
    // column, that is by file.
    QCOMPARE(fixture->view()->currentIndex().siblingAtColumn(0), fixture->index_of(path(current_at_press)));

    QTest::mouseRelease(viewport(), Qt::LeftButton, keys, centre_of(pressed));
    QCOMPARE(selected(), selected_after_click);
    // Press and release on the same item make exactly one click, whatever the keys and whether or
    // not the selection changed.
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.first().first().value<QModelIndex>().siblingAtColumn(0), fixture->index_of(path(pressed)));
}

VANTREL_TEST_MAIN(TestViewSelection)
#include "tst_viewselection.moc"
