#pragma once

#include "app/fontparams.h"
#include "settings/uithemetable.h"

#include <QMainWindow>
#include <QStringList>

class QAction;
class QFileSystemModel;
class QSettings;
class QSplitter;
class QStatusBar;
class QToolBar;

class ExplorerPane;

// The main window: toolbar over one or two panes that share one file-system model.
class Vantrel : public QMainWindow
{
    Q_OBJECT

public:
    Vantrel();

    // Makes pane the one the toolbar acts on; the same pane again changes nothing.
    void set_active_pane(ExplorerPane *pane);
    // Gives the active pane the strong border and the other one the faint border.
    void update_active_style();
    // Enables Back and Forward from the active pane's history.
    void update_nav_buttons();

    int current_icon_size = 24;
    bool hide_extensions_state = false;
    QString current_theme;
    bool always_load_home = false;
    UiThemeTable ui_themes;
    QString current_ui_theme;
    FontParams font_params;
    QStringList available_themes;
    int input_font_size_single = 13;
    int input_font_size_dual = 11;

    QToolBar *toolbar = nullptr;
    QAction *back_act = nullptr;
    QAction *forward_act = nullptr;

    QFileSystemModel *model = nullptr;
    QSplitter *pane_splitter = nullptr;
    ExplorerPane *pane_left = nullptr;
    ExplorerPane *pane_right = nullptr;
    QStatusBar *status_bar = nullptr;
    ExplorerPane *active_pane = nullptr;
    QSettings *settings = nullptr;
};
