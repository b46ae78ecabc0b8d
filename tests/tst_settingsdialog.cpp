/*
 * Opens the settings dialog of a real window and checks what its controls show, change and store.
 * The dialog is modal and blocks its caller, so with_settings queues a poll first, and the poll
 * runs the test's lambda inside the dialog's own event loop. The lambda works the controls; the
 * checks then read the window's members, the views of both panes and the settings store. Font
 * changes are expected in the store at once, while theme, icon size and hidden extensions must
 * still be absent from it when the dialog has closed.
 */
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "settings/settingsdialog.h"
#include "support/dialoganswerer.h"
#include "support/modelwait.h"
#include "support/testenvironment.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

using DialogAction = std::function<void(SettingsDialog *)>;

// Opens the store under a fixed pair of names, which must match the pair the window uses or the
// checks would read another store. QSettings can't be copied; returning the temporary directly
// works because C++17 builds it in the caller's place.
QSettings store()
{
    return QSettings(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
}

// Compared as a whole string, so spacing and order must equal the sheet the dialog sets on its
// colour button.
QString button_style(const QString &colour, const QString &text)
{
    return QStringLiteral("background-color: %1; color: %2").arg(colour, text);
}

// Shared by with_settings and the queued timer calls. A call may still be pending when
// with_settings returns, so the state is held by shared_ptr and not on its stack.
struct Poll
{
    bool done = false;   // the caller has returned; stop looking
    // Set before the action runs: it tells that the dialog was reached, not that the checks in the
    // action passed.
    bool found = false;
};

// One polling step. If the dialog isn't up yet, it queues itself again after 10 ms with the same
// arguments, until the dialog is found, the caller is done or the deadline has passed.
void act_when_shown(std::shared_ptr<Poll> poll, DialogAction act, QDeadlineTimer deadline)
{
    if (poll->done)
        return;
    // Gives null when no modal widget is active or when it is of another type; both cases count as
    // not shown yet.
    auto *dialog = qobject_cast<SettingsDialog *>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
        poll->found = true;
        act(dialog);
        // A failed check must not leave the dialog blocking the test.
        if (dialog->isVisible())
            QTest::keyClick(dialog, Qt::Key_Escape);
        // Returns without queuing another step, so the action runs at most once per with_settings
        // call.
        return;
    }
    if (!deadline.hasExpired())
        QTimer::singleShot(10, qApp, [=] { act_when_shown(poll, act, deadline); });
}

// Opens the settings dialog the way the toolbar does and runs act on it while it is
// modal; a dialog still open afterwards is closed with Escape. False when no
// settings dialog was shown.
bool with_settings(Vantrel &window, const DialogAction &act)
{
    // The timer lambdas copy the pointer, the action and the deadline, so none of them refers to
    // this stack frame.
    auto poll = std::make_shared<Poll>();
    const QDeadlineTimer deadline(10000);
    // Has to be queued before open_settings, which doesn't return while the modal dialog is open.
    // The dialog's event loop then delivers the timer.
    QTimer::singleShot(0, qApp, [=] { act_when_shown(poll, act, deadline); });
    window.open_settings();
    // If no dialog came up, a step may still be queued; this stops it from acting on a dialog
    // opened by a later call.
    poll->done = true;
    return poll->found;
}

// Picks an entry by its text. The combo box signals a change only if the index differs, so a
// caller that expects an effect must start from another entry. A failed check leaves only this
// helper, and the calling lambda runs on.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// The fields' own style sheet gives their size in pixels, which replaces the point size.
int nominal_size(const QFont &font)
{
    // pointSize() is -1 for a font sized in pixels, and pixelSize() then has the number. A field
    // at 16 gives 16 whether it was set as 16pt or 16px.
    return font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
}

// The tree and the three file views, whichever of them is on screen, so that a hidden view left
// with an old style is noticed too.
QList<QAbstractItemView *> pane_views(ExplorerPane *pane)
{
    return {pane->tree, pane->table, pane->list_view, pane->list_vertical};
}

