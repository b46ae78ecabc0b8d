#include "pane/explorerpane.h"

#include "pane/folderloading.h"
#include "pane/foldernotice.h"
#include "pane/folderwatch.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "pane/searchresultsmodel.h"
#include "pane/statusline.h"
#include "settings/colourcontrast.h"
#include "settings/uithemesource.h"
#include "settings/windowstylesheet.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"
#include "views/foldertreeview.h"
#include "views/foldertotals.h"
#include "views/renamedelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

ExplorerPane::ExplorerPane(QWidget *parent_window, QFileSystemModel *shared_model, int icon_size,
                           bool hide_ext, bool active)
    : QWidget(parent_window)
    , main_window(parent_window ? parent_window->window() : nullptr)
    , model(shared_model)
{
    // Styled before its children exist, which spares re-polishing all of them
    // when the window marks the panes.
    setStyleSheet(pane_border_style_sheet(active));

    proxy_model = new ExplorerProxyModel(this);
    // The pane's own order, so that the two panes over one model sort on their own.
    proxy_model->setOwnFolderOrder(true);
    proxy_model->setSourceModel(model);
    proxy_model->setHideExtensions(hide_ext);
    tree_proxy = new ExplorerProxyModel(this);
    // Folders only, kept by an own order that looks at a listed folder's rows in
    // slices of its own: a filter would look each one up inside the model's
    // handling of the batch, which the window waits for.
    tree_proxy->setFoldersOnly(true);
    tree_proxy->setOwnFolderOrder(true);
    tree_proxy->setSourceModel(model);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *nav_row = new QHBoxLayout();
    nav_row->setContentsMargins(10, 5, 10, 5);
    nav_row->setSpacing(10);

    path_input = new QLineEdit(this);
    path_input->setPlaceholderText(tr("Address..."));
    path_input->setAccessibleName(tr("Address"));
    connect(path_input, &QLineEdit::returnPressed, this, &ExplorerPane::navigate_to_path_input);
    path_input->setStyleSheet(input_style());
    nav_row->addWidget(path_input, 1);

    auto *search_box = new QHBoxLayout();
    search_box->setContentsMargins(0, 0, 0, 0);
    search_box->setSpacing(5);
    search_input = new QLineEdit(this);
    search_input->setPlaceholderText(tr("Search..."));
    search_input->setAccessibleName(tr("Search"));
    search_input->setStyleSheet(input_style());
    recursive_check = new QCheckBox(tr("Rec."), this);
    recursive_check->setToolTip(tr("Recursive search (all subfolders)"));
    // "Rec." is short for sight, not for listening.
    recursive_check->setAccessibleName(tr("Recursive search"));
    recursive_check->setAccessibleDescription(recursive_check->toolTip());
    recursive_check->setStyleSheet(recursive_check_style());
    search_box->addWidget(search_input, 1);
    search_box->addWidget(recursive_check);
    nav_row->addLayout(search_box, 1);

    search_results_model = new SearchResultsModel(model, this);
    search_proxy = new RecursiveSearchProxyModel(this);
    search_proxy->setSourceModel(search_results_model);
    search_timer = new QTimer(this);
    search_timer->setSingleShot(true);
    search_feed = new SearchFeed(search_results_model, this);
    connect(search_input, &QLineEdit::textChanged, this, &ExplorerPane::on_search_changed);
    connect(search_timer, &QTimer::timeout, this, &ExplorerPane::apply_search_filter);
    connect(search_results_model, &QAbstractItemModel::rowsInserted, this, &ExplorerPane::report_search_status);
    // Rows of items moved to the Trash go, and the count with them.
    connect(search_results_model, &QAbstractItemModel::rowsRemoved, this, &ExplorerPane::report_search_status);
    connect(search_feed, &SearchFeed::all_shown, this, &ExplorerPane::report_search_status);

    layout->addLayout(nav_row);

    splitter = new QSplitter(Qt::Horizontal, this);
    // Widgets are created in the parent they end up in: moving a styled widget to
    // another parent polishes it and everything below it again, the costliest part
    // of a start. The splitter takes its children in the order they are created.

    tree = new FolderTreeView(splitter);
    tree->setModel(tree_proxy);
    tree->setAccessibleName(tr("Folders"));
    const QString tree_root = QFileInfo::exists(QStringLiteral("/Volumes")) ? QStringLiteral("/Volumes")
                                                                            : QDir::rootPath();
    // Kept in the tree while hidden entries are left out: on macOS /Volumes is hidden.
    tree_proxy->setKeptSourceIndexes({model->index(tree_root)});
    tree->setRootIndex(tree_proxy->mapFromFileSystem(model->index(tree_root)));
    // Through the header: the tree's own hideColumn lays all its rows out again
    // at once for each column, where the header's change waits for the next layout.
    for (int column : {1, 2, 3})
        tree->header()->hideSection(column);
    tree->setHeaderHidden(true);
    tree->setAnimated(true);
    tree->setIndentation(20);
    tree->setSortingEnabled(true);
    // A header starts out descending; folders read A to Z.
    tree->sortByColumn(0, Qt::AscendingOrder);
    connect(tree, &QTreeView::clicked, this, &ExplorerPane::on_tree_clicked);
    tree->setItemDelegate(new RenameDelegate(tree));
    // A double-click in the tree opens the folder; renaming is F2's.
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed);

    view_stack = new QStackedWidget(splitter);

    table = new FileTableView(view_stack);
    table->setModel(proxy_model);
    table->setAccessibleName(tr("Detailed view"));
    rename_delegate = new RenameDelegate(table);
    // The other columns of a cut item fade with its name.
    table->setItemDelegate(new CutFadeDelegate(table));
    folder_totals = new FolderTotals(this);
    table->setItemDelegateForColumn(1, new FolderSizeDelegate(folder_totals, table));
    table->setItemDelegateForColumn(0, rename_delegate);
    // A double-click opens the item; an editor opened after it would take the next keys typed.
    table->setEditTriggers(QAbstractItemView::EditKeyPressed);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    // Room for names; the other widths are the table's own.
    table->setColumnWidth(0, 250);
    table->setColumnWidth(2, 100);
    table->setColumnWidth(3, 150);
    table->verticalHeader()->hide();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QAbstractItemView::doubleClicked, this, &ExplorerPane::on_table_double_clicked);

    list_view = new FileListView(view_stack);
    list_view->setModel(proxy_model);
    list_view->setAccessibleName(tr("Matrix view"));
    list_view->setItemDelegate(new RenameDelegate(list_view));
    list_view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    list_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_view, &QAbstractItemView::doubleClicked, this, &ExplorerPane::on_table_double_clicked);

    list_vertical = new FileListView(view_stack);
    list_vertical->setViewMode(QListView::ListMode);
    list_vertical->setModel(proxy_model);
    list_vertical->setAccessibleName(tr("Ordered view"));
    list_vertical->setItemDelegate(new RenameDelegate(list_vertical));
    list_vertical->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list_vertical->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_vertical->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_vertical, &QAbstractItemView::doubleClicked, this,
            &ExplorerPane::on_table_double_clicked);

    view_stack->addWidget(table);
    view_stack->addWidget(list_view);
    view_stack->addWidget(list_vertical);
    folder_notice = new FolderNotice(view_stack);
    folder_loading = new FolderLoading(model, proxy_model, views(), this);
    // The model lists on its own and shows a folder it could not read as empty;
    // the folder may also have gone while it was listed.
    connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        if (QDir::cleanPath(loaded) == current_path && table->model() == proxy_model)
            folder_notice->show_for(current_path);
    });
    connect(model, &QFileSystemModel::rowsRemoved, this, [this] {
        if (table->model() == proxy_model && !QFileInfo::exists(current_path))
            folder_notice->show_for(current_path);
    });

    copy_act = new QAction(tr("Copy"), this);
    copy_act->setShortcut(QKeySequence::Copy);
    connect(copy_act, &QAction::triggered, this, &ExplorerPane::copy_selection);
    paste_act = new QAction(tr("Paste"), this);
    paste_act->setShortcut(QKeySequence::Paste);
    connect(paste_act, &QAction::triggered, this, &ExplorerPane::paste_selection);
    delete_act = new QAction(tr("Move to Trash"), this);
    delete_act->setShortcut(QKeySequence::Delete);
    connect(delete_act, &QAction::triggered, this, &ExplorerPane::delete_selection);
    // F2 renames whichever cell of a row is current; the views' own edit key
    // would try the current cell, which only the name column lets edit.
    rename_act = new QAction(tr("Rename"), this);
    rename_act->setShortcut(QKeySequence(Qt::Key_F2));
    connect(rename_act, &QAction::triggered, this, &ExplorerPane::trigger_rename);
    undo_act = new QAction(tr("Undo"), this);
    undo_act->setShortcut(QKeySequence::Undo);
    connect(undo_act, &QAction::triggered, this, &ExplorerPane::undo_last);
    for (QAction *action : {copy_act, paste_act, delete_act, rename_act, undo_act}) {
        // Both panes carry the same keys: a window-wide context would make every
        // press ambiguous in dual view, so a key acts on the pane holding the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        for (QAbstractItemView *view : views())
            view->addAction(action);
    }
    for (QAbstractItemView *view : views())
        connect(view, &QWidget::customContextMenuRequested, this, &ExplorerPane::open_context_menu);
    // The file system gives a renamed item a new entry; it stays the one selected.
    for (RenameDelegate *delegate : findChildren<RenameDelegate *>()) {
        connect(delegate, &RenameDelegate::renamed, this, [this](const QString &old_path, const QString &path) {
            // Results of items below a renamed folder have new paths too.
            follow_moved_items({{old_path, path}});
            QTimer::singleShot(0, this, [this, path] {
                if (!shows_search_results() && QFileInfo(path).path() == current_path)
                    select_files({path});
            });
        });
    }

    path_input->installEventFilter(this);
    search_input->installEventFilter(this);
    for (QAbstractItemView *view : views())
        view->installEventFilter(this);

    for (QAbstractItemView *view : views())
        connect(view, &QAbstractItemView::clicked, this, &ExplorerPane::set_active);
    // The cursor meant for a folder just shown waits for the folder's items.
    connect(proxy_model, &QAbstractItemModel::rowsInserted, this, &ExplorerPane::place_cursor);
    connect(proxy_model, &QAbstractItemModel::layoutChanged, this, &ExplorerPane::place_cursor);
    connect(folder_loading, &FolderLoading::finished, this, [this] {
        // The wait for the item the cursor is meant for runs from the folder's arrival.
        cursor_clock.start();
        place_cursor();
    });
    connect(tree, &QAbstractItemView::clicked, this, &ExplorerPane::set_active);

    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);

    folder_watch = new FolderWatch(model, this);
    folder_watch->follow_tree(tree, tree_proxy);
    connect(folder_watch, &FolderWatch::vanished, this, &ExplorerPane::leave_vanished_folder);

    current_path = QDir::homePath();
    history.clear();
    history_index = -1;
    updating_history = false;

    apply_view_settings(icon_size);
    status_line = new StatusLine(this);
    // Totals belong to the folder they were counted in; a refresh counts anew.
    connect(this, &ExplorerPane::navigated, this, &ExplorerPane::forget_folder_sizes);
}

