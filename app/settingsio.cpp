// Loading the window's settings at start and storing them at close.
#include "app/vantrel.h"

#include "pane/explorerpane.h"
#include "settings/initiallayout.h"
#include "settings/settingskeys.h"
#include "views/explorerproxymodel.h"

#include <QDir>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

namespace K = SettingsKeys;

namespace {

// A stored integer, or the default when the stored value is not one.
int stored_int(const QSettings *settings, const QString &key, int fallback)
{
    // A failed conversion gives 0, which could pass for a real setting; ok tells them apart, so
    // "abc" yields the fallback while a stored "0" stays 0.
    bool ok = false;
    const int value = settings->value(key, fallback).toInt(&ok);
    return ok ? value : fallback;
}

// A key stored with an empty value counts as absent, so a splitter is not restored from nothing.
bool non_empty(const QVariant &value)
{
    return value.isValid() && !value.toByteArray().isEmpty();
}

} // namespace

// Applies the stored settings in dependent steps: appearance values first, then each existing
// pane's models and view, the splitter, the panes' own states, the active pane, and last the home
// folder where it is wanted. pane_left must exist, and for a stored dual view pane_right as well.
void Vantrel::load_settings()
{
    const QByteArray geometry = settings->value(K::geometry).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);

    load_appearance();

    // Read as an integer like any other: a value that is not one gives 0, the table.
    const int view_index = settings->value(K::view_index, K::default_view_index).toInt();
    const bool dual = stored_dual();
    const int input_size = dual ? input_font_size_dual : input_font_size_single;

    // Before the panes navigate, so that no folder is listed with the wrong entries.
    set_show_hidden(settings->value(K::show_hidden_files, K::default_show_hidden_files).toBool());
    for (ExplorerPane *pane : {pane_left, pane_right}) {
        if (!pane)
            continue;
        apply_appearance(pane, input_size);
        pane->proxy_model->setHideExtensions(hide_extensions_state);
        set_folders_on_top(pane, keep_folders_on_top);
        pane->view_stack->setCurrentIndex(view_index);
    }

    const bool has_splitter = non_empty(settings->value(K::pane_splitter));
    if (has_splitter)
        pane_splitter->restoreState(settings->value(K::pane_splitter).toByteArray());

    // The flag selects between the states kept for single and dual view. The result decides at the
    // end whether the pane goes to the home folder instead.
    const bool left_restored = pane_left->restore_state(settings, K::pane_left_group, dual);
    // A start in dual view made the right pane; in single view it is not made yet.
    const bool right_restored = pane_right && pane_right->restore_state(settings, K::pane_right_group, dual);

    if (dual) {
        pane_right->show();
    } else {
        if (pane_right)
            pane_right->hide();
        set_active_pane(pane_left);
    }

    // stored_right_active is true only for a stored dual view, where the right pane exists, so
    // this does not pass null for it. It must come before apply_style, which can reach
    // update_theme, and that reads the view shown by active_pane.
    set_active_pane(stored_right_active() ? pane_right : pane_left);

    apply_style();

    // The zero timer defers the call until the event loop runs, because the default sizes are
    // worked out from the splitters' widths at that moment.
    if (!(has_splitter && settings->contains(K::pane_left_group + QLatin1Char('/') + K::internal_splitter)))
        QTimer::singleShot(0, this, &Vantrel::enforce_initial_layout);

    // Comes after the restore, so always_load_home wins over a folder that was restored
    // successfully.
    if (always_load_home || !left_restored)
        pane_left->navigate(QDir::homePath());
    if (pane_right && (always_load_home || !right_restored))
        pane_right->navigate(QDir::homePath());
}

// Makes the right pane on first need and returns the same one afterwards. It repeats for one pane
// what load_settings does for those present at start, but from the current members, so a new
// setting for the panes has to be added in both places.
ExplorerPane *Vantrel::right_pane()
{
    if (pane_right)
        return pane_right;
    make_right_pane(false);
    // What the start and every change since would have given it.
    const QVariant split = settings->value(K::pane_splitter);
    // A stored splitter state comes first, then the sizes enforce_initial_layout kept; with
    // neither, the splitter keeps its own division.
    if (non_empty(split))
        pane_splitter->restoreState(split.toByteArray());
    else if (!right_pane_sizes.isEmpty())
        pane_splitter->setSizes(right_pane_sizes);
    pane_right->set_show_hidden(show_hidden_state);
    apply_appearance(pane_right, current_input_size());
    pane_right->proxy_model->setHideExtensions(hide_extensions_state);
    set_folders_on_top(pane_right, keep_folders_on_top);
    // Taken from the left pane rather than the settings, since the view may have been switched
    // after the start.
    pane_right->view_stack->setCurrentIndex(pane_left->view_stack->currentIndex());
    // False asks for the single view state, as the pane is not shown yet; toggle_dual_view
    // restores it again with true when it shows it.
    const bool restored = pane_right->restore_state(settings, K::pane_right_group, false);
    if (always_load_home || !restored)
        pane_right->navigate(QDir::homePath());
    return pane_right;
}