// Everything the dialog could change that a user could notice: the window's
// appearance members, both panes' views and fields, and every stored key.
QStringList observable_state(Vantrel &window)
{
    // The state is a flat list of labelled strings, so two snapshots compare with one QCOMPARE and
    // a mismatch names the entry that differs.
    QStringList state = {
        QStringLiteral("theme=") + window.current_ui_theme,
        QStringLiteral("icon=%1").arg(window.current_icon_size),
        QStringLiteral("font=%1/%2/%3/%4/%5")
            .arg(window.font_params.family)
            .arg(window.font_params.size)
            .arg(window.font_params.color)
            .arg(window.font_params.bold)
            .arg(window.font_params.italic),
        QStringLiteral("inputs=%1/%2").arg(window.input_font_size_single).arg(window.input_font_size_dual),
        QStringLiteral("hide=%1").arg(window.hide_extensions_state),
        QStringLiteral("home=%1").arg(window.always_load_home),
        QStringLiteral("sheet=") + window.styleSheet(),
    };
    // The right pane is included although a new window starts in single view: changes have to
    // reach it before it is shown.
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        for (QAbstractItemView *view : pane_views(pane)) {
            state << QStringLiteral("view %1 icon=%2 font=%3 sheet=%4")
                         .arg(QString::fromLatin1(view->metaObject()->className()))
                         .arg(view->iconSize().width())
                         .arg(view->font().toString(), view->styleSheet());
        }
        for (QLineEdit *field : {pane->path_input, pane->search_input})
            state << QStringLiteral("field font=%1 sheet=%2").arg(field->font().toString(), field->styleSheet());
        state << QStringLiteral("proxy hide=%1").arg(pane->proxy_model->hide_extensions);
    }
    QSettings settings = store();
    // allKeys also returns keys inside groups, so values stored per pane are part of the snapshot.
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        state << key + QLatin1Char('=') + settings.value(key).toString();
    return state;
}

} // namespace

// The tests build their own Vantrel on the stack after init has emptied the store, so the window
// starts from defaults unless a test sets members itself.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void look();
    void opening_shows_state_and_changes_nothing_data();
    void opening_shows_state_and_changes_nothing();
    void theme_sets_font_colour_data();
    void theme_sets_font_colour();
    void picking_a_colour_data();
    void picking_a_colour();
    void theme_replaces_picked_colour();
    void font_size_slider_applies_and_stores_each_step();
    void font_controls_apply_and_store_data();
    void font_controls_apply_and_store();
    void icon_size_slider_applies_to_both_panes();
    void show_extensions_toggles_both_panes();
    void closing_keeps_changes_data();
    void closing_keeps_changes();
};

void TestSettingsDialog::init()
{
    // Needed before each data row as well: checks that a key is absent or present mean something
    // only if no earlier test could have written it.
    TestEnvironment::clear_settings();
}

// Gathers texts inside the dialog and compares them after it has closed. A failed check within the
// lambda returns from the lambda only; the test is marked as failed, but the function continues,
// so the results live out here.
void TestSettingsDialog::look()
{
    Vantrel window;
    QStringList labels;
    QStringList buttons;
    QColor label_colour;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Global Settings"));
        QCOMPARE(dialog->width(), 350);
        QCOMPARE(dialog->minimumWidth(), 350);
        QCOMPARE(dialog->maximumWidth(), 350);
        QCOMPARE(dialog->parentWidget(), static_cast<QWidget *>(&window));

        auto *form = dialog->findChild<QFormLayout *>();
        QVERIFY(form);
        // A row without a label adds an empty string, which keeps later labels at their row. That
        // is the "" between "General:" and "Startup:" below.
        for (int row = 0; row < form->rowCount(); ++row) {
            // A row may have no label at all: a second check box under "General:".
            QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
            labels << (label ? label->text() : QString());
        }
        const QList<QAbstractButton *> texts = {dialog->color_btn, dialog->bold_check, dialog->italic_check,
                                                dialog->ext_check, dialog->folders_check, dialog->home_check};
        for (QAbstractButton *button : texts)
            buttons << shown_button_text(button->text());
        QVERIFY(button_with_text(dialog, QStringLiteral("Save & Close")));

        QStringList items;
        for (int i = 0; i < dialog->ui_theme_combo->count(); ++i)
            items << dialog->ui_theme_combo->itemText(i);
        // Compares the order too: the combo box lists the themes just as ui_themes names them.
        QCOMPARE(items, window.ui_themes.names());

        // The window's sheet would paint labels in its font colour; the dialog's own rule wins.
        dialog->size_label->ensurePolished();
        // The palette shows a style sheet's colour only after polishing, hence the ensurePolished
        // call before this read.
        label_colour = dialog->size_label->palette().color(QPalette::WindowText);
    });
    QVERIFY(shown);
    QCOMPARE(labels, QStringList({"UI Color Theme:", "Icon Size:", "Font Family:", "Font Size:", "Font Color:",
                                  "Style:", "General:", "", "Startup:"}));
    QCOMPARE(buttons, QStringList({"Select Color", "Bold", "Italic", "Show File Extensions", "Keep Folders on Top",
                                   "Always Load Home on Startup"}));
    QCOMPARE(label_colour, QColor(QStringLiteral("#212529")));
}

