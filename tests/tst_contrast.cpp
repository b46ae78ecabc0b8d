// Every button and label stays readable under every colour theme: text against
// its background reaches 4.5:1, with the colours the style sheets give them; so
// do selected rows and menu items, and a folder icon on a selected row 3:1.
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "settings/colourcontrast.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationprogressdialog.h"
#include "views/filetableview.h"
#include "views/renamedelegate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// The colour behind a widget that paints no background of its own: the nearest
// ancestor that does.
QColor background_of(const QWidget *widget)
{
    // Starts at the parent, so the widget's own palette is not consulted. A tool bar counts as
    // painting its background even when autoFillBackground is off.
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->isWindow() || w->autoFillBackground() || qobject_cast<const QToolBar *>(w))
            return w->palette().color(QPalette::Window);
    }
    // Reached only when the widget has no parent, since the topmost ancestor is a window and ends
    // the loop.
    return widget->palette().color(QPalette::Window);
}

// "what: ratio" for each visible button and label of `root` below 4.5:1.
QStringList unreadable(const QWidget *root, const QString &where)
{
    QStringList found;
    auto check = [&](const QWidget *w, const QString &text, const QColor &fg, const QColor &bg) {
        // For example, #777777 on #ffffff gives about 4.48 and is reported, while #767676 gives
        // about 4.54 and passes.
        const double ratio = contrast_ratio(fg, bg);
        if (ratio < 4.5)
            found << QStringLiteral("%1, \"%2\": %3 on %4, %5:1")
                         .arg(where, text, fg.name(), bg.name())
                         .arg(ratio, 0, 'f', 2);
        Q_UNUSED(w)
    };
    for (QLabel *label : root->findChildren<QLabel *>()) {
        // Hidden widgets and those without text have nothing to read, so a label must be shown and
        // filled before this function is called.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        // Polishing applies the style sheet; before it, the palette may still hold colours the
        // user will not see.
        label->ensurePolished();
        check(label, label->text(), label->palette().color(QPalette::WindowText), background_of(label));
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        button->ensurePolished();
        const QPalette p = button->palette();
        // The button's kind decides which colours are compared: a push button has a face of its
        // own, a tool button shows what lies behind it, and others, such as check boxes, draw
        // their text in the window's text colour.
        if (qobject_cast<QPushButton *>(button))
            check(button, button->text(), p.color(QPalette::ButtonText), p.color(QPalette::Button));
        else if (qobject_cast<QToolButton *>(button))
            check(button, button->text(), p.color(QPalette::ButtonText), background_of(button));
        else
            check(button, button->text(), p.color(QPalette::WindowText), background_of(button));
    }
    return found;
}

// The delegate with its style option reachable, as the views fill it.
class OpenDelegate : public RenameDelegate
{
public:
    using RenameDelegate::RenameDelegate;
    using RenameDelegate::initStyleOption;
};

// The colour in `area` of the image that stands out most from `background`: the
// text or icon drawn there.
QColor strongest_against(const QImage &image, const QRect &area, const QColor &background)
{
    // Starts from the background itself at 1:1, the lowest ratio there is. If nothing is drawn in
    // the area, the background is returned and the caller's check fails instead of passing on an
    // empty picture.
    QColor best = background;
    double best_ratio = 1.0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Clipped to the image, so that pixel() is not asked for a point outside it; an area wholly
    // outside gives no rounds at all.
    const QRect inside = area & argb.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Partly transparent pixels, such as the soft edges of an icon, would be blended with
            // what lies below, so their stored colour is not the one seen.
            if (qAlpha(pixel) != 255)
                continue;
            const double ratio = contrast_ratio(QColor(pixel), background);
            if (ratio > best_ratio) {
                best_ratio = ratio;
                best = QColor(pixel);
            }
        }
    }
    return best;
}

