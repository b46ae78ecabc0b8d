/*
 * Tests how the main window turns a UI theme name and a font colour into style sheets, pane
 * borders, input font sizes and an icon theme. init() points the resource root at a fresh
 * temporary folder and cleanup() undoes that, so a test that needs icon folders creates them there
 * before it builds a Vantrel window. The tests then set fields of the window, call apply_style()
 * and compare the outcome with fixed values or with the row of the matching _data() slot. The
 * window's sheet is compared rule by rule, and a few grabbed pixels check what it paints.
 */
#include "app/resourcepath.h"
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// One parsed rule. A selector list such as "A, B" stays one string, and declarations keep their
// order but lose their semicolons.
struct Rule
{
    QString selector;
    QStringList declarations;
};

// Splits a style sheet into its rules; white space between the parts carries no
// meaning, so selectors and declarations are compared simplified.
QList<Rule> parse_rules(const QString &sheet, QString *problem)
{
    // Walks from brace to brace: "QDialog { color: red; }" gives the selector "QDialog" and the
    // one declaration "color: red". *problem is written only when something is wrong, so the
    // caller must pass in an empty string and test it afterwards.
    QList<Rule> rules;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = sheet.indexOf(QLatin1Char('{'), at);
        if (open < 0)
            break;
        // Rules are taken to be flat: the first closing brace ends the rule.
        const qsizetype close = sheet.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            *problem = QStringLiteral("unclosed rule");
            return rules;
        }
        Rule rule;
        rule.selector = sheet.mid(at, open - at).simplified();
        const QString body = sheet.mid(open + 1, close - open - 1).trimmed();
        // An empty body is reported here as well. Parsing goes on, so a problem found later
        // replaces this text.
        if (!body.endsWith(QLatin1Char(';')))
            *problem = QStringLiteral("declaration without semicolon in ") + rule.selector;
        // The check inside also drops parts of mere white space, as in "; ;". simplified() shrinks
        // runs of white space but adds none, so "color:red" would not equal "color: red".
        for (const QString &declaration : body.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!declaration.trimmed().isEmpty())
                rule.declarations << declaration.simplified();
        }
        rules << rule;
        at = close + 1;
    }
    // A sheet without any brace ends up here with at still 0, so its whole text counts as left
    // over.
    if (!sheet.mid(at).trimmed().isEmpty())
        *problem = QStringLiteral("text after the last rule");
    return rules;
}

// The palette of one expected sheet. It is filled by position, and since the fields share one
// type, a swapped pair would still compile; keep the order in step with the initialiser in
// window_style_sheet_rules().
struct Colours
{
    QString window, view_bg, border, selection, header_bg, text, selected_text;
};