// Stored sizes may lie outside the slider ranges. The slider then stands at its nearest end while
// the label gives the real value: icon 12 shows slider 16 and "12px", font 40 shows slider 36 and
// "40pt". The last column is the caption colour chosen for contrast with the button's colour.
void TestSettingsDialog::opening_shows_state_and_changes_nothing_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<int>("icon_size");
    QTest::addColumn<int>("font_size");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("flags");   // bold, italic, hide extensions, load home all set
    QTest::addColumn<int>("size_slider");
    QTest::addColumn<QString>("size_label");
    QTest::addColumn<int>("font_slider");
    QTest::addColumn<QString>("font_label");
    QTest::addColumn<QString>("button_text");

    QTest::newRow("in range") << "Midnight Gold" << 24 << 13 << "#333333" << false
                              << 24 << "24px" << 13 << "13pt" << "white";
    QTest::newRow("icon below, font above") << "Nordic Snow" << 12 << 40 << "#eeeeee" << true
                                            << 16 << "12px" << 36 << "40pt" << "black";
    QTest::newRow("icon above, font below") << "Cyber Orange" << 80 << 6 << "#7f7f7f" << true
                                            << 64 << "80px" << 8 << "6pt" << "white";
}

// Guards against the dialog writing back while it fills its controls. With an icon size of 12 the
// slider can only show 16; if that counted as a change, the window would end up at 16 just from
// being opened.
void TestSettingsDialog::opening_shows_state_and_changes_nothing()
{
    QFETCH(QString, theme);
    QFETCH(int, icon_size);
    QFETCH(int, font_size);
    QFETCH(QString, colour);
    QFETCH(bool, flags);

    Vantrel window;
    // As if restored from the store at start.
    window.current_ui_theme = theme;
    // Members are set directly, without the window's own setters, so the out-of-range values reach
    // the dialog as they are.
    window.current_icon_size = icon_size;
    window.font_params.size = font_size;
    window.font_params.color = colour;
    window.font_params.bold = flags;
    window.font_params.italic = flags;
    window.hide_extensions_state = flags;
    window.always_load_home = flags;
    // The settings are opened from a window on the screen, its widgets polished.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken after the window is exposed, so that style changes made by showing it aren't mistaken
    // for effects of the dialog.
    const QStringList before = observable_state(window);

    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        QCOMPARE(dialog->ui_theme_combo->currentText(), theme);
        // QTEST compares with the data column of that name in the current row.
        QTEST(dialog->size_slider->value(), "size_slider");
        QTEST(dialog->size_label->text(), "size_label");
        QTEST(dialog->font_size_slider->value(), "font_slider");
        QTEST(dialog->font_size_label->text(), "font_label");
        QCOMPARE(dialog->font_combo->currentFont().family(), window.font_params.family);
        QCOMPARE(dialog->current_color, colour);
        QFETCH(QString, button_text);
        QCOMPARE(dialog->color_btn->styleSheet(), button_style(colour, button_text));
        QCOMPARE(dialog->bold_check->isChecked(), flags);
        QCOMPARE(dialog->italic_check->isChecked(), flags);
        // The box says "Show" while the member says "hide", so the two are opposites.
        QCOMPARE(dialog->ext_check->isChecked(), !flags);
        QCOMPARE(dialog->home_check->isChecked(), flags);
    });
    QVERIFY(shown);
    // Covers the store as well: opening the dialog and leaving it with Escape must not write a
    // key.
    QCOMPARE(observable_state(window), before);
}