// Fills the appearance members from the settings without touching a widget. The theme name is
// settled before the font colour is read, because that colour's default comes from the theme.
void Vantrel::load_appearance()
{
    current_theme = settings->value(K::theme, UiThemeTable::default_name).toString();
    current_ui_theme = settings->value(K::ui_theme, UiThemeTable::default_name).toString();
    if (!ui_themes.contains(current_ui_theme))
        current_ui_theme = UiThemeTable::default_name;
    // With no icon themes found the stored name is kept, so a later save does not replace it.
    // Otherwise an unknown name becomes the default theme or, without that, the first in the
    // unsorted list.
    if (!available_themes.isEmpty() && !available_themes.contains(current_theme)) {
        current_theme = available_themes.contains(UiThemeTable::default_name) ? UiThemeTable::default_name
                                                                              : available_themes.first();
    }

    current_icon_size = stored_int(settings, K::icon_size, K::default_icon_size);
    hide_extensions_state = settings->value(K::hide_extensions, K::default_hide_extensions).toBool();
    always_load_home = settings->value(K::always_load_home, K::default_always_load_home).toBool();
    keep_folders_on_top = settings->value(K::keep_folders_on_top, K::default_keep_folders_on_top).toBool();

    // The fallback is the member's present value, so a missing key leaves it unchanged.
    font_params.family = settings->value(K::font_family, font_params.family).toString();
    font_params.size = stored_int(settings, K::font_size, font_params.size);
    // Without a stored colour the text takes the theme's own: the built-in default
    // is unreadable on the dark themes, the default one among them.
    font_params.color =
        settings->value(K::font_color, ui_themes.theme_or_default(current_ui_theme).header_text).toString();
    font_params.bold = settings->value(K::font_bold, font_params.bold).toBool();
    font_params.italic = settings->value(K::font_italic, font_params.italic).toBool();

    input_font_size_single = stored_int(settings, K::font_size, K::default_font_size);
    input_font_size_dual = input_font_size_single;
}

// Reads the setting and not the window, so it can be asked while the window is still being set up.
bool Vantrel::stored_dual() const
{
    return settings->value(K::dual_visible, K::default_dual_visible).toBool();
}

// A stored "right" counts only together with dual view; in single view the left pane is active.
bool Vantrel::stored_right_active() const
{
    return stored_dual()
        && settings->value(K::active_pane, K::default_active_pane).toString() == QLatin1String("right");
}

// Gives default sizes only to splitters without a stored key, so a division the user made is kept.
// Runs from the timer in load_settings.
void Vantrel::enforce_initial_layout()
{
    if (!settings->contains(K::pane_splitter)) {
        pane_splitter->setSizes(initial_pane_sizes(pane_splitter->width()));
        // Kept for a right pane made later, which would have had them.
        if (!pane_right)
            right_pane_sizes = initial_pane_sizes(pane_splitter->width());
    }
    const struct
    {
        ExplorerPane *pane;
        QString key;
    } inner[] = {
        {pane_left, K::pane_left_group + QLatin1Char('/') + K::splitter},
        {pane_right, K::pane_right_group + QLatin1Char('/') + K::splitter},
    };
    // Each pane is judged by its own key: one can keep its stored division while the other gets
    // the default, and a right pane not made yet is passed over.
    for (const auto &entry : inner) {
        if (!entry.pane || settings->contains(entry.key))
            continue;
        entry.pane->splitter->setSizes(initial_inner_sizes(entry.pane->splitter->width()));
    }
}

void Vantrel::save_settings()
{
    // The splitter's state holds both panes, as the store always has.
    right_pane();
    settings->setValue(K::geometry, saveGeometry());
    settings->setValue(K::theme, current_theme);
    settings->setValue(K::ui_theme, current_ui_theme);
    settings->setValue(K::icon_size, current_icon_size);
    settings->setValue(K::hide_extensions, hide_extensions_state);
    settings->setValue(K::always_load_home, always_load_home);
    settings->setValue(K::keep_folders_on_top, keep_folders_on_top);
    store_font_settings();
    settings->setValue(K::input_font_size_single, input_font_size_single);
    settings->setValue(K::input_font_size_dual, input_font_size_dual);
    settings->setValue(K::pane_splitter, pane_splitter->saveState());
    // One reading serves both the stored flag and the panes' states. The next start passes that
    // flag to restore_state, so the two have to agree.
    const bool dual = is_dual();
    settings->setValue(K::dual_visible, dual);
    // One index is enough for both panes, since toggle_view_mode gives them the same view.
    settings->setValue(K::view_index, pane_left->view_stack->currentIndex());
    settings->setValue(K::active_pane,
                       active_pane == pane_left ? QStringLiteral("left") : QStringLiteral("right"));
    settings->setValue(K::show_hidden_files, show_hidden_state);
    pane_left->save_state(settings, K::pane_left_group, dual);
    right_pane()->save_state(settings, K::pane_right_group, dual);
}

// Called at once when the font changes and again by save_settings. After the first call a font
// colour is stored, so load_appearance no longer falls back to the theme's colour.
void Vantrel::store_font_settings()
{
    settings->setValue(K::font_family, font_params.family);
    settings->setValue(K::font_size, font_params.size);
    settings->setValue(K::font_color, font_params.color);
    settings->setValue(K::font_bold, font_params.bold);
    settings->setValue(K::font_italic, font_params.italic);
}
