#include "pane/explorerpane.h"

#include "app/vantrel.h"
#include "pane/recursivesearchproxymodel.h"
#include "settings/settingskeys.h"
#include "settings/windowstylesheet.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"
#include "views/renamedelegate.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

ExplorerPane::ExplorerPane(Vantrel *parent_window, QFileSystemModel *shared_model, int icon_size,
                           bool hide_ext)
    : QWidget(parent_window)
    , main_window(parent_window)
    , model(shared_model)
{
    // A pane starts out inactive; styling it before its children exist spares
    // re-polishing all of them when the window marks the panes.
    setStyleSheet(pane_border_style_sheet(false));

    proxy_model = new ExplorerProxyModel(this);
    proxy_model->setSourceModel(model);
    proxy_model->setHideExtensions(hide_ext);
    proxy_model->setSortInSource(true);
    tree_proxy = new ExplorerProxyModel(this);
    tree_proxy->setSourceModel(model);
    tree_proxy->setFoldersOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *nav_row = new QHBoxLayout();
    nav_row->setContentsMargins(10, 5, 10, 5);
    nav_row->setSpacing(10);

    path_input = new QLineEdit(this);
    path_input->setPlaceholderText(QStringLiteral("Address..."));
    connect(path_input, &QLineEdit::returnPressed, this, &ExplorerPane::navigate_to_path_input);
    path_input->setStyleSheet(input_style());
    nav_row->addWidget(path_input, 1);

    auto *search_box = new QHBoxLayout();
    search_box->setContentsMargins(0, 0, 0, 0);
    search_box->setSpacing(5);
    search_input = new QLineEdit(this);
    search_input->setPlaceholderText(QStringLiteral("Search..."));
    search_input->setStyleSheet(input_style());
    recursive_check = new QCheckBox(QStringLiteral("Rec."), this);
    recursive_check->setToolTip(QStringLiteral("Recursive search (all subfolders)"));
    recursive_check->setStyleSheet(QStringLiteral("color: #666; font-size: 11px;"));
    search_box->addWidget(search_input, 1);
    search_box->addWidget(recursive_check);
    nav_row->addLayout(search_box, 1);

    search_results_model = new QStandardItemModel(0, 4, this);
    search_results_model->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"),
                                                     QStringLiteral("Kind"),
                                                     QStringLiteral("Date Modified")});
    search_proxy = new RecursiveSearchProxyModel(this);
    search_proxy->setSourceModel(search_results_model);
    search_timer = new QTimer(this);
    search_timer->setSingleShot(true);

    layout->addLayout(nav_row);

    splitter = new QSplitter(Qt::Horizontal, this);

    tree = new QTreeView(this);
    tree->setModel(tree_proxy);
    const QString tree_root = QFileInfo::exists(QStringLiteral("/Volumes")) ? QStringLiteral("/Volumes")
                                                                            : QDir::rootPath();
    tree->setRootIndex(tree_proxy->mapFromSource(model->index(tree_root)));
    tree->hideColumn(1);
    tree->hideColumn(2);
    tree->hideColumn(3);
    tree->setHeaderHidden(true);
    tree->setAnimated(true);
    tree->setIndentation(20);
    tree->setSortingEnabled(true);
    // A header starts out descending; folders read A to Z.
    tree->sortByColumn(0, Qt::AscendingOrder);
    connect(tree, &QTreeView::clicked, this, &ExplorerPane::on_tree_clicked);
    tree->setItemDelegate(new RenameDelegate(tree));

    view_stack = new QStackedWidget(this);

    table = new FileTableView(this);
    table->setModel(proxy_model);
    rename_delegate = new RenameDelegate(table);
    table->setItemDelegateForColumn(0, rename_delegate);
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    // Room for names, and no bare header strip to the right of the last column.
    table->setColumnWidth(0, 250);
    table->setColumnWidth(2, 100);
    table->setColumnWidth(3, 150);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QAbstractItemView::doubleClicked, this, &ExplorerPane::on_table_double_clicked);

    list_view = new FileListView(this);
    list_view->setModel(proxy_model);
    list_view->setItemDelegate(new RenameDelegate(list_view));
    list_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    list_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_view, &QAbstractItemView::doubleClicked, this, &ExplorerPane::on_table_double_clicked);

    list_vertical = new FileListView(this);
    list_vertical->setViewMode(QListView::ListMode);
    list_vertical->setModel(proxy_model);
    list_vertical->setItemDelegate(new RenameDelegate(list_vertical));
    list_vertical->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                   | QAbstractItemView::DoubleClicked);
    list_vertical->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_vertical->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_vertical, &QAbstractItemView::doubleClicked, this,
            &ExplorerPane::on_table_double_clicked);

    view_stack->addWidget(table);
    view_stack->addWidget(list_view);
    view_stack->addWidget(list_vertical);

    copy_act = new QAction(QStringLiteral("Copy"), this);
    copy_act->setShortcut(QKeySequence::Copy);
    paste_act = new QAction(QStringLiteral("Paste"), this);
    paste_act->setShortcut(QKeySequence::Paste);
    delete_act = new QAction(QStringLiteral("Move to Trash"), this);
    delete_act->setShortcut(QKeySequence::Delete);
    for (QAction *action : {copy_act, paste_act, delete_act}) {
        for (QAbstractItemView *view : views())
            view->addAction(action);
    }

    path_input->installEventFilter(this);
    search_input->installEventFilter(this);

    for (QAbstractItemView *view : views())
        connect(view, &QAbstractItemView::clicked, this, &ExplorerPane::set_active);
    connect(tree, &QAbstractItemView::clicked, this, &ExplorerPane::set_active);

    splitter->addWidget(tree);
    splitter->addWidget(view_stack);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);

    current_path = QDir::homePath();
    history.clear();
    history_index = -1;
    updating_history = false;

    apply_view_settings(icon_size);
}