// "colour" is the font colour the theme brings, "text" the caption colour on the button. The
// caption is black from an HSL lightness of 128 upwards and white below.
void TestSettingsDialog::theme_sets_font_colour_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("text");

    // Lightness is the mean of the largest and smallest channel: (0x6a + 0x4c) / 2 = (106 + 76) /
    // 2 = 91, below 128, so the caption is white.
    QTest::newRow("dark text") << "Nordic Snow" << "#4c566a" << "white";
    QTest::newRow("white text") << "Midnight Gold" << "#ffffff" << "black";
    // (0xf1 + 0x0f) / 2 = (241 + 15) / 2 = 128, the first value that takes black.
    QTest::newRow("lightness exactly 128") << "Cyber Orange" << "#f1c40f" << "black";
}

void TestSettingsDialog::theme_sets_font_colour()
{
    QFETCH(QString, theme);
    QFETCH(QString, colour);
    QFETCH(QString, text);

    Vantrel window;
    // A theme that no row picks, so choose() changes the index in each of them. The default,
    // Midnight Gold, would make its own row a choice without a change signal.
    window.current_ui_theme = QStringLiteral("Rose Garden");
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        choose(dialog->ui_theme_combo, theme);
        QCOMPARE(dialog->current_color, colour);
        QCOMPARE(dialog->color_btn->styleSheet(), button_style(colour, text));
    });
    QVERIFY(shown);
    QCOMPARE(window.current_ui_theme, theme);
    QCOMPARE(window.font_params.color, colour);
    // The window restyles at once: its sheet and both panes' views take the colour.
    QVERIFY(window.styleSheet().contains(QString(QStringLiteral("color: ") + colour)));
    // The right pane must be restyled too, although it isn't on screen.
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()})
        QVERIFY2(pane->table->styleSheet().contains(colour), qPrintable(pane->table->styleSheet()));
    // A theme choice is stored only when the window closes.
    QSettings settings = store();
    // Read after the dialog has closed but while the window still lives, so a write made on
    // closing the window can't be seen here.
    QVERIFY(!settings.contains(QStringLiteral("fontColor")));
    QVERIFY(!settings.contains(QStringLiteral("uiTheme")));
}

void TestSettingsDialog::picking_a_colour_data()
{
    QTest::addColumn<QColor>("pick");     // invalid: the picker is cancelled
    QTest::addColumn<QString>("colour");  // font colour afterwards
    QTest::addColumn<QString>("text");

    // Grey has equal channels, so its lightness is the channel value: 0x7f is 127 and takes white,
    // 0x80 is 128 and takes black. The two rows sit on both sides of the limit.
    QTest::newRow("lightness 127") << QColor(0x7f, 0x7f, 0x7f) << "#7f7f7f" << "white";
    QTest::newRow("lightness 128") << QColor(0x80, 0x80, 0x80) << "#808080" << "black";
    // An invalid QColor is what Qt's colour dialog returns on cancel; the default font colour
    // #ffffff has to stay.
    QTest::newRow("cancelled") << QColor() << "#ffffff" << "black";
}