// Builds the whole sheet expected for one palette. Rules and declarations are compared by
// position, so their order here must match the order in the window's sheet, even where another
// order would paint the same.
QList<Rule> expected_rules(const Colours &c)
{
    return {
        {QStringLiteral("QMainWindow"), {QStringLiteral("background-color: ") + c.window}},
        {QStringLiteral("QDialog"), {QStringLiteral("background-color: ") + c.window}},
        {QStringLiteral("QPushButton"),
         {QStringLiteral("background-color: ") + c.border, QStringLiteral("color: ") + c.text,
          QStringLiteral("border: 1px solid ") + c.border, QStringLiteral("border-radius: 4px"),
          QStringLiteral("padding: 5px 14px")}},
        {QStringLiteral("QPushButton:hover, QPushButton:default"),
         {QStringLiteral("border: 1px solid ") + c.selection}},
        {QStringLiteral("QTreeView, QTableView, QListView, QStackedWidget"),
         {QStringLiteral("background-color: ") + c.view_bg, QStringLiteral("border: 1px solid ") + c.border,
          QStringLiteral("border-radius: 6px"), QStringLiteral("selection-background-color: ") + c.selection,
          QStringLiteral("selection-color: ") + c.selected_text, QStringLiteral("outline: none"),
          QStringLiteral("color: ") + c.text}},
        {QStringLiteral("QHeaderView"), {QStringLiteral("background-color: ") + c.header_bg}},
        {QStringLiteral("QHeaderView::section"),
         {QStringLiteral("background-color: ") + c.header_bg, QStringLiteral("border: none"),
          QStringLiteral("border-bottom: 1px solid ") + c.border,
          QStringLiteral("border-right: 1px solid ") + c.border, QStringLiteral("padding: 6px"),
          QStringLiteral("font-weight: 600"), QStringLiteral("color: ") + c.text,
          QStringLiteral("font-size: 15px")}},
        {QStringLiteral("QToolBar"),
         {QStringLiteral("border-bottom: 1px solid ") + c.border, QStringLiteral("background-color: ") + c.window,
          QStringLiteral("spacing: 24px"), QStringLiteral("padding: 16px"), QStringLiteral("font-size: 24px"),
          QStringLiteral("color: ") + c.text}},
        {QStringLiteral("QToolButton"),
         {QStringLiteral("color: ") + c.text, QStringLiteral("background: transparent"),
          QStringLiteral("border: none"), QStringLiteral("border-radius: 4px"), QStringLiteral("padding: 4px")}},
        {QStringLiteral("QToolButton:hover"), {QStringLiteral("background-color: ") + c.border}},
        {QStringLiteral("QMenuBar, QMenu"),
         {QStringLiteral("background-color: ") + c.window, QStringLiteral("color: ") + c.text,
          QStringLiteral("font-size: 32px")}},
        {QStringLiteral("QMenuBar::item:selected"),
         {QStringLiteral("background-color: ") + c.selection, QStringLiteral("color: ") + c.selected_text}},
        {QStringLiteral("QMenu::item:selected"),
         {QStringLiteral("background-color: ") + c.selection, QStringLiteral("color: ") + c.selected_text}},
        {QStringLiteral("QLineEdit"),
         {QStringLiteral("background-color: ") + c.view_bg, QStringLiteral("border: 1px solid ") + c.border,
          QStringLiteral("border-radius: 6px"), QStringLiteral("padding: 6px"), QStringLiteral("color: ") + c.text}},
        {QStringLiteral("QSplitter::handle"), {QStringLiteral("background-color: ") + c.border}},
        {QStringLiteral("QStatusBar"),
         {QStringLiteral("background-color: ") + c.window, QStringLiteral("color: ") + c.text,
          QStringLiteral("border-top: 1px solid ") + c.border}},
        {QStringLiteral("QLabel, QCheckBox"), {QStringLiteral("color: ") + c.text}},
    };
}


// Gives each icon theme a colour of its own, 60 degrees of hue apart: "Midnight Gold" gets hue 30,
// "Nordic Snow" 90 and "nordic snow" 270. The lookup is case-sensitive, so spellings that differ
// in case can be told apart. A name must be in the list, since index -1 would give the invalid hue
// -30.
QColor theme_colour(const QString &theme)
{
    static const QStringList names = {QStringLiteral("Midnight Gold"), QStringLiteral("Nordic Snow"),
                                      QStringLiteral("Coffee Bean"), QStringLiteral("midnight gold"),
                                      QStringLiteral("nordic snow")};
    // QColor compares the colour model along with the values, so the HSV colour is turned into
    // 8-bit RGB, the form in which a pixel is read back from an image.
    return QColor(QColor::fromHsv(static_cast<int>(names.indexOf(theme)) * 60 + 30, 220, 220).rgb());
}

// Returns an invalid colour for a null icon, which equals none of the theme colours.
QColor centre_colour(const QIcon &icon)
{
    if (icon.isNull())
        return QColor();
    // The pixmap may differ in size from the 48 by 48 asked for, so the centre is worked out from
    // the image received.
    const QImage image = icon.pixmap(QSize(48, 48)).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The full sheets a pane carries while active or inactive. They are compared as exact strings and
// stay the same under each theme tested.
const QString active_border = QStringLiteral("QTreeView, QTableView { border: 2px solid #007aff; }");
const QString inactive_border = QStringLiteral("QTreeView, QTableView { border: 1px solid #e9ecef; }");

} // namespace

