// The window's appearance: icon theme discovery, the window style sheet and the
// changes the settings dialog hands over, each applied to both panes at once.
#include "app/vantrel.h"

#include "app/resourcepath.h"
#include "pane/explorerpane.h"
#include "pane/recursivesearchproxymodel.h"
#include "settings/settingsdialog.h"
#include "settings/windowstylesheet.h"
#include "views/explorerproxymodel.h"

#include <QAbstractItemView>
#include <QDir>
#include <QTreeView>

// Rebuilds available_themes from the folder names under icons. The list is cleared first, so a
// second scan adds no duplicates and a missing folder leaves it empty. load_appearance and
// apply_style check theme names against this list, so a scan has to come before them to count.
void Vantrel::scan_themes()
{
    available_themes.clear();
    const QDir icons(get_resource_path(QStringLiteral("icons")));
    if (!icons.exists())
        return;
    // Unsorted, in the listing's order; hidden folders and links to folders count.
    const QFileInfoList entries = icons.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                      QDir::Unsorted);
    for (const QFileInfo &entry : entries)
        available_themes.append(entry.fileName());
}

void Vantrel::apply_style()
{
    UiTheme effective = ui_themes.theme_or_default(current_ui_theme);
    // Changes a copy, so the colours in ui_themes stay as they are. When no font colour is stored,
    // load_appearance takes it from this same header_text, and the line then changes nothing.
    effective.header_text = font_params.color;
    set_style_sheet(this, window_style_sheet(effective));

    // A theme of the window without an icon folder of the same name gets the default icons; if
    // that folder is missing too, the present icons stay. update_theme also sets current_theme, so
    // save_settings stores the icon theme chosen here.
    if (toolbar) {
        if (available_themes.contains(current_ui_theme))
            update_theme(current_ui_theme);
        else if (available_themes.contains(UiThemeTable::default_name))
            update_theme(UiThemeTable::default_name);
    }

    if (!pane_left)
        return;
    // The effective text colour is the font colour, which the panes take; a right
    // pane not made yet takes it when it is made.
    for (ExplorerPane *pane : {pane_left, pane_right}) {
        if (!pane)
            continue;
        apply_appearance(pane, current_input_size());
        pane->tree->viewport()->update();
        for (QAbstractItemView *view : pane->views())
            view->viewport()->update();
    }
}

void Vantrel::open_settings()
{
    // The dialog runs modally inside exec, and the connections below apply each change while it is
    // still open.
    SettingsDialog dialog(ui_themes, current_ui_theme, current_icon_size, hide_extensions_state, font_params,
                          always_load_home, this);
    // Both values are stored before apply_style runs, because it reads the theme name and the font
    // colour together.
    connect(&dialog, &SettingsDialog::ui_theme_changed, this, [this](const QString &name, const QString &color) {
        current_ui_theme = name;
        font_params.color = color;
        apply_style();
    });
    connect(&dialog, &SettingsDialog::icon_size_changed, this, &Vantrel::update_view_size);
    connect(&dialog, &SettingsDialog::font_changed, this, &Vantrel::update_font_settings);
    connect(&dialog, &SettingsDialog::hide_extensions_changed, this, &Vantrel::update_extensions);
    connect(&dialog, &SettingsDialog::always_load_home_changed, this, [this](bool always) { always_load_home = always; });
    // Set before its signal is connected, so filling in the present value cannot call
    // update_folders_on_top.
    dialog.set_folders_on_top(keep_folders_on_top);
    connect(&dialog, &SettingsDialog::folders_on_top_changed, this, &Vantrel::update_folders_on_top);
    dialog.exec();
}

void Vantrel::update_view_size(int icon_size)
{
    current_icon_size = icon_size;
    apply_appearance(pane_left, current_input_size());
    if (pane_right)
        apply_appearance(pane_right, current_input_size());
}

// Gives single and dual view the same input size. The font values are written to the settings at
// once; the input sizes wait for save_settings.
void Vantrel::update_font_settings(const FontParams &params, int input_size)
{
    font_params = params;
    input_font_size_single = input_size;
    input_font_size_dual = input_size;
    store_font_settings();
    apply_appearance(pane_left, input_size);
    if (pane_right)
        apply_appearance(pane_right, input_size);
}

void Vantrel::update_extensions(bool hide)
{
    hide_extensions_state = hide;
    pane_left->proxy_model->setHideExtensions(hide);
    if (pane_right)
        pane_right->proxy_model->setHideExtensions(hide);
}

// Sets both models of a pane together so that they cannot differ in folder order. Loading, a late
// right pane and the dialog all go through here.
void Vantrel::set_folders_on_top(ExplorerPane *pane, bool on_top)
{
    pane->proxy_model->setFoldersFirst(on_top);
    pane->search_proxy->setFoldersFirst(on_top);
}

void Vantrel::update_folders_on_top(bool on_top)
{
    keep_folders_on_top = on_top;
    set_folders_on_top(pane_left, on_top);
    if (pane_right)
        set_folders_on_top(pane_right, on_top);
}