// Follows one pick from the button through the picker to the window, the store and the views; a
// cancelled pick must leave no trace at all.
void TestSettingsDialog::picking_a_colour()
{
    QFETCH(QColor, pick);
    QFETCH(QString, colour);
    QFETCH(QString, text);

    Vantrel window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList before = observable_state(window);
    std::shared_ptr<ColourPick> seen;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        // Arranged before the click, because the picker is answered while the click is still being
        // handled; the check right after it relies on that.
        seen = answer_next_colour_picker(pick);
        QTest::mouseClick(dialog->color_btn, Qt::LeftButton);
        QVERIFY(seen->answered);
        QCOMPARE(dialog->current_color, colour);
        QCOMPARE(dialog->color_btn->styleSheet(), button_style(colour, text));
    });
    QVERIFY(shown);
    QCOMPARE(seen->title, QStringLiteral("Select Font Color"));
    // The picker has to open on the current font colour, here the default white.
    QCOMPARE(seen->initial, QColor(QStringLiteral("#ffffff")));
    QCOMPARE(window.font_params.color, colour);

    if (!pick.isValid()) {
        // The snapshot includes the store, so a cancelled pick that wrote the unchanged colour as
        // a new key would fail here.
        QCOMPARE(observable_state(window), before);
        return;
    }
    // Unlike a theme choice, a picked colour is stored at once, with the window still open.
    QCOMPARE(store().value(QStringLiteral("fontColor")).toString(), colour);
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        for (QAbstractItemView *view : pane_views(pane))
            QVERIFY2(view->styleSheet().contains(colour), qPrintable(view->styleSheet()));
        QVERIFY(pane->path_input->styleSheet().contains(colour));
    }
}

// Checks that the theme's colour takes over from a picked one in the dialog's state too. The pick
// stores #123456, the theme choice alone stores nothing, and the bold change then writes the font
// keys. Had the dialog kept the picked colour, that write would bring #123456 back.
void TestSettingsDialog::theme_replaces_picked_colour()
{
    Vantrel window;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        auto seen = answer_next_colour_picker(QColor(QStringLiteral("#123456")));
        QTest::mouseClick(dialog->color_btn, Qt::LeftButton);
        QVERIFY(seen->answered);
        QCOMPARE(window.font_params.color, QStringLiteral("#123456"));

        choose(dialog->ui_theme_combo, QStringLiteral("Nordic Snow"));
        QCOMPARE(dialog->current_color, QStringLiteral("#4c566a"));
        QCOMPARE(dialog->color_btn->styleSheet(), button_style(QStringLiteral("#4c566a"), QStringLiteral("white")));

        // The next font change carries the theme's colour, not the picked one.
        QTest::keyClick(dialog->bold_check, Qt::Key_Space);
    });
    QVERIFY(shown);
    QCOMPARE(window.font_params.color, QStringLiteral("#4c566a"));
    // Only the bold change can have put this colour in the store, so it proves which colour the
    // dialog passed on.
    QCOMPARE(store().value(QStringLiteral("fontColor")).toString(), QStringLiteral("#4c566a"));
    QVERIFY(window.pane_left->table->styleSheet().contains(QStringLiteral("#4c566a")));
}

void TestSettingsDialog::font_size_slider_applies_and_stores_each_step()
{
    Vantrel window;
    QCOMPARE(window.font_params.size, 13);
    QList<int> stored;
    QStringList labels;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        for (int step = 0; step < 3; ++step) {
            // One Right key is one slider step: 13 becomes 14, 15 and 16.
            QTest::keyClick(dialog->font_size_slider, Qt::Key_Right);
            // Read inside the loop, while the dialog is open; a store written only on closing
            // would not show 14 and 15.
            stored << store().value(QStringLiteral("fontSize")).toInt();
            labels << dialog->font_size_label->text();
        }
    });
    QVERIFY(shown);
    QCOMPARE(stored, QList<int>({14, 15, 16}));
    QCOMPARE(labels, QStringList({"14pt", "15pt", "16pt"}));

    QCOMPARE(window.font_params.size, 16);
    // Both input sizes follow the font size, for single and dual view alike, whichever is active.
    QCOMPARE(window.input_font_size_single, 16);
    QCOMPARE(window.input_font_size_dual, 16);
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        for (QAbstractItemView *view : pane_views(pane))
            QCOMPARE(view->font().pointSize(), 16);
        // The style sheet sizes the fields in pixels, so nominal_size reads them instead of
        // pointSize().
        for (QLineEdit *field : {pane->path_input, pane->search_input})
            QCOMPARE(nominal_size(field->font()), 16);
    }
    // All five font keys go to the store together.
    QSettings settings = store();
    QCOMPARE(settings.value(QStringLiteral("fontFamily")).toString(), window.font_params.family);
    QCOMPARE(settings.value(QStringLiteral("fontColor")).toString(), QStringLiteral("#ffffff"));
    QVERIFY(settings.contains(QStringLiteral("fontBold")));
    QVERIFY(settings.contains(QStringLiteral("fontItalic")));
}