// Qt Test runs the test slots in declaration order, takes the rows of a test from the slot with
// the same name plus _data, and calls init() and cleanup() around each row.
class TestWindowStyle : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window_style_sheet_rules_data();
    void window_style_sheet_rules();
    void icon_theme_follows_ui_theme_data();
    void icon_theme_follows_ui_theme();
    void scan_themes_finds_folders();
    void scan_themes_without_icons_folder();
    void pane_borders_and_text_under_every_theme_data();
    void pane_borders_and_text_under_every_theme();
    void input_size_follows_dual_view();

private:
    // Deletes its folder when destroyed, so icon folders made for one row are gone before the
    // next.
    std::unique_ptr<QTemporaryDir> root;
};

void TestWindowStyle::init()
{
    // Settings are cleared before a window exists, so that values saved by an earlier test cannot
    // stand in for the first-start defaults.
    TestEnvironment::clear_settings();
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    set_resource_root_override(root->path());
}

void TestWindowStyle::cleanup()
{
    // The override goes first, so that the resource root does not name a folder that is already
    // deleted.
    set_resource_root_override(QString());
    root.reset();
}

void TestWindowStyle::window_style_sheet_rules_data()
{
    QTest::addColumn<QString>("ui_theme");      // null: as a first start leaves it
    QTest::addColumn<QString>("font_colour");   // null: as a first start leaves it
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("view_bg");
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("header_bg");
    QTest::addColumn<QString>("text");
    // Selected rows and menu items: white only where it reads on the selection colour.
    QTest::addColumn<QString>("selected_text");

    // A first start paints all text in Midnight Gold's own text colour.
    QTest::newRow("first start") << QString() << QString() << "#001d3d" << "#000814" << "#003566"
                                 << "#ffc300" << "#001d3d" << "#ffffff" << "#000000";
    // The font colour differs from this theme's own text colour, #ffffff, so the row shows which
    // of the two reaches the sheet.
    QTest::newRow("Midnight Gold") << "Midnight Gold" << "#fedcba" << "#001d3d" << "#000814" << "#003566"
                                   << "#ffc300" << "#001d3d" << "#fedcba" << "#000000";
    QTest::newRow("Blue 3D") << "Blue 3D" << "#0a1b2c" << "#f8f9fa" << "#ffffff" << "#e9ecef" << "#007aff"
                             << "#f1f3f5" << "#0a1b2c" << "#000000";
    QTest::newRow("Nordic Snow") << "Nordic Snow" << "#4c566a" << "#eceff4" << "#ffffff" << "#d8dee9"
                                 << "#88c0d0" << "#e5e9f0" << "#4c566a" << "#000000";
    // A name that no theme bears gets the same six palette colours as Midnight Gold, while the
    // text still takes the font colour.
    QTest::newRow("unknown name") << "Sunset Strip" << "#102030" << "#001d3d" << "#000814" << "#003566"
                                  << "#ffc300" << "#001d3d" << "#102030" << "#000000";
    // The one row that expects white on the selection colour; the others expect black on lighter
    // ones.
    QTest::newRow("Lavender Night") << "Lavender Night" << "#f8f8f2" << "#2b213a" << "#35294a" << "#4d3d6b"
                                    << "#9d4edd" << "#211b2d" << "#f8f8f2" << "#ffffff";
}