// "what: ratio" for the selected rows of the pane's views and tree below 4.5:1,
// for a selected menu item below 4.5:1, and for a selected folder's icon below 3:1.
QStringList unreadable_selection(Vantrel &window)
{
    // Collects failures instead of stopping at the first one. The rows are judged by palette
    // colours, but the icon and the menu item by the pixels drawn.
    QStringList found;
    auto check = [&](const QString &what, const QColor &fg, const QColor &bg, double least) {
        const double ratio = contrast_ratio(fg, bg);
        if (ratio < least)
            found << QStringLiteral("%1: %2 on %3, %4:1").arg(what, fg.name(), bg.name()).arg(ratio, 0, 'f', 2);
    };
    ExplorerPane *pane = window.pane_left;
    QList<QAbstractItemView *> views = pane->views();
    views.append(pane->tree);
    for (QAbstractItemView *view : views) {
        view->ensurePolished();
        const QPalette p = view->palette();
        check(QStringLiteral("selected row of %1").arg(QString::fromLatin1(view->metaObject()->className())),
              p.color(QPalette::HighlightedText), p.color(QPalette::Highlight), 4.5);
    }

    // A folder icon on a selected row: the home folder's row in the tree.
    OpenDelegate delegate(pane->tree);
    const QModelIndex folder = pane->tree_proxy->mapFromFileSystem(window.model->index(QDir::homePath()));
    QStyleOptionViewItem option;
    option.decorationSize = QSize(32, 32);
    // Set before initStyleOption() is called, so that the delegate sees a selected row when it
    // fills in the icon.
    option.state |= QStyle::State_Selected;
    delegate.initStyleOption(&option, folder);
    const QColor highlight = pane->tree->palette().color(QPalette::Highlight);
    const QImage icon = option.icon.pixmap(32, 32).toImage();
    // A missing icon is reported as a failure; skipping it would let the check pass without
    // measuring anything.
    if (icon.isNull())
        found << QStringLiteral("no folder icon");
    else
        check(QStringLiteral("folder icon on a selected row"), strongest_against(icon, icon.rect(), highlight),
              highlight, 3.0);

    // Made a child of the window, so that it takes on the window's style sheet.
    QMenu menu(&window);
    QAction *action = menu.addAction(QStringLiteral("Move to Trash"));
    // popup() returns at once, where exec() would block until the menu is closed.
    menu.popup(window.geometry().center());
    if (QTest::qWaitForWindowExposed(&menu)) {
        menu.setActiveAction(action);
        const QImage shot = menu.grab().toImage();
        const QRect item = menu.actionGeometry(action);
        // The item's background, beside its text.
        const QColor back(shot.pixel(item.left() + 2, item.center().y()));
        // The margins keep the item's border out of the search, or a strong frame line could pass
        // for text: an item of 100 by 20 is searched over 92 by 16.
        check(QStringLiteral("selected menu item"), strongest_against(shot, item.adjusted(4, 2, -4, -2), back),
              back, 4.5);
    } else {
        found << QStringLiteral("menu not shown");
    }
    menu.close();
    return found;
}

// These must match the entries of the settings dialog's combo box letter for letter:
// setCurrentText() ignores an unknown name, and the theme check in every_theme_reads() then fails.
const QStringList themes = {
    QStringLiteral("Blue 3D"),        QStringLiteral("Midnight Dark"), QStringLiteral("Nordic Snow"),
    QStringLiteral("Charcoal Slate"), QStringLiteral("Lavender Night"), QStringLiteral("Emerald Forest"),
    QStringLiteral("Rose Garden"),    QStringLiteral("Midnight Gold"), QStringLiteral("Coffee Bean"),
    QStringLiteral("Cyber Orange"),
};

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ratio_data();
    void ratio();
    void every_theme_reads_data();
    void every_theme_reads();
};

// Each row must begin without a saved theme; the "first start" row depends on it, as it chooses
// none.
void TestContrast::init()
{
    TestEnvironment::clear_settings();
}

void TestContrast::ratio_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("expected");

    // White has luminance 1 and black 0, and 0.05 is added to both: 1.05 / 0.05 = 21.
    QTest::newRow("black on white") << "#000000" << "#ffffff" << 21.0;
    QTest::newRow("same colour") << "#777777" << "#777777" << 1.0;
    QTest::newRow("order does not matter") << "#ffffff" << "#000000" << 21.0;
    // Published values of the accessibility guidelines' formula.
    QTest::newRow("grey 767676 on white") << "#767676" << "#ffffff" << 4.54;
    QTest::newRow("dark grey on near-black") << "#333333" << "#001d3d" << 1.33;
}

void TestContrast::ratio()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, expected);
    // The expected values are rounded to two decimals, so a difference below 0.02 is accepted.
    QVERIFY2(qAbs(contrast_ratio(QColor(a), QColor(b)) - expected) < 0.02,
             qPrintable(QString::number(contrast_ratio(QColor(a), QColor(b)))));
}

void TestContrast::every_theme_reads_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("first_start");
    // With `first_start` set, the theme is not chosen but left as the window starts with it. The
    // same name comes again in the loop, this time picked in the dialog.
    QTest::newRow("first start") << QStringLiteral("Midnight Gold") << true;
    for (const QString &theme : themes)
        QTest::newRow(qPrintable(theme)) << theme << false;
}