void TestSettingsDialog::font_controls_apply_and_store_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("bold") << "bold";
    QTest::newRow("italic") << "italic";
    QTest::newRow("family") << "family";
}

// Changes one control per row and checks that the other font values stay as they were, that the
// full set is stored and that the views in both panes take it over.
void TestSettingsDialog::font_controls_apply_and_store()
{
    QFETCH(QString, control);

    Vantrel window;
    const FontParams initial = window.font_params;
    bool single_family = false;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        if (control == QLatin1String("bold")) {
            QTest::keyClick(dialog->bold_check, Qt::Key_Space);
        } else if (control == QLatin1String("italic")) {
            QTest::keyClick(dialog->italic_check, Qt::Key_Space);
        } else {
            // Looks for the first family that isn't the current one, since choosing the current
            // one would change nothing. Reaching count() means there is no other.
            QFontComboBox *combo = dialog->font_combo;
            int other = 0;
            while (other < combo->count() && combo->itemText(other) == initial.family)
                ++other;
            if (other == combo->count())
                single_family = true;
            else
                combo->setCurrentIndex(other);
        }
    });
    QVERIFY(shown);
    // QSKIP returns from the function it stands in, so it can't be used inside the lambda; the
    // flag carries the result out here.
    if (single_family)
        QSKIP("only one font family installed");

    const FontParams now = window.font_params;
    // Each comparison serves all three rows: in the "italic" row bold must be false, italic true
    // and the family unchanged. This relies on a default font that is neither bold nor italic.
    QCOMPARE(now.bold, control == QLatin1String("bold"));
    QCOMPARE(now.italic, control == QLatin1String("italic"));
    QCOMPARE(now.family != initial.family, control == QLatin1String("family"));
    QCOMPARE(now.size, initial.size);
    QCOMPARE(now.color, initial.color);

    // The five keys are expected whichever control was used, since one change writes the whole
    // set.
    QSettings settings = store();
    QCOMPARE(settings.value(QStringLiteral("fontFamily")).toString(), now.family);
    QCOMPARE(settings.value(QStringLiteral("fontSize")).toInt(), now.size);
    QCOMPARE(settings.value(QStringLiteral("fontColor")).toString(), now.color);
    QCOMPARE(settings.value(QStringLiteral("fontBold")).toBool(), now.bold);
    QCOMPARE(settings.value(QStringLiteral("fontItalic")).toBool(), now.italic);
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        for (QAbstractItemView *view : pane_views(pane)) {
            QCOMPARE(view->font().bold(), now.bold);
            QCOMPARE(view->font().italic(), now.italic);
            QCOMPARE(view->font().family(), now.family);
        }
    }
}

void TestSettingsDialog::icon_size_slider_applies_to_both_panes()
{
    Vantrel window;
    QString label;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        // setValue signals the change as a drag would, and 40 lies within the slider's 16 to 64,
        // so it isn't clamped.
        dialog->size_slider->setValue(40);
        label = dialog->size_label->text();
    });
    QVERIFY(shown);
    QCOMPARE(label, QStringLiteral("40px"));
    QCOMPARE(window.current_icon_size, 40);
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
        for (QAbstractItemView *view : pane_views(pane)) {
            QCOMPARE(view->iconSize(), QSize(40, 40));
            // The new icon size must not reset the views' font.
            QCOMPARE(view->font().pointSize(), window.font_params.size);
        }
    }
    // The icon size is stored only when the window closes.
    QVERIFY(!store().contains(QStringLiteral("iconSize")));
}

