#include "app/vantrel.h"

#include "app/resourcepath.h"
#include "app/toolbaricon.h"
#include "pane/explorerpane.h"
#include "settings/settingsdialog.h"
#include "settings/initiallayout.h"
#include "settings/settingskeys.h"
#include "settings/windowstylesheet.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace K = SettingsKeys;

namespace {

// Both panes' tables show the shared model in its one order, so their sort
// indicators move together.
void follow_sort_indicator(QHeaderView *from, QHeaderView *to)
{
    QObject::connect(from, &QHeaderView::sortIndicatorChanged, to, [to](int section, Qt::SortOrder order) {
        if (to->sortIndicatorSection() == section && to->sortIndicatorOrder() == order)
            return;
        const QSignalBlocker blocker(to);
        to->setSortIndicator(section, order);
        to->viewport()->update();
    });
}

// A stored integer, or the default when the stored value is not one.
int stored_int(const QSettings *settings, const QString &key, int fallback)
{
    bool ok = false;
    const int value = settings->value(key, fallback).toInt(&ok);
    return ok ? value : fallback;
}

bool non_empty(const QVariant &value)
{
    return value.isValid() && !value.toByteArray().isEmpty();
}

} // namespace

Vantrel::Vantrel()
    : QMainWindow(nullptr)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    resize(1200, 800);

    current_icon_size = 24;
    hide_extensions_state = false;
    current_theme = K::default_theme;
    always_load_home = false;

    ui_themes = UiThemeTable::builtin();
    current_ui_theme = UiThemeTable::default_name;

    font_params = FontParams();
    font_params.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();

    available_themes.clear();
    input_font_size_single = 13;
    input_font_size_dual = 11;

    scan_themes();
    apply_style();

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);

    create_toolbar();
    central_layout->addWidget(toolbar);

    model = new QFileSystemModel(this);
    model->setRootPath(QDir::rootPath());
    model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    model->setReadOnly(false);
    // Falls back to the style's icons where the platform has no icon theme.
    icon_provider = std::make_unique<QFileIconProvider>();
    model->setIconProvider(icon_provider.get());

    pane_splitter = new QSplitter(Qt::Horizontal, central);
    pane_left = new ExplorerPane(this, model, current_icon_size, hide_extensions_state);
    pane_right = new ExplorerPane(this, model, current_icon_size, hide_extensions_state);
    pane_right->hide();
    pane_splitter->addWidget(pane_left);
    pane_splitter->addWidget(pane_right);
    pane_splitter->setStretchFactor(0, 1);
    pane_splitter->setStretchFactor(1, 1);
    central_layout->addWidget(pane_splitter);
    follow_sort_indicator(pane_left->table->horizontalHeader(), pane_right->table->horizontalHeader());
    follow_sort_indicator(pane_right->table->horizontalHeader(), pane_left->table->horizontalHeader());

    status_bar = new QStatusBar(this);
    setStatusBar(status_bar);

    active_pane = pane_left;

    settings = new QSettings(K::organisation, K::application, this);

    load_settings();
    update_active_style();
    update_theme(current_theme);
}

Vantrel::~Vantrel()
{
    // The model's background gatherer asks the icon provider for icons: end the
    // model while the provider still exists.
    delete model;
    model = nullptr;
}

// ---- Active pane ----------------------------------------------------------

void Vantrel::set_active_pane(ExplorerPane *pane)
{
    if (pane == active_pane)
        return;
    active_pane = pane;
    update_active_style();
    update_nav_buttons();
    update_theme(current_theme);
}

void Vantrel::update_active_style()
{
    for (ExplorerPane *pane : {pane_left, pane_right})
        set_style_sheet(pane, pane_border_style_sheet(pane == active_pane));
}

// ---- Toolbar --------------------------------------------------------------

