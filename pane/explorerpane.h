#pragma once

#include <QElapsedTimer>
#include <QModelIndexList>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractItemModel;
class QAbstractItemView;
class QAction;
class QCheckBox;
class QFileSystemModel;
class QLineEdit;
class QSettings;
class QSplitter;
class QStackedWidget;
class QTimer;
class QTreeView;

class ExplorerProxyModel;
class FileOperationRunner;
class FileListView;
class FolderLoading;
class FolderNotice;
class FolderSizeJob;
class FolderTotals;
class FileTableView;
class FolderWatch;
class RecursiveSearchProxyModel;
class RenameDelegate;
class SearchFeed;
class SearchResultsModel;
class SearchWorker;
class StatusLine;

// One browsing pane: address and search fields over a folder tree and a stack of
// three views of the current folder, with its own back/forward history. It tells
// the window what happens through signals and reads the window's colour theme
// through UiThemeSource.
//
// Its methods live by behaviour: layout and view settings here, navigation and
// history in pane/navigation.cpp, search in pane/search.cpp, file commands in
// pane/fileactions.cpp, the context menu in pane/contextmenu.cpp, its stored state
// in pane/panestate.cpp.
class ExplorerPane : public QWidget
{
    Q_OBJECT

public:
    // parent_window is the widget of the main window that the pane is created in;
    // active gives it the active pane's border from the start.
    ExplorerPane(QWidget *parent_window, QFileSystemModel *shared_model, int icon_size = 24,
                 bool hide_ext = false, bool active = false);
    // Stops a running search and waits for it.
    ~ExplorerPane() override;

    // Style sheet of the address and search fields in the current UI colour theme.
    QString input_style(const QString &color = QStringLiteral("#333"), int font_size = 13) const;
    // The "Rec." box: small, and grey where grey reads on the theme.
    QString recursive_check_style() const;

    // Icon size, font and text colour of the tree and views; an empty family or
    // colour and a missing size keep what a default would give.
    void apply_view_settings(int icon_size, const QString &family = QString(),
                             std::optional<int> size = std::nullopt,
                             const QString &color = QString(), bool bold = false,
                             bool italic = false, std::optional<int> input_size = std::nullopt);

    // "list" shows the table, "icons" the matrix, anything else the ordered list.
    void set_view_mode(const QString &mode);
    // Asks the window to make this pane the active one.
    void set_active();
    QAbstractItemView *active_view() const;
    // The three views in stack order: table, matrix, ordered list.
    QList<QAbstractItemView *> views() const;

    // Navigation and history. navigate returns whether the pane shows the path now;
    // a relative path is taken from the working folder.
    bool navigate(const QString &path);
    void navigate_to_path_input();
    void on_tree_clicked(const QModelIndex &index);
    void on_table_double_clicked(const QModelIndex &index);
    // The full path of an item of the active view, or an empty string.
    QString get_path_from_index(const QModelIndex &index) const;
    void go_back();
    void go_forward();
    void go_up();

    // File commands. Each acts on the active view's selection and the current
    // folder; copies run through FileOperationRunner, off the GUI thread.
    // Opens the inline editor on the current item's name.
    void trigger_rename();
    // Puts the selected items on the clipboard as file URLs.
    void copy_selection();
    // Copies the clipboard's items into the current folder under free names and
    // selects them 200 ms after the last one.
    void paste_selection();
    void select_files(const QStringList &paths);
    // Creates a folder under a free name and opens its name for editing.
    void create_new_folder();
    void select_and_edit_file(const QString &path);
    // Asks, then moves the selected items to the Trash.
    void delete_selection();
    // Takes back the window's latest file operation (pane/undo.cpp).
    void undo_last();

    // The menu of the views, at a position in the viewport of the view that asked.
    void open_context_menu(const QPoint &pos);

    // Keyboard commands of the views (pane/keycommands.cpp) and transfers to
    // the other pane (pane/othertransfer.cpp).
    // Opens the current item as a double-click would.
    void open_current_item();
    void open_context_menu_at_current_item();
    void refresh();
    // Puts the selected items on the clipboard marked as cut, so that a paste,
    // here or in another file manager, moves them.
    void cut_selection();
    // Asks, then copies or moves the selected items into the other pane's folder.
    void copy_to_other_pane();
    void move_to_other_pane();
    // Puts the selected items' full paths on the clipboard as text, one a line.
    void copy_paths();
    // Starts a terminal in the folder shown (pane/terminal.cpp).
    void open_terminal_here();
    // Asks for a pattern, then selects the items it matches.
    void select_matching();
    // Selects the items of the view shown whose names match `pattern`, in the
    // search field's syntax, and nothing else; returns how many.
    int select_matching(const QString &pattern);
    // Counts the selected folders of the Detailed view one after the other and
    // shows each total in its Size column until the folder shown changes
    // (pane/foldersizes.cpp).
    void calculate_folder_sizes();
    // The selected folders whose sizes the Detailed view can show.
    QStringList selected_folders() const;
    // The pane beside this one while both are shown, or none.
    ExplorerPane *other_pane() const;
    // Whether the views show recursive-search results rather than a folder.
    bool shows_search_results() const;