// Toggles the box twice with the dialog open and reads the name each pane displays after each
// step, so the effect has to be immediate and reversible.
void TestSettingsDialog::show_extensions_toggles_both_panes()
{
    const QString dir = TestEnvironment::instance().make_work_dir();
    QFile file(dir + QStringLiteral("/notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    Vantrel window;
    for (ExplorerPane *pane : {window.pane_left, window.right_pane()})
        pane->navigate(dir);
    // Both panes use the window's one file model, so a single wait covers them.
    QVERIFY(wait_for_folder_loaded(window.model, dir));
    const QModelIndex source = window.model->index(file.fileName());
    // Maps the same source index through the given pane's own proxy, where the extension is
    // hidden. Forgetting one pane's proxy shows up as a differing name.
    auto shown_name = [&](ExplorerPane *pane) {
        return pane->proxy_model->mapFromFileSystem(source).data().toString();
    };
    QCOMPARE(shown_name(window.pane_left), QStringLiteral("notes.txt"));

    QStringList names_hidden;
    QStringList names_shown;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        // The box starts ticked, as extensions are shown by default; Space therefore hides them
        // first, and the second Space below shows them again.
        QTest::keyClick(dialog->ext_check, Qt::Key_Space);
        QVERIFY(!dialog->ext_check->isChecked());
        QVERIFY(window.hide_extensions_state);
        for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
            QVERIFY(pane->proxy_model->hide_extensions);
            names_hidden << shown_name(pane);
        }
        QTest::keyClick(dialog->ext_check, Qt::Key_Space);
        QVERIFY(!window.hide_extensions_state);
        for (ExplorerPane *pane : {window.pane_left, window.right_pane()}) {
            QVERIFY(!pane->proxy_model->hide_extensions);
            names_shown << shown_name(pane);
        }
    });
    QVERIFY(shown);
    // One entry per pane, left before right.
    QCOMPARE(names_hidden, QStringList({"notes", "notes"}));
    QCOMPARE(names_shown, QStringList({"notes.txt", "notes.txt"}));
    QVERIFY(!store().contains(QStringLiteral("hideExtensions")));
}

// Three ways of closing with their dialog codes. Only the button accepts, yet the same changes are
// expected in each row.
void TestSettingsDialog::closing_keeps_changes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");

    QTest::newRow("Save & Close") << "save" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("close button") << "close" << int(QDialog::Rejected);
}

// Changes take effect while the dialog is open, so rejecting it must not roll them back. Theme,
// icon size and both check boxes are changed first, then the dialog is closed in the way the row
// names.
void TestSettingsDialog::closing_keeps_changes()
{
    QFETCH(QString, how);

    Vantrel window;
    const bool load_home = window.always_load_home;
    // Neither Accepted nor Rejected, so a finished signal that never came can't pass for a result.
    int result = -1;
    const bool shown = with_settings(window, [&](SettingsDialog *dialog) {
        // The dialog's finished signal has to be caught from inside, because with_settings reports
        // only whether a dialog was shown.
        QObject::connect(dialog, &QDialog::finished, dialog, [&result](int code) { result = code; });
        choose(dialog->ui_theme_combo, QStringLiteral("Coffee Bean"));
        dialog->size_slider->setValue(48);
        QTest::keyClick(dialog->home_check, Qt::Key_Space);
        QTest::keyClick(dialog->ext_check, Qt::Key_Space);

        if (how == QLatin1String("save")) {
            QAbstractButton *save = button_with_text(dialog, QStringLiteral("Save & Close"));
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
        }
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        // The dialog must be closed by the action itself; otherwise the Escape in act_when_shown
        // would close it and hide the failure.
        QVERIFY(!dialog->isVisible());
    });
    QVERIFY(shown);
    QTEST(result, "result");

    QCOMPARE(window.current_ui_theme, QStringLiteral("Coffee Bean"));
    QCOMPARE(window.font_params.color, QStringLiteral("#f5ebe0"));
    QCOMPARE(window.current_icon_size, 48);
    QCOMPARE(window.pane_left->table->iconSize(), QSize(48, 48));
    // Compared with the value noted at the start, so the test asks only that Space flipped it.
    QCOMPARE(window.always_load_home, !load_home);
    QVERIFY(window.hide_extensions_state);
    QVERIFY(window.right_pane()->proxy_model->hide_extensions);
}

VANTREL_TEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