void Vantrel::create_toolbar()
{
    toolbar = new QToolBar(QStringLiteral("Navigation"), this);
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(48, 48));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    auto add = [this](const QString &text, const QString &tip) {
        auto *action = new QAction(text, this);
        action->setToolTip(tip);
        toolbar->addAction(action);
        return action;
    };
    back_act = add(QStringLiteral("Back"), QStringLiteral("Back"));
    connect(back_act, &QAction::triggered, this, [this] { active_pane->go_back(); });
    forward_act = add(QStringLiteral("Forward"), QStringLiteral("Forward"));
    connect(forward_act, &QAction::triggered, this, [this] { active_pane->go_forward(); });
    up_act = add(QStringLiteral("Up"), QStringLiteral("Up"));
    connect(up_act, &QAction::triggered, this, [this] { active_pane->go_up(); });
    toolbar->addSeparator();
    home_act = add(QStringLiteral("Home"), QStringLiteral("Home"));
    connect(home_act, &QAction::triggered, this, [this] { active_pane->navigate(QDir::homePath()); });
    drives_act = add(QStringLiteral("Drives"), QStringLiteral("Drives"));
    connect(drives_act, &QAction::triggered, this,
            [this] { active_pane->navigate(QStringLiteral("/Volumes")); });
    refresh_act = add(QStringLiteral("Refresh"), QStringLiteral("Refresh"));
    connect(refresh_act, &QAction::triggered, this,
            [this] { active_pane->navigate(active_pane->current_path); });
    split_act = add(QStringLiteral("Split"), QStringLiteral("Toggle Dual View"));
    connect(split_act, &QAction::triggered, this, &Vantrel::toggle_dual_view);
    view_act = add(QStringLiteral("View"), QStringLiteral("Toggle List/Matrix View"));
    connect(view_act, &QAction::triggered, this, &Vantrel::toggle_view_mode);
    settings_act = add(QStringLiteral("Settings"), QStringLiteral("Settings"));
    connect(settings_act, &QAction::triggered, this, &Vantrel::open_settings);
    about_act = add(QStringLiteral("About"), QStringLiteral("About Vantrel"));
    connect(about_act, &QAction::triggered, this, &Vantrel::show_about_box);
}

void Vantrel::update_nav_buttons()
{
    back_act->setEnabled(active_pane->history_index > 0);
    forward_act->setEnabled(active_pane->history_index < active_pane->history.size() - 1);
}

void Vantrel::toggle_view_mode()
{
    QWidget *shown = active_pane->view_stack->currentWidget();
    QString mode = QStringLiteral("list");
    if (shown == active_pane->table)
        mode = QStringLiteral("icons");
    else if (shown == active_pane->list_view)
        mode = QStringLiteral("ordered");
    pane_left->set_view_mode(mode);
    pane_right->set_view_mode(mode);
    update_theme(current_theme);
}

void Vantrel::toggle_dual_view()
{
    const bool was_dual = is_dual();
    settings->setValue(K::pane_splitter, pane_splitter->saveState());
    pane_left->save_state(settings, K::pane_left_group, was_dual);
    if (was_dual)
        pane_right->save_state(settings, K::pane_right_group, true);
    const int input_size = input_font_size_single;

    if (was_dual) {
        pane_right->hide();
        set_active_pane(pane_left);
        pane_left->restore_state(settings, K::pane_left_group, false);
        apply_appearance(pane_left, input_size);
        return;
    }

    pane_right->show();
    pane_left->restore_state(settings, K::pane_left_group, true);
    pane_right->restore_state(settings, K::pane_right_group, true);
    pane_splitter->setStretchFactor(0, 1);
    pane_splitter->setStretchFactor(1, 1);
    pane_right->view_stack->setCurrentIndex(pane_left->view_stack->currentIndex());
    apply_appearance(pane_left, input_size);
    apply_appearance(pane_right, input_size);
    update_theme(current_theme);
}

void Vantrel::update_theme(const QString &theme_name)
{
    current_theme = theme_name;
    const QString base = get_resource_path(QStringLiteral("icons/") + theme_name);
    back_act->setIcon(load_icon(base, QStringLiteral("icon_back.png"), QStringLiteral("\u2190")));
    forward_act->setIcon(load_icon(base, QStringLiteral("icon_forward.png"), QStringLiteral("\u2192")));
    up_act->setIcon(load_icon(base, QStringLiteral("icon_up.png"), QStringLiteral("\u2191")));
    home_act->setIcon(load_icon(base, QStringLiteral("icon_home.png"), QString::fromUtf8("\U0001F3E0")));
    drives_act->setIcon(load_icon(base, QStringLiteral("icon_drive.png"), QString::fromUtf8("\U0001F4BE")));
    refresh_act->setIcon(load_icon(base, QStringLiteral("icon_refresh.png"), QStringLiteral("\u21BB")));
    split_act->setIcon(load_icon(base, QStringLiteral("icon_split.png"), QStringLiteral("\u25EB")));

    QWidget *shown = active_pane->view_stack->currentWidget();
    if (shown == active_pane->table) {
        view_act->setIcon(load_icon(base, QStringLiteral("icon_view.png"), QStringLiteral("\u229E")));
        view_act->setText(QStringLiteral("View: Detailed"));
    } else if (shown == active_pane->list_view) {
        view_act->setIcon(load_icon(base, QStringLiteral("icon_list_order.png"), QStringLiteral("\u2261")));
        view_act->setText(QStringLiteral("View: Matrix"));
    } else {
        view_act->setIcon(load_icon(base, QStringLiteral("icon_view.png"), QStringLiteral("\u229E")));
        view_act->setText(QStringLiteral("View: Ordered"));
    }

    settings_act->setIcon(load_icon(base, QStringLiteral("icon_settings.png"), QStringLiteral("\u2699")));
    about_act->setIcon(load_icon(base, QStringLiteral("icon_about.png"), QString::fromUtf8("\u2139\uFE0F")));
}