    // Whether the views and the tree show hidden entries (pane/hiddenentries.cpp).
    void set_show_hidden(bool show);
    bool shows_hidden() const;
    // The current item and the selection (pane/itemcursor.cpp).
    // A line in the window's status bar, such as why a command did nothing.
    void show_status(const QString &text);
    // The folder shown and its selected items, to tell later whether the user
    // has changed either.
    struct SelectionMark
    {
        QString folder;
        QStringList selected;
        bool operator==(const SelectionMark &other) const
        {
            return folder == other.folder && selected == other.selected;
        }
        bool operator!=(const SelectionMark &other) const { return !(*this == other); }
    };
    SelectionMark selection_mark() const;
    // Selects the items an operation made, as select_files does, only while the
    // folder and the selection are still as `mark` found them.
    void select_arrived(const SelectionMark &mark, const QStringList &paths);
    // Makes the item the one current and selected item of the view, in view.
    void make_current_and_selected(QAbstractItemView *view, const QModelIndex &index);
    // Search results of this pane and the other follow items moved from the
    // first path to the second; an empty second path removes their rows.
    void follow_moved_items(const QList<std::pair<QString, QString>> &moves);
    // The same for the items a finished move carried.
    void follow_moves_of(const FileOperationRunner *runner);

    // Stores the table header, the inner splitter and the folder under a settings
    // group; is_dual changes nothing stored.
    void save_state(QSettings *settings, const QString &group, bool is_dual) const;
    // Restores them; is_dual picks the fallback key of the inner splitter. Returns
    // whether it navigated to the stored folder.
    bool restore_state(QSettings *settings, const QString &group, bool is_dual);

    // Search.
    // Applies the search 200 ms after the last change of the text.
    void on_search_changed(const QString &text);
    // Filters the current folder, or starts a recursive search, by the search text.
    void apply_search_filter();
    // Stops a running recursive search, waits for its thread and discards it; the
    // results found so far stay.
    void stop_search();

    QWidget *main_window; // the window the pane was created in
    QFileSystemModel *model;
    ExplorerProxyModel *proxy_model;
    ExplorerProxyModel *tree_proxy;
    QLineEdit *path_input;
    QLineEdit *search_input;
    QCheckBox *recursive_check;
    SearchResultsModel *search_results_model;
    RecursiveSearchProxyModel *search_proxy;
    QTimer *search_timer;
    SearchWorker *search_worker = nullptr;
    SearchFeed *search_feed;
    QSplitter *splitter;
    QTreeView *tree;
    QStackedWidget *view_stack;
    // Over the views: why the folder shown looks empty, when it cannot be read.
    FolderNotice *folder_notice;
    FolderLoading *folder_loading;
    FileTableView *table;
    RenameDelegate *rename_delegate;
    FileListView *list_view;
    FileListView *list_vertical;
    QAction *copy_act;
    QAction *paste_act;
    QAction *delete_act;
    QAction *rename_act;
    QAction *undo_act;

    // Notices the shown folder vanishing or a volume coming or going over it.
    FolderWatch *folder_watch;
    // What the window's status bar says of this pane.
    StatusLine *status_line;
    // Counted folder totals shown in the table's Size column.
    FolderTotals *folder_totals;

    QString current_path;
    QStringList history;
    int history_index = -1;
    bool updating_history = false;
    QString last_select_pattern = QStringLiteral("*");

signals:
    // The pane wants to be the one the toolbar acts on.
    void activation_requested(ExplorerPane *pane);
    // The pane has shown another folder or moved in its history.
    void navigated(ExplorerPane *pane);
    // The pane's menu asks for the next view mode in both panes.
    void view_mode_toggle_requested();
    // The pane's menu asks for hidden entries to be shown, or left out, in both panes.
    void show_hidden_requested(bool show);
    // How the recursive search shown goes, for the window's status bar: "Searching…
    // N found", then "N found" or "No matches"; empty once no results are shown.
    void search_status_changed(ExplorerPane *pane, const QString &text);
    // A passing message for the window's status bar.
    void status_message(ExplorerPane *pane, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A key press or focus change of one of the views; true when it was used.
    bool handle_view_event(QAbstractItemView *view, QEvent *event);
    void transfer_to_other_pane(bool move);
    // Makes the first or last row current and selected, or extends the selection to it.
    void move_to_end_row(QAbstractItemView *view, bool first, bool extend);
    // Ends a search shown in the pane: field cleared, worker stopped, views back on
    // the folder model without a name filter.
    void leave_search();
    // The paths of the selected items that the active view shows, in the selection's order.
    QStringList selected_paths() const;
    // The context menu's text for the step to the next view mode.
    QString view_switch_text() const;
    // Gives the three views the folder model or the search results; returns whether
    // they had another model. The table's sort indicator follows the model shown.
    bool show_in_views(QAbstractItemModel *shown);
    void root_views_at_current_folder();
    // Goes to the nearest folder that still exists above a shown folder that went.
    void leave_vanished_folder(const QModelIndex &listed_parent);
    void report_search_status();
    void count_next_folder();
    // Stops counting and forgets the totals shown.
    void forget_folder_sizes();
    FolderSizeJob *size_job = nullptr;
    QStringList size_queue;
    // Shows in the status bar that nothing is selected when `paths` is empty;
    // returns whether it did.
    bool report_if_nothing_selected(const QStringList &paths);
    // With nothing selected, selects the current item, or the first one.
    void select_cursor_item(QAbstractItemView *view);
    // After a change of folder: the cursor goes to the entry on the way back to
    // the folder left, when that lies below, otherwise to the first item, as soon
    // as the views list it.
    void aim_cursor(const QString &left_folder);
    void place_cursor();

    // How the views showed the folder before search results replaced it.
    struct FolderLook
    {
        int sort_column = 0;
        Qt::SortOrder sort_order = Qt::AscendingOrder;
        int list_layout_mode = 0;
    };
    FolderLook folder_look;
    // While the stack shows another view, which takes the focus with it.
    bool switching_views = false;
    // Where aim_cursor() wants the cursor (empty: the first item), where it put
    // it last, and since when it waits.
    QString cursor_target;
    QString cursor_placed;
    bool cursor_pending = false;
    QElapsedTimer cursor_clock;
};