QList<QAbstractItemView *> ExplorerPane::views() const
{
    return {table, list_view, list_vertical};
}

QString ExplorerPane::recursive_check_style() const
{
    // The quiet grey of the light themes; on the dark ones it would not read.
    const QString colour = readable_text_colour(QStringLiteral("#666666"), ui_colors_for(this).window);
    return QStringLiteral("color: %1; font-size: 11px;").arg(colour);
}

QString ExplorerPane::input_style(const QString &color, int font_size) const
{
    const UiTheme theme = ui_colors_for(this);
    return QStringLiteral("QLineEdit {\n"
                          "    padding: 6px;\n"
                          "    border-radius: 6px;\n"
                          "    border: 1px solid %1;\n"
                          "    background-color: %2;\n"
                          "    color: %3;\n"
                          "    font-size: %4px;\n"
                          "}")
        .arg(theme.border, theme.view_bg, color, QString::number(font_size));
}

bool ExplorerPane::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == path_input || watched == search_input))
        set_active();
    auto *view = qobject_cast<QAbstractItemView *>(watched);
    if (view && views().contains(view) && handle_view_event(view, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ExplorerPane::apply_view_settings(int icon_size, const QString &family, std::optional<int> size,
                                       const QString &color, bool bold, bool italic,
                                       std::optional<int> input_size)
{
    const QSize icon(icon_size, icon_size);
    for (QAbstractItemView *view : views())
        view->setIconSize(icon);
    tree->setIconSize(icon);

    const int grid_width = std::max(100, static_cast<int>(std::trunc(icon_size * 2.5)));
    list_view->setGridSize(QSize(grid_width, icon_size + 40));

    const int font_size = size.value_or(std::max(10, static_cast<int>(std::trunc(icon_size * 0.45 + 4))));

    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(font_size);
    font.setBold(bold);
    font.setItalic(italic);
    for (QAbstractItemView *view : views())
        view->setFont(font);
    tree->setFont(font);

    const int field_size = (input_size && *input_size != 0) ? *input_size : font_size;
    QFont field_font(font);
    field_font.setPointSize(field_size);
    path_input->setFont(field_font);
    search_input->setFont(field_font);

    if (!color.isEmpty()) {
        const QString sheet = QStringLiteral("color: %1;").arg(color);
        for (QAbstractItemView *view : views())
            set_style_sheet(view, sheet);
        set_style_sheet(tree, sheet);
        const QString field_sheet = input_style(color, field_size);
        set_style_sheet(path_input, field_sheet);
        set_style_sheet(search_input, field_sheet);
    }
    set_style_sheet(recursive_check, recursive_check_style());

    // The header's style-derived minimum would otherwise make small rows taller.
    QHeaderView *rows = table->verticalHeader();
    const int row_height = icon_size + 8;
    if (rows->minimumSectionSize() > row_height)
        rows->setMinimumSectionSize(row_height);
    rows->setDefaultSectionSize(row_height);
}

void ExplorerPane::set_view_mode(const QString &mode)
{
    // The focus follows the view shown; that is no choice of pane.
    const QScopedValueRollback<bool> switching(switching_views, true);
    if (mode == QLatin1String("list"))
        view_stack->setCurrentWidget(table);
    else if (mode == QLatin1String("icons"))
        view_stack->setCurrentWidget(list_view);
    else
        view_stack->setCurrentWidget(list_vertical);
}

void ExplorerPane::set_active()
{
    emit activation_requested(this);
}

QAbstractItemView *ExplorerPane::active_view() const
{
    return qobject_cast<QAbstractItemView *>(view_stack->currentWidget());
}