QList<QAbstractItemView *> ExplorerPane::views() const
{
    return {table, list_view, list_vertical};
}

QString ExplorerPane::input_style(const QString &color, int font_size) const
{
    const UiTheme theme = main_window->ui_themes.theme_or_default(main_window->current_ui_theme);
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

    // The header's style-derived minimum would otherwise make small rows taller.
    QHeaderView *rows = table->verticalHeader();
    const int row_height = icon_size + 8;
    if (rows->minimumSectionSize() > row_height)
        rows->setMinimumSectionSize(row_height);
    rows->setDefaultSectionSize(row_height);
}

void ExplorerPane::set_view_mode(const QString &mode)
{
    if (mode == QLatin1String("list"))
        view_stack->setCurrentWidget(table);
    else if (mode == QLatin1String("icons"))
        view_stack->setCurrentWidget(list_view);
    else
        view_stack->setCurrentWidget(list_vertical);
}

void ExplorerPane::set_active()
{
    main_window->set_active_pane(this);
}

QAbstractItemView *ExplorerPane::active_view() const
{
    return qobject_cast<QAbstractItemView *>(view_stack->currentWidget());
}

void ExplorerPane::leave_search()
{
    {
        const QSignalBlocker blocker(search_input);
        search_input->clear();
    }
    for (QAbstractItemView *view : views())
        view->setModel(proxy_model);
    proxy_model->setFilterFixedString(QString());
}

void ExplorerPane::navigate(const QString &raw_path)
{
    const QString path = QDir::cleanPath(raw_path);
    if (!QFileInfo::exists(path))
        return;

    if (!search_input->text().isEmpty())
        leave_search();

    current_path = path;
    path_input->setText(path);

    const QModelIndex source_index = model->index(path);
    if (source_index.isValid()) {
        const QModelIndex tree_index = tree_proxy->mapFromSource(source_index);
        tree->setCurrentIndex(tree_index);
        tree->scrollTo(tree_index);
    }

    proxy_model->setRootSourceIndex(source_index);
    const QModelIndex view_root = proxy_model->mapFromSource(source_index);
    for (QAbstractItemView *view : views())
        view->setRootIndex(view_root);

    if (!updating_history) {
        if (history_index < history.size() - 1)
            history.erase(history.begin() + history_index + 1, history.end());
        if (history.isEmpty() || history.last() != path) {
            history.append(path);
            ++history_index;
        }
    }

    if (main_window->active_pane == this)
        main_window->update_nav_buttons();
}

void ExplorerPane::navigate_to_path_input()
{
    navigate(path_input->text());
}

void ExplorerPane::on_tree_clicked(const QModelIndex &index)
{
    set_active();
    const QString path = model->filePath(tree_proxy->mapToSource(index));
    if (QFileInfo(path).isDir())
        navigate(path);
}

QString ExplorerPane::get_path_from_index(const QModelIndex &index) const
{
    if (!index.isValid())
        return QString();
    if (active_view()->model() == search_proxy) {
        const QModelIndex source = search_proxy->mapToSource(index);
        const QStandardItem *item = search_results_model->item(source.row(), 0);
        return item ? item->data(Qt::UserRole).toString() : QString();
    }
    return model->filePath(proxy_model->mapToSource(index));
}

void ExplorerPane::on_table_double_clicked(const QModelIndex &index)
{
    set_active();
    const QString path = get_path_from_index(index);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        navigate(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ExplorerPane::go_back()
{
    if (history_index > 0) {
        --history_index;
        updating_history = true;
        navigate(history.at(history_index));
        updating_history = false;
    }
}

void ExplorerPane::go_forward()
{
    if (history_index < history.size() - 1) {
        ++history_index;
        updating_history = true;
        navigate(history.at(history_index));
        updating_history = false;
    }
}

void ExplorerPane::go_up()
{
    // The folder part of the path; the parent of "/" is "/".
    const QString up = QFileInfo(current_path).absolutePath();
    if (QFileInfo::exists(up))
        navigate(up);
}

void ExplorerPane::save_state(QSettings *settings, const QString &group, bool is_dual) const
{
    Q_UNUSED(is_dual);
    settings->beginGroup(group);
    settings->setValue(SettingsKeys::table_header, table->horizontalHeader()->saveState());
    settings->setValue(SettingsKeys::internal_splitter, splitter->saveState());
    settings->setValue(SettingsKeys::current_path, current_path);
    settings->endGroup();
}

bool ExplorerPane::restore_state(QSettings *settings, const QString &group, bool is_dual)
{
    namespace K = SettingsKeys;
    settings->beginGroup(group);
    const QByteArray header = settings->value(K::table_header).toByteArray();
    if (!header.isEmpty())
        table->horizontalHeader()->restoreState(header);

    QByteArray inner = settings->value(K::internal_splitter).toByteArray();
    if (inner.isEmpty())
        inner = settings->value(is_dual ? K::splitter_dual : K::splitter_single).toByteArray();
    if (inner.isEmpty())
        inner = settings->value(K::splitter).toByteArray();
    if (!inner.isEmpty())
        splitter->restoreState(inner);
    else
        splitter->setSizes({250, 750});

    const QString path = settings->value(K::current_path).toString();
    const bool navigated = !path.isEmpty() && QFileInfo::exists(path);
    if (navigated)
        navigate(path);
    settings->endGroup();
    return navigated;
}