void Vantrel::show_about_box()
{
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("About Vantrel"));
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<h1>Vantrel v1.0</h1>"));
    box.setInformativeText(QStringLiteral("Advanced Dual-Pane File Manager for macOS.<br><br>"
                                          "Designed for Power Users.<br><br>"
                                          "\u00A9 2026 Calderwick. All rights reserved."));
    const QString logo = get_resource_path(QStringLiteral("icons/Midnight Gold/logo.png"));
    if (QFileInfo::exists(logo)) {
        const QPixmap pixmap(logo);
        if (!pixmap.isNull())
            box.setIconPixmap(pixmap.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    box.exec();
}

// ---- Appearance -----------------------------------------------------------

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

bool Vantrel::is_dual() const
{
    // Visible to the window, so that it also holds while the window itself is not shown.
    return pane_right->isVisibleTo(this);
}

void Vantrel::apply_appearance(ExplorerPane *pane, int input_size)
{
    pane->apply_view_settings(current_icon_size, font_params.family, font_params.size, font_params.color,
                              font_params.bold, font_params.italic, input_size);
}

int Vantrel::current_input_size() const
{
    return is_dual() ? input_font_size_dual : input_font_size_single;
}

void Vantrel::apply_style()
{
    UiTheme effective = ui_themes.theme_or_default(current_ui_theme);
    effective.header_text = font_params.color;
    set_style_sheet(this, window_style_sheet(effective));

    if (toolbar) {
        if (available_themes.contains(current_ui_theme))
            update_theme(current_ui_theme);
        else if (available_themes.contains(UiThemeTable::default_name))
            update_theme(UiThemeTable::default_name);
    }

    if (!pane_left || !pane_right)
        return;
    // The effective text colour is the font colour, which the panes take.
    apply_appearance(pane_left, current_input_size());
    apply_appearance(pane_right, current_input_size());
    for (ExplorerPane *pane : {pane_left, pane_right}) {
        pane->tree->viewport()->update();
        pane->table->viewport()->update();
        pane->list_view->viewport()->update();
        pane->list_vertical->viewport()->update();
    }
}

void Vantrel::open_settings()
{
    SettingsDialog dialog(this, current_icon_size, hide_extensions_state, font_params, always_load_home,
                          this);
    dialog.exec();
}

void Vantrel::update_view_size(int icon_size)
{
    current_icon_size = icon_size;
    apply_appearance(pane_left, current_input_size());
    apply_appearance(pane_right, current_input_size());
}

void Vantrel::update_font_settings(const FontParams &params, int input_size)
{
    font_params = params;
    input_font_size_single = input_size;
    input_font_size_dual = input_size;
    settings->setValue(K::font_family, font_params.family);
    settings->setValue(K::font_size, font_params.size);
    settings->setValue(K::font_color, font_params.color);
    settings->setValue(K::font_bold, font_params.bold);
    settings->setValue(K::font_italic, font_params.italic);
    apply_appearance(pane_left, input_size);
    apply_appearance(pane_right, input_size);
}

void Vantrel::update_extensions(bool hide)
{
    hide_extensions_state = hide;
    pane_left->proxy_model->setHideExtensions(hide);
    pane_right->proxy_model->setHideExtensions(hide);
}

// ---- Settings store -------------------------------------------------------

void Vantrel::load_settings()
{
    const QByteArray geometry = settings->value(K::geometry).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);

    current_theme = settings->value(K::theme, K::default_theme).toString();
    current_ui_theme = settings->value(K::ui_theme, UiThemeTable::default_name).toString();
    if (!ui_themes.contains(current_ui_theme))
        current_ui_theme = UiThemeTable::default_name;
    if (!available_themes.isEmpty() && !available_themes.contains(current_theme)) {
        current_theme = available_themes.contains(UiThemeTable::default_name) ? UiThemeTable::default_name
                                                                              : available_themes.first();
    }

    current_icon_size = stored_int(settings, K::icon_size, K::default_icon_size);
    hide_extensions_state = settings->value(K::hide_extensions, K::default_hide_extensions).toBool();
    always_load_home = settings->value(K::always_load_home, K::default_always_load_home).toBool();

    font_params.family = settings->value(K::font_family, font_params.family).toString();
    font_params.size = stored_int(settings, K::font_size, font_params.size);
    font_params.color = settings->value(K::font_color, font_params.color).toString();
    font_params.bold = settings->value(K::font_bold, font_params.bold).toBool();
    font_params.italic = settings->value(K::font_italic, font_params.italic).toBool();

    input_font_size_single = stored_int(settings, K::font_size, K::default_font_size);
    input_font_size_dual = input_font_size_single;

    const int view_index = stored_int(settings, K::view_index, K::default_view_index);
    const bool dual = settings->value(K::dual_visible, K::default_dual_visible).toBool();
    const int input_size = dual ? input_font_size_dual : input_font_size_single;

    for (ExplorerPane *pane : {pane_left, pane_right}) {
        apply_appearance(pane, input_size);
        pane->proxy_model->setHideExtensions(hide_extensions_state);
        pane->view_stack->setCurrentIndex(view_index);
    }

    const bool has_splitter = non_empty(settings->value(K::pane_splitter));
    if (has_splitter)
        pane_splitter->restoreState(settings->value(K::pane_splitter).toByteArray());

    const bool left_restored = pane_left->restore_state(settings, K::pane_left_group, dual);
    const bool right_restored = pane_right->restore_state(settings, K::pane_right_group, dual);

    if (dual) {
        pane_right->show();
    } else {
        pane_right->hide();
        set_active_pane(pane_left);
    }

    const QString active = settings->value(K::active_pane, K::default_active_pane).toString();
    set_active_pane(active == QLatin1String("right") && dual ? pane_right : pane_left);

    apply_style();

    if (!(has_splitter && settings->contains(K::pane_left_group + QLatin1Char('/') + K::internal_splitter)))
        QTimer::singleShot(0, this, &Vantrel::enforce_initial_layout);

    if (always_load_home || !left_restored)
        pane_left->navigate(QDir::homePath());
    if (always_load_home || !right_restored)
        pane_right->navigate(QDir::homePath());
}