void TestContrast::every_theme_reads()
{
    QFETCH(QString, theme);
    QFETCH(bool, first_start);

    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList found;

    if (!first_start) {
        // Choosing the theme in the dialog, as a user does, also sets the font colour.
        QTimer::singleShot(0, &window, [&] {
            // Runs inside open_settings(), which does not return until the dialog is closed. That
            // is why the timer is set before that call, and why the dialog is closed at the end
            // here.
            auto *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto *combo = dialog->findChild<QComboBox *>();
            QVERIFY(combo);
            combo->setCurrentText(theme);
            // Measured while the dialog is still open, so it is read in the theme just chosen.
            found << unreadable(dialog, QStringLiteral("settings"));
            dialog->close();
        });
        window.open_settings();
        // Without this, a choice that had no effect would have the previous theme's colours
        // measured under the new name.
        QCOMPARE(window.current_ui_theme, theme);
    }

    found << unreadable(&window, QStringLiteral("window"));
    found << unreadable_selection(window);

    QWidget *view = window.pane_left->table;
    FileOperationProgressDialog progress(QStringLiteral("Pasting"), view);
    progress.show();
    // Figures that agree with each other: the 33,333,223 bytes left at 2.5 million a second take
    // about 13 seconds. They give the dialog's labels text, and empty labels would be skipped by
    // the check.
    FileOperationProgressDialog::Figures figures;
    figures.item_name = QStringLiteral("report.txt");
    figures.items_done = 3;
    figures.items_total = 10;
    figures.files_done = 3;
    figures.files_total = 10;
    figures.bytes_done = 12345678;
    figures.bytes_total = 45678901;
    figures.bytes_per_second = 2.5e6;
    figures.seconds_left = 13;
    progress.show_progress(figures);
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    found << unreadable(&progress, QStringLiteral("progress"));
    progress.close();

    // A folder still being listed is covered in the view's own colours, its words
    // readable. The words come after a wait that a one-file folder never makes:
    // the test gives them to the cover as that wait would.
    {
        const QString fresh = TestEnvironment::instance().make_work_dir(QStringLiteral("cover"));
        // A folder that the model has not listed yet; one already loaded might not be covered at
        // all.
        QVERIFY(QDir(fresh).mkpath(theme));
        QFile one(fresh + QLatin1Char('/') + theme + QStringLiteral("/one.txt"));
        QVERIFY(one.open(QIODevice::WriteOnly));
        one.close();
        QAbstractItemView *shown = window.pane_left->active_view();
        QVERIFY(window.pane_left->navigate(fresh + QLatin1Char('/') + theme));
        // Looked up with no wait after navigate(), because the cover goes away once the listing is
        // in.
        auto *cover = shown->findChild<QLabel *>(QStringLiteral("loadingCover"));
        QVERIFY(cover && cover->isVisible());
        cover->setText(QStringLiteral("Loading…"));
        const QImage covered = cover->grab().toImage();
        // A point near the corner, away from the words, gives the cover's background.
        const QColor cover_background = covered.pixelColor(2, 2);
        const QColor words = strongest_against(covered, covered.rect(), cover_background);
        const double ratio = contrast_ratio(words, cover_background);
        if (ratio < 4.5)
            found << QStringLiteral("loading cover: %1 on %2, %3:1")
                         .arg(words.name(), cover_background.name())
                         .arg(ratio, 0, 'f', 2);
        QTRY_VERIFY(!cover->isVisible());
        // Taken only after the cover is hidden, or the cover itself would be in the picture. The
        // sampled point is near the bottom right corner, clear of the single file at the top.
        const QImage view_shot = shown->viewport()->grab().toImage();
        const QColor view_background = view_shot.pixelColor(view_shot.width() - 3, view_shot.height() - 3);
        if (cover_background.rgb() != view_background.rgb())
            found << QStringLiteral("loading cover: background %1, the view's %2")
                         .arg(cover_background.name(), view_background.name());
    }

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Could not copy report.txt"),
                    QMessageBox::Ok, view);
    // show() keeps the test running, where exec() would wait for someone to press OK.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    found << unreadable(&box, QStringLiteral("box"));
    box.close();

    // Everything found is reported together, one failure to a line, so a single run shows all the
    // colours of a theme that fall short.
    QVERIFY2(found.isEmpty(), qPrintable(QLatin1Char('\n') + found.join(QLatin1Char('\n'))));
}

VANTREL_TEST_MAIN(TestContrast)

#include "tst_contrast.moc"