void TestWindowStyle::window_style_sheet_rules()
{
    QFETCH(QString, ui_theme);
    QFETCH(QString, font_colour);
    QFETCH(QString, window);
    QFETCH(QString, view_bg);
    QFETCH(QString, border);
    QFETCH(QString, selection);
    QFETCH(QString, header_bg);
    QFETCH(QString, text);
    QFETCH(QString, selected_text);

    Vantrel main_window;
    // isNull() rather than isEmpty() marks the first-start row: there the window is checked just
    // as its constructor left it, without a call to apply_style().
    if (!ui_theme.isNull()) {
        main_window.current_ui_theme = ui_theme;
        main_window.font_params.color = font_colour;
        main_window.apply_style();
        // The name is kept even when it is unknown; falling back to another palette does not
        // rewrite it.
        QCOMPARE(main_window.current_ui_theme, ui_theme);
    } else {
        QCOMPARE(main_window.current_ui_theme, QStringLiteral("Midnight Gold"));
        QCOMPARE(main_window.font_params.color, QStringLiteral("#ffffff"));
    }

    QString problem;
    const QList<Rule> rules = parse_rules(main_window.styleSheet(), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QList<Rule> expected = expected_rules({window, view_bg, border, selection, header_bg, text, selected_text});
    // Checked first, because the loop uses one index for both lists.
    QCOMPARE(rules.size(), expected.size());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        QCOMPARE(rules.at(i).selector, expected.at(i).selector);
        QCOMPARE(rules.at(i).declarations, expected.at(i).declarations);
    }

    // What the sheet paints: the status bar takes the window colour.
    main_window.pane_left->set_view_mode(QStringLiteral("list"));
    // Grabbing pixels needs a window that is laid out and styled, hence the wait until it is
    // exposed.
    main_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main_window));
    QStatusBar *status = main_window.statusBar();
    const QImage shot = status->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(window));

    // The table's header beyond its last section takes the header colour too.
    QHeaderView *header = main_window.pane_left->table->horizontalHeader();
    // Narrow sections leave a bare stretch at the right end of the header, which is the part
    // sampled below.
    for (int section = 0; section < header->count(); ++section)
        header->resizeSection(section, 30);
    // Guards the sample at width - 4. With four sections the length is 120, so the width must be
    // at least 131 and the sample lies at 127 or beyond, clear of the last section.
    QVERIFY2(header->length() + 10 < header->width(), "the sections fill the header");
    const QImage bar = header->grab().toImage();
    QCOMPARE(bar.pixelColor(bar.width() - 4, bar.height() / 2), QColor(header_bg));

    // A box over the window, whose labels take the text colour, takes the window colour.
    QMessageBox box(QMessageBox::Question, QStringLiteral("File Operation"), QStringLiteral("Move?"),
                    QMessageBox::Cancel, &main_window);
    // show() returns at once, whereas exec() would wait for an answer that nobody gives here.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage boxed = box.grab().toImage();
    // Two pixels from the left edge at half height, away from the icon, the labels and the button.
    QCOMPARE(boxed.pixelColor(2, boxed.height() / 2), QColor(window));
}

void TestWindowStyle::icon_theme_follows_ui_theme_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("ui_theme");
    QTest::addColumn<QString>("expected");

    // In each row, start is the icon theme in use before the UI theme changes, and expected is the
    // one in use afterwards.
    const QStringList both = {QStringLiteral("Midnight Gold"), QStringLiteral("Nordic Snow")};
    QTest::newRow("folder of the same name") << both << "Midnight Gold" << "Nordic Snow" << "Nordic Snow";
    // Rose Garden has no folder, so the icons go to Midnight Gold rather than staying with Nordic
    // Snow.
    QTest::newRow("no such folder, Midnight Gold present")
        << both << "Nordic Snow" << "Rose Garden" << "Midnight Gold";
    // With no match and no Midnight Gold to fall back on, the icon theme stays as it was.
    QTest::newRow("neither folder") << QStringList{QStringLiteral("Coffee Bean")} << "Coffee Bean"
                                    << "Rose Garden" << "Coffee Bean";
    // The match ignores case, but the result takes the folder's spelling, which is what a
    // case-sensitive file system needs.
    QTest::newRow("names differ in letter case")
        << QStringList{QStringLiteral("midnight gold"), QStringLiteral("nordic snow")} << "nordic snow"
        << "Nordic Snow" << "nordic snow";
    // Without folders the start theme is kept although it has no icons, so the test expects a null
    // icon.
    QTest::newRow("no icons folder") << QStringList() << "Blue 3D" << "Nordic Snow" << "Blue 3D";
}