void Vantrel::enforce_initial_layout()
{
    if (!settings->contains(K::pane_splitter)) {
        pane_splitter->setSizes(initial_pane_sizes(pane_splitter->width()));
    }
    const struct { ExplorerPane *pane; QString key; } inner[] = {
        {pane_left, K::pane_left_group + QLatin1Char('/') + K::splitter},
        {pane_right, K::pane_right_group + QLatin1Char('/') + K::splitter},
    };
    for (const auto &entry : inner) {
        if (settings->contains(entry.key))
            continue;
        entry.pane->splitter->setSizes(initial_inner_sizes(entry.pane->splitter->width()));
    }
}

void Vantrel::closeEvent(QCloseEvent *event)
{
    settings->setValue(K::geometry, saveGeometry());
    settings->setValue(K::theme, current_theme);
    settings->setValue(K::ui_theme, current_ui_theme);
    settings->setValue(K::icon_size, current_icon_size);
    settings->setValue(K::hide_extensions, hide_extensions_state);
    settings->setValue(K::always_load_home, always_load_home);
    settings->setValue(K::font_family, font_params.family);
    settings->setValue(K::font_size, font_params.size);
    settings->setValue(K::font_color, font_params.color);
    settings->setValue(K::font_bold, font_params.bold);
    settings->setValue(K::font_italic, font_params.italic);
    settings->setValue(K::input_font_size_single, input_font_size_single);
    settings->setValue(K::input_font_size_dual, input_font_size_dual);
    settings->setValue(K::pane_splitter, pane_splitter->saveState());
    const bool dual = is_dual();
    settings->setValue(K::dual_visible, dual);
    settings->setValue(K::view_index, pane_left->view_stack->currentIndex());
    settings->setValue(K::active_pane,
                       active_pane == pane_left ? QStringLiteral("left") : QStringLiteral("right"));
    pane_left->save_state(settings, K::pane_left_group, dual);
    pane_right->save_state(settings, K::pane_right_group, dual);
    QMainWindow::closeEvent(event);
}
