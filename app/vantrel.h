#pragma once

#include "pane/panelink.h"
#include "settings/fontparams.h"
#include "settings/uithemesource.h"
#include "settings/uithemetable.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;
class QCloseEvent;
class FileIconProvider;
class QFileSystemModel;
class QLabel;
class QSettings;
class QSplitter;
class QStatusBar;
class QToolBar;

class ExplorerPane;

// The main window: a toolbar over one or two panes that share one file-system
// model, styled by a UI colour theme and restored from the settings store.
//
// Its methods live by behaviour: the window and its active pane here, the toolbar
// and its commands in app/toolbar.cpp, the appearance in app/appearance.cpp,
// loading and storing the settings in app/settingsio.cpp.
class Vantrel : public QMainWindow, public UiThemeSource, public PaneLink
{
    Q_OBJECT

public:
    Vantrel();
    ~Vantrel() override;

    // Active pane.
    // Makes pane the one the toolbar acts on; the same pane again changes nothing.
    void set_active_pane(ExplorerPane *pane);
    // Gives the active pane the strong border and the other one the faint border.
    void update_active_style();

    // Toolbar and its commands.
    void create_toolbar();
    // Enables Back and Forward from the active pane's history.
    void update_nav_buttons();
    void toggle_dual_view();
    // Moves both panes to the mode after the active pane's: Detailed, Matrix, Ordered.
    void toggle_view_mode();
    // Makes theme_name the icon theme and reloads every toolbar image from it.
    void update_theme(const QString &theme_name);
    void show_about_box();

    // Appearance.
    // Lists the icon theme folders under the resource folder's "icons".
    void scan_themes();
    // Styles the window from the UI colour theme and font colour; once the toolbar
    // and panes exist also the icon theme and both panes.
    void apply_style();
    void open_settings();
    void update_view_size(int icon_size);
    // Takes new font parameters, stores the five font keys and applies them.
    void update_font_settings(const FontParams &params, int input_size);
    void update_extensions(bool hide);
    // Shows hidden entries in both panes' views and trees, or leaves them out
    // (app/hiddenfiles.cpp).
    void set_show_hidden(bool show);
    // Folders before files in every order of every view of both panes.
    void update_folders_on_top(bool on_top);
    UiTheme current_ui_colors() const override;

    // Whether the right pane is shown (or will be once the window is).
    bool is_dual() const;
    ExplorerPane *other_pane(const ExplorerPane *pane) const override;

    // Settings store.
    void load_settings();
    // The stored icon theme, UI colour theme, icon size, extensions, home and font
    // keys, read into their members; the part of load_settings that styles.
    void load_appearance();
    // First start only: even pane split and 25/75 inner splitters.
    void enforce_initial_layout();

    int current_icon_size = 24;
    bool hide_extensions_state = false;
    QString current_theme;
    bool always_load_home = false;
    bool keep_folders_on_top = false;
    UiThemeTable ui_themes;
    QString current_ui_theme;
    FontParams font_params;
    QStringList available_themes;
    int input_font_size_single = 13;
    int input_font_size_dual = 11;
    bool show_hidden_state = false;

    QToolBar *toolbar = nullptr;
    QAction *back_act = nullptr;
    QAction *forward_act = nullptr;
    QAction *up_act = nullptr;
    QAction *home_act = nullptr;
    QAction *drives_act = nullptr;
    QAction *refresh_act = nullptr;
    QAction *split_act = nullptr;
    QAction *view_act = nullptr;
    QAction *settings_act = nullptr;
    QAction *about_act = nullptr;
    // Checkable, with its key: Ctrl+H, on macOS ⌘⇧.
    QAction *show_hidden_act = nullptr;

    QFileSystemModel *model = nullptr;
    QSplitter *pane_splitter = nullptr;
    ExplorerPane *pane_left = nullptr;
    // The right pane, made with the window's present settings when first asked
    // for: a start in single view shows the left pane alone.
    ExplorerPane *right_pane();
    QStatusBar *status_bar = nullptr;
    QLabel *search_status = nullptr; // in the status bar: how a recursive search goes
    QLabel *pane_status = nullptr;   // in the status bar, to the right: the active pane's items and space
    ExplorerPane *active_pane = nullptr;
    QSettings *settings = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<FileIconProvider> icon_provider;
    // Null until right_pane() or a start in dual view makes it.
    ExplorerPane *pane_right = nullptr;
    // The even split the first start gave the panes before the right one was made.
    QList<int> right_pane_sizes;
    ExplorerPane *status_pane = nullptr; // whose search the status bar tells of

    ExplorerPane *create_pane(bool active);
    // Creates the right pane, hidden, as the splitter's second widget.
    void make_right_pane(bool active);
    void create_show_hidden_action();
    // Whether the store asks for dual view, and for the right pane active in it.
    bool stored_dual() const;
    bool stored_right_active() const;
    // Shows a pane's search status; an empty text clears the pane's own only.
    void show_search_status(ExplorerPane *from, const QString &text);
    // The icon size and the five font fields, with this input field size.
    void apply_appearance(ExplorerPane *pane, int input_size);
    static void set_folders_on_top(ExplorerPane *pane, bool on_top);
    // The input field size for the present view: dual or single.
    int current_input_size() const;
    // Writes every key the close stores, pane groups last.
    void save_settings();
    // The one writer of the five font keys.
    void store_font_settings();
};