void TestWindowStyle::icon_theme_follows_ui_theme()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, start);
    QFETCH(QString, ui_theme);
    QFETCH(QString, expected);

    // The folders must exist before the window is built, as it scans for themes while being
    // constructed. The callback ignores its argument, so one colour stands for the whole theme.
    for (const QString &theme : folders)
        QVERIFY(make_icon_theme(root->path(), theme, [c = theme_colour(theme)](const QString &) { return c; }));

    Vantrel window;
    // Sets the starting point and proves that it took hold; otherwise a row that expects no change
    // could pass by accident.
    window.update_theme(start);
    QCOMPARE(window.current_theme, start);

    window.current_ui_theme = ui_theme;
    window.apply_style();
    QCOMPARE(window.current_theme, expected);
    // The name alone would not show that icons were reloaded, so the icon of an action is checked
    // for the colour of the expected theme.
    if (folders.contains(expected))
        QCOMPARE(centre_colour(window.back_act->icon()), theme_colour(expected));
    else
        QVERIFY(window.back_act->icon().isNull());
}

void TestWindowStyle::scan_themes_finds_folders()
{
    // Folders count as themes, including hidden ones and links to folders; a plain file and a link
    // to a file do not.
    const QString icons = root->path() + QStringLiteral("/icons");
    const QString elsewhere = root->path() + QStringLiteral("/elsewhere");
    for (const QString &path : QStringList{icons + QStringLiteral("/Alpha"), icons + QStringLiteral("/.dotted"),
                                           elsewhere})
        QVERIFY(QDir().mkpath(path));
    // The target lies outside the icons folder, so "Linked" can be found only by following the
    // link.
    QVERIFY(QFile::link(elsewhere, icons + QStringLiteral("/Linked")));
    QFile plain(icons + QStringLiteral("/notes.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QFile::link(icons + QStringLiteral("/notes.txt"), icons + QStringLiteral("/file link")));

    Vantrel window;
    QStringList found = window.available_themes;
    // Sorting makes the comparison independent of the scan order; "." sorts before the letters.
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral(".dotted"), QStringLiteral("Alpha"), QStringLiteral("Linked")}));
}

void TestWindowStyle::scan_themes_without_icons_folder()
{
    // Starts with one theme found, so that the empty list at the end shows that a new scan drops
    // old entries instead of adding to them.
    const QString icons = root->path() + QStringLiteral("/icons");
    QVERIFY(QDir().mkpath(icons + QStringLiteral("/Alpha")));
    Vantrel window;
    QCOMPARE(window.available_themes, QStringList{QStringLiteral("Alpha")});

    QVERIFY(QDir(icons).removeRecursively());
    window.scan_themes();
    QCOMPARE(window.available_themes, QStringList());
}

void TestWindowStyle::pane_borders_and_text_under_every_theme_data()
{
    // header_text is the theme's own text colour, which must survive the change of font colour;
    // view_bg and border are looked for in the input fields.
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("header_text");
    QTest::addColumn<QString>("view_bg");
    QTest::addColumn<QString>("border");

    QTest::newRow("Blue 3D") << "Blue 3D" << "#495057" << "#ffffff" << "#e9ecef";
    QTest::newRow("Midnight Dark") << "Midnight Dark" << "#cdd6f4" << "#181825" << "#313244";
    QTest::newRow("Nordic Snow") << "Nordic Snow" << "#4c566a" << "#ffffff" << "#d8dee9";
    QTest::newRow("Charcoal Slate") << "Charcoal Slate" << "#d8dee9" << "#2b303b" << "#3b4252";
    QTest::newRow("Lavender Night") << "Lavender Night" << "#f8f8f2" << "#35294a" << "#4d3d6b";
    QTest::newRow("Emerald Forest") << "Emerald Forest" << "#d8f3dc" << "#081c15" << "#2d6a4f";
    QTest::newRow("Rose Garden") << "Rose Garden" << "#590d22" << "#ffffff" << "#ffccd5";
    QTest::newRow("Midnight Gold") << "Midnight Gold" << "#ffffff" << "#000814" << "#003566";
    QTest::newRow("Coffee Bean") << "Coffee Bean" << "#f5ebe0" << "#2a1b12" << "#5d4037";
    QTest::newRow("Cyber Orange") << "Cyber Orange" << "#f1c40f" << "#0d0d0d" << "#333333";
}

