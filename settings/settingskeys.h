/*
 * Fixes the spelling of the stored names and the values that stand in for them. Because the
 * strings are inline, several source files including the header still share one object of each,
 * and a static object defined after the include finds them already constructed. The texts name
 * data that outlives the program: after one is changed, a lookup finds nothing of what was saved
 * under the old text.
 */
#pragma once

#include <QString>

// Every key of the settings store, declared once for the loader, the close
// handler, the dual-view toggle and the tests.
namespace SettingsKeys {

inline const QString organisation = QStringLiteral("Calderwick");
inline const QString application = QStringLiteral("Vantrel");

inline const QString geometry = QStringLiteral("geometry");
// A text of its own beside "uiTheme", so two theme names can be stored without one overwriting the
// other.
inline const QString theme = QStringLiteral("theme");
inline const QString ui_theme = QStringLiteral("uiTheme");
inline const QString icon_size = QStringLiteral("iconSize");
inline const QString hide_extensions = QStringLiteral("hideExtensions");
inline const QString always_load_home = QStringLiteral("alwaysLoadHome");
inline const QString keep_folders_on_top = QStringLiteral("keepFoldersOnTop");
inline const QString font_family = QStringLiteral("fontFamily");
inline const QString font_size = QStringLiteral("fontSize");
inline const QString font_color = QStringLiteral("fontColor");
inline const QString font_bold = QStringLiteral("fontBold");
inline const QString font_italic = QStringLiteral("fontItalic");
// Two keys, so the size stored for one does not replace the size stored for the other.
inline const QString input_font_size_single = QStringLiteral("inputFontSizeSingle");
inline const QString input_font_size_dual = QStringLiteral("inputFontSizeDual");
inline const QString pane_splitter = QStringLiteral("paneSplitter");
inline const QString dual_visible = QStringLiteral("dualVisible");
inline const QString view_index = QStringLiteral("viewIndex");
inline const QString active_pane = QStringLiteral("activePane");
// Whether both panes show hidden entries.
inline const QString show_hidden_files = QStringLiteral("showHiddenFiles");

// Different group texts let one key, such as "currentPath", hold a separate value in each group.
inline const QString pane_left_group = QStringLiteral("PaneLeft");
inline const QString pane_right_group = QStringLiteral("PaneRight");
inline const QString table_header = QStringLiteral("tableHeader");
inline const QString internal_splitter = QStringLiteral("internalSplitter");
inline const QString splitter_dual = QStringLiteral("splitterDual");
inline const QString splitter_single = QStringLiteral("splitterSingle");
inline const QString splitter = QStringLiteral("splitter");
inline const QString current_path = QStringLiteral("currentPath");

// Defaults of a missing key; the default theme name is UiThemeTable::default_name.
constexpr int default_icon_size = 24;
constexpr bool default_hide_extensions = false;
constexpr bool default_always_load_home = true;
constexpr bool default_keep_folders_on_top = false;
constexpr int default_font_size = 13;
constexpr int default_view_index = 1;
constexpr bool default_dual_visible = false;
// Inline const rather than constexpr like its neighbours, as a QString is built at run time.
inline const QString default_active_pane = QStringLiteral("left");
constexpr bool default_show_hidden_files = false;

} // namespace SettingsKeys
