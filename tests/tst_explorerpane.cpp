/*
 * Checks how a pane turns view settings into icon sizes, fonts, grids, row heights and style
 * sheets, and how it switches between its views. Each test gets a new window with cleared settings
 * and works on its left pane. The views take fonts and a colour sheet, while the input fields take
 * a sheet built by input_style from the window's current theme, so the tests read both back from
 * the widgets. The window is not shown, so fonts set by a style sheet have to be asked for
 * explicitly before they are read.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/testenvironment.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

class TestExplorerPane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void view_settings_from_icon_size_data();
    void view_settings_from_icon_size();
    void constructor_leaves_styles_alone();
    void explicit_font_and_colour();
    void input_size_zero_means_view_size();
    void empty_family_and_colour_change_nothing();
    void unknown_theme_styles_fields_as_default();
    void table_columns();
    void view_modes_data();
    void view_modes();

private:
    Vantrel *window = nullptr;
    // Points into the window. cleanup leaves it as it is, and init sets it again before the next
    // test uses it.
    ExplorerPane *pane = nullptr;
};

void TestExplorerPane::init()
{
    // Has to come before the window is built, or settings saved by an earlier test could change
    // the starting values.
    TestEnvironment::clear_settings();
    window = new Vantrel();
    pane = window->pane_left;
}

void TestExplorerPane::cleanup()
{
    delete window;
    window = nullptr;
}

// The expected grid is two and a half icons wide but at least 100, and 40 higher than the icon; a
// row is 8 higher. For 41 that gives 102.5, cut down to 102, by 81, and a row of 49. For 24 the
// width would be 60, so the minimum of 100 applies.
void TestExplorerPane::view_settings_from_icon_size_data()
{
    QTest::addColumn<int>("icon_size");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<int>("font_size");
    QTest::addColumn<int>("row_height");

    QTest::newRow("16") << 16 << QSize(100, 56) << 11 << 24;
    QTest::newRow("24") << 24 << QSize(100, 64) << 14 << 32;
    QTest::newRow("41") << 41 << QSize(102, 81) << 22 << 49;
    QTest::newRow("48") << 48 << QSize(120, 88) << 25 << 56;
    QTest::newRow("64") << 64 << QSize(160, 104) << 32 << 72;
}

void TestExplorerPane::view_settings_from_icon_size()
{
    QFETCH(int, icon_size);
    QFETCH(QSize, grid);
    QFETCH(int, font_size);
    QFETCH(int, row_height);

    pane->apply_view_settings(icon_size);

    const QSize icon(icon_size, icon_size);
    // The casts give the four different view classes one common pointer type, which the braced
    // list needs.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(pane->table),
                                    static_cast<QAbstractItemView *>(pane->list_view),
                                    static_cast<QAbstractItemView *>(pane->list_vertical),
                                    static_cast<QAbstractItemView *>(pane->tree)}) {
        QCOMPARE(view->iconSize(), icon);
        QCOMPARE(view->font().pointSize(), font_size);
    }
    QCOMPARE(pane->list_view->gridSize(), grid);
    // An empty size means no fixed grid, so this list spaces its rows by their contents whatever
    // the icon size.
    QCOMPARE(pane->list_vertical->gridSize(), QSize());
    QCOMPARE(pane->table->verticalHeader()->defaultSectionSize(), row_height);
}

void TestExplorerPane::constructor_leaves_styles_alone()
{
    // The constructor's own call gives no colour: views keep no sheet, fields keep
    // the "#333" 13 px style built from the theme.
    ExplorerPane fresh(window, window->model);
    // The new pane has the window as parent but lives on the stack. It is destroyed at the end of
    // the test, before the window, and so is not deleted twice.
    QCOMPARE(fresh.table->styleSheet(), QString());
    QCOMPARE(fresh.tree->styleSheet(), QString());
    // 14 is also the font size that the table of icon sizes expects for icons of 24.
    QCOMPARE(fresh.table->font().pointSize(), 14);
    // A style sheet reaches a widget's font when the widget is polished, which normally happens on
    // first show. Without this call the font would still lack the 13 pixels.
    fresh.path_input->ensurePolished();
    QCOMPARE(fresh.path_input->font().pixelSize(), 13);
    QCOMPARE(fresh.path_input->styleSheet(), fresh.input_style());
    QVERIFY(fresh.path_input->styleSheet().contains(QLatin1String("color: #333;")));
    QVERIFY(fresh.path_input->styleSheet().contains(QLatin1String("font-size: 13px;")));
}

void TestExplorerPane::explicit_font_and_colour()
{
    // After the icon size come the family, the views' point size, the colour, bold, italic, and
    // last the size for the input fields.
    pane->apply_view_settings(32, QStringLiteral("DejaVu Serif"), 17, QStringLiteral("#abcdef"), true,
                              true, 12);
    const QFont font = pane->list_view->font();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(font.pointSize(), 17);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    // The field's own sheet carries the size in pixels and wins over the font's size;
    // family and weight still come from the font.
    pane->search_input->ensurePolished();
    QCOMPARE(pane->search_input->font().pixelSize(), 12);
    QCOMPARE(pane->search_input->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(pane->search_input->font().bold());
    QCOMPARE(pane->table->styleSheet(), QStringLiteral("color: #abcdef;"));
    QCOMPARE(pane->tree->styleSheet(), QStringLiteral("color: #abcdef;"));
    QCOMPARE(pane->path_input->styleSheet(), pane->input_style(QStringLiteral("#abcdef"), 12));

    // With cleared settings the window is expected to start in this theme, so the sheet is spelled
    // out from its border and background.
    const UiTheme gold = window->ui_themes.theme_or_default(QStringLiteral("Midnight Gold"));
    const QString expected = QStringLiteral("QLineEdit { padding: 6px; border-radius: 6px; border: 1px solid ")
        + gold.border + QStringLiteral("; background-color: ") + gold.view_bg
        + QStringLiteral("; color: #abcdef; font-size: 12px; }");
    // Runs of spaces and line breaks are reduced to single spaces, so the layout of the sheet's
    // text does not matter, only its rules and their order.
    QCOMPARE(pane->path_input->styleSheet().simplified(), expected);
}

void TestExplorerPane::input_size_zero_means_view_size()
{
    // The last argument, 0, stands for no size of its own: the fields take the 19 given for the
    // views, read as pixels.
    pane->apply_view_settings(24, QString(), 19, QStringLiteral("#123456"), false, false, 0);
    QCOMPARE(pane->path_input->styleSheet(), pane->input_style(QStringLiteral("#123456"), 19));
    pane->search_input->ensurePolished();
    QCOMPARE(pane->search_input->font().pixelSize(), 19);
}

void TestExplorerPane::empty_family_and_colour_change_nothing()
{
    // The first call sets a colour so that there is something to lose. The second passes an empty
    // one, which must leave both sheets as they are instead of clearing them.
    pane->apply_view_settings(24, QString(), 15, QStringLiteral("#123456"));
    const QString views_sheet = pane->table->styleSheet();
    const QString field_sheet = pane->path_input->styleSheet();

    pane->apply_view_settings(24, QString(), 15, QString());
    // With no family given in either call, the font keeps the application's default family.
    QCOMPARE(pane->table->font().family(), QFont().family());
    QCOMPARE(pane->table->styleSheet(), views_sheet);
    QCOMPARE(pane->path_input->styleSheet(), field_sheet);
}

void TestExplorerPane::unknown_theme_styles_fields_as_default()
{
    const UiTheme gold = window->ui_themes.theme_or_default(QStringLiteral("Midnight Gold"));
    // Setting the name directly is enough, because input_style looks up the theme on every call
    // and nothing has to be applied again.
    window->current_ui_theme = QStringLiteral("No Such Theme");
    const QString sheet = pane->input_style();
    QVERIFY(sheet.contains(QStringLiteral("border: 1px solid ") + gold.border + QLatin1Char(';')));
    QVERIFY(sheet.contains(QStringLiteral("background-color: ") + gold.view_bg + QLatin1Char(';')));

    // A name that is known must bring its own border, so the fallback above does not stand in for
    // every theme.
    window->current_ui_theme = QStringLiteral("Rose Garden");
    const UiTheme rose = window->ui_themes.theme_or_default(QStringLiteral("Rose Garden"));
    QVERIFY(pane->input_style().contains(QStringLiteral("border: 1px solid ") + rose.border));
}

void TestExplorerPane::table_columns()
{
    const QHeaderView *header = pane->table->horizontalHeader();
    QCOMPARE(header->sectionSize(2), 100);
    QCOMPARE(header->sectionSize(3), 150);
    // A stretched last section would grow with the table and override its set width.
    QVERIFY(!header->stretchLastSection());
    for (int section = 0; section < header->count(); ++section)
        QCOMPARE(header->sectionResizeMode(section), QHeaderView::Interactive);
}

void TestExplorerPane::view_modes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("index");
    QTest::newRow("list") << "list" << 0;
    QTest::newRow("icons") << "icons" << 1;
    QTest::newRow("ordered") << "ordered" << 2;
    // An unknown mode shows the same page as ordered, so a bad value still leaves a usable view.
    QTest::newRow("anything else") << "bogus" << 2;
}

void TestExplorerPane::view_modes()
{
    QFETCH(QString, mode);
    QFETCH(int, index);
    // Each row starts from the list mode, so the root index is taken in a known state before the
    // switch.
    pane->set_view_mode(QStringLiteral("list"));
    const QModelIndex root = pane->list_view->rootIndex();
    pane->set_view_mode(mode);
    QCOMPARE(pane->view_stack->currentIndex(), index);
    QCOMPARE(static_cast<QWidget *>(pane->active_view()), pane->view_stack->currentWidget());
    // Switching the page must not move the list away from the folder it shows.
    QCOMPARE(pane->list_view->rootIndex(), root);
}

VANTREL_TEST_MAIN(TestExplorerPane)
#include "tst_explorerpane.moc"