void TestWindowStyle::pane_borders_and_text_under_every_theme()
{
    QFETCH(QString, theme);
    QFETCH(QString, header_text);
    QFETCH(QString, view_bg);
    QFETCH(QString, border);

    Vantrel window;
    // This grey is not among the header_text values of the rows, so finding it in a sheet shows
    // that the font colour was used.
    const QString text = QStringLiteral("#5a5a5a");
    window.font_params.color = text;
    window.current_ui_theme = theme;
    window.apply_style();

    // A new window starts with the left pane active; apply_style() must leave that as it is.
    QCOMPARE(window.pane_left->styleSheet(), active_border);
    QCOMPARE(window.right_pane()->styleSheet(), inactive_border);
    // Switching panes has to redraw both borders without another apply_style().
    window.set_active_pane(window.right_pane());
    QCOMPARE(window.pane_left->styleSheet(), inactive_border);
    QCOMPARE(window.right_pane()->styleSheet(), active_border);

    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        // The views have different types, and a braced list in a range-for needs a single one,
        // hence the casts.
        for (QWidget *view : {static_cast<QWidget *>(pane->tree), static_cast<QWidget *>(pane->table),
                              static_cast<QWidget *>(pane->list_view),
                              static_cast<QWidget *>(pane->list_vertical)})
            QCOMPARE(view->styleSheet(), QStringLiteral("color: ") + text + QLatin1Char(';'));
        for (QLineEdit *field : {pane->path_input, pane->search_input}) {
            // Searched for single declarations rather than compared whole, since the fields'
            // sheets carry more, such as a font size.
            const QString sheet = field->styleSheet();
            const QStringList declarations = {QStringLiteral("border: 1px solid ") + border + QLatin1Char(';'),
                                              QStringLiteral("background-color: ") + view_bg + QLatin1Char(';'),
                                              QStringLiteral("color: ") + text + QLatin1Char(';')};
            for (const QString &declaration : declarations)
                QVERIFY2(sheet.contains(declaration), qPrintable(sheet));
        }
    }

    // The font colour stood in for the text colour only in the window's sheet.
    QCOMPARE(window.ui_themes.theme_or_default(theme).header_text, header_text);
}

void TestWindowStyle::input_size_follows_dual_view()
{
    // Two sizes that differ, so the sheet shows which of them was chosen.
    Vantrel window;
    window.input_font_size_single = 15;
    window.input_font_size_dual = 9;

    window.apply_style();
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()})
        QVERIFY2(pane->path_input->styleSheet().contains(QLatin1String("font-size: 15px;")),
                 qPrintable(pane->path_input->styleSheet()));

    // Showing the right pane makes the view dual. Both panes, the left one too, must then take the
    // smaller size once the style is applied again.
    window.right_pane()->show();
    window.apply_style();
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()})
        QVERIFY2(pane->search_input->styleSheet().contains(QLatin1String("font-size: 9px;")),
                 qPrintable(pane->search_input->styleSheet()));
}

// The include that follows brings in the generated meta-object code, which a Q_OBJECT class
// defined in a source file needs after its definition.
VANTREL_TEST_MAIN(TestWindowStyle)
#include "tst_windowstyle.moc"
