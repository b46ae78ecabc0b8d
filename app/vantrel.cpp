#include "app/vantrel.h"

#include "app/warmup.h"
#include "pane/explorerpane.h"
#include "pane/statusline.h"
#include "settings/settingskeys.h"
#include "settings/windowstylesheet.h"
#include "views/fileiconprovider.h"
#include "views/fileoperationrunner.h"
#include "views/filesystemmodel.h"
#include "views/undostack.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// How long the status bar tells what an undo did.
constexpr int undo_message_ms = 10000;
// How long a pane's passing message stays in the status bar.
constexpr int status_message_ms = 5000;

} // namespace

Vantrel::Vantrel()
    : QMainWindow(nullptr)
{
    start_warm_up();
    setWindowTitle(tr("Vantrel"));
    resize(1200, 800);

    current_icon_size = 24;
    hide_extensions_state = false;
    current_theme = UiThemeTable::default_name;
    always_load_home = false;

    ui_themes = UiThemeTable::builtin();
    current_ui_theme = UiThemeTable::default_name;

    font_params = FontParams();
    font_params.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();

    available_themes.clear();
    input_font_size_single = 13;
    input_font_size_dual = 11;

    // The store is read before anything is styled, so that every widget gets the
    // stored look as it is made: a sheet set over built widgets polishes all of
    // them again, which was most of the time a start took.
    settings = new QSettings(SettingsKeys::organisation, SettingsKeys::application, this);
    scan_themes();
    load_appearance();
    apply_style();

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *central_layout = new QVBoxLayout(central);
    central_layout->setContentsMargins(0, 0, 0, 0);
    central_layout->setSpacing(0);

    create_toolbar();
    central_layout->addWidget(toolbar);

    model = new FileSystemModel(this);
    // Falls back to the style's icons where the platform has no icon theme, and
    // never reads a file to name its kind. Set before the root path, which is the
    // first item the model asks it about.
    icon_provider = std::make_unique<FileIconProvider>();
    model->setIconProvider(icon_provider.get());
    model->setRootPath(QDir::rootPath());
    // Hidden entries too: the panes' proxies leave them out, but keep a hidden
    // folder shown when it is the pane's folder or above it.
    model->setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    model->setReadOnly(false);

    pane_splitter = new QSplitter(Qt::Horizontal, central);
    // Created in the splitter, which takes them in this order: moving a built pane
    // into it would polish every widget of the pane a second time.
    const bool right_active = stored_right_active();
    pane_left = create_pane(!right_active);
    // Which is which, for a screen reader in dual view.
    pane_left->setAccessibleName(tr("Left pane"));
    pane_splitter->setStretchFactor(0, 1);
    // In single view the right pane waits until something asks for it: making it
    // at every start cost about a tenth of a start's work.
    if (stored_dual())
        make_right_pane(right_active);
    central_layout->addWidget(pane_splitter);

    status_bar = new QStatusBar(this);
    setStatusBar(status_bar);
    // A widget, not a message: a menu's status tip, even an empty one, replaces the message.
    search_status = new QLabel(status_bar);
    search_status->setTextFormat(Qt::PlainText);
    status_bar->addWidget(search_status, 1);
    // One Undo for the window: both panes' operations, latest first.
    connect(new UndoStack(this), &UndoStack::undone, status_bar,
            [this](const QString &text) { status_bar->showMessage(text, undo_message_ms); });
    // Permanent: a passing message shows beside it rather than over it.
    pane_status = new QLabel(status_bar);
    pane_status->setTextFormat(Qt::PlainText);
    status_bar->addPermanentWidget(pane_status);

    active_pane = pane_left;
    create_show_hidden_action();

    load_settings();
    update_active_style();
    update_theme(current_theme);

    // Activating the window focuses its focus widget, or else the first focusable
    // one: the left address field, whose focus would make the left pane active.
    active_pane->active_view()->setFocus(Qt::OtherFocusReason);
}

Vantrel::~Vantrel()
{
    // The panes' views and models go before the model they show, and the model
    // before the icon provider that its background gatherer still asks for icons.
    delete centralWidget();
    pane_left = pane_right = active_pane = nullptr;
    delete model;
    model = nullptr;
}

void Vantrel::make_right_pane(bool active)
{
    pane_right = create_pane(active);
    pane_right->hide();
    pane_right->setAccessibleName(tr("Right pane"));
    pane_splitter->setStretchFactor(1, 1);
}

ExplorerPane *Vantrel::create_pane(bool active)
{
    auto *pane = new ExplorerPane(pane_splitter, model, current_icon_size, hide_extensions_state, active);
    apply_appearance(pane, stored_dual() ? input_font_size_dual : input_font_size_single);
    connect(pane, &ExplorerPane::activation_requested, this, &Vantrel::set_active_pane);
    connect(pane, &ExplorerPane::navigated, this, [this](ExplorerPane *from) {
        if (from == active_pane)
            update_nav_buttons();
    });
    connect(pane, &ExplorerPane::view_mode_toggle_requested, this, &Vantrel::toggle_view_mode);
    connect(pane, &ExplorerPane::show_hidden_requested, this, &Vantrel::set_show_hidden);
    connect(pane, &ExplorerPane::search_status_changed, this, &Vantrel::show_search_status);
    connect(pane->status_line, &StatusLine::changed, this, [this, pane](const QString &text) {
        if (pane == active_pane && pane_status)
            pane_status->setText(text);
    });
    connect(pane, &ExplorerPane::status_message, this, [this](ExplorerPane *, const QString &text) {
        if (status_bar)
            status_bar->showMessage(text, status_message_ms);
    });
    return pane;
}

void Vantrel::show_search_status(ExplorerPane *from, const QString &text)
{
    if (!search_status)
        return;
    if (!text.isEmpty()) {
        status_pane = from;
        search_status->setText(text);
    } else if (from == status_pane) {
        status_pane = nullptr;
        search_status->clear();
    }
}

void Vantrel::set_active_pane(ExplorerPane *pane)
{
    if (pane == active_pane)
        return;
    active_pane = pane;
    if (pane_status)
        pane_status->setText(pane->status_line->text());
    update_active_style();
    update_nav_buttons();
    update_theme(current_theme);
}

void Vantrel::update_active_style()
{
    for (ExplorerPane *pane : {pane_left, pane_right}) {
        if (pane)
            set_style_sheet(pane, pane_border_style_sheet(pane == active_pane));
    }
}

bool Vantrel::is_dual() const
{
    // Visible to the window, so that it also holds while the window itself is not shown.
    return pane_right && pane_right->isVisibleTo(this);
}

ExplorerPane *Vantrel::other_pane(const ExplorerPane *pane) const
{
    if (!pane_left || !pane_right || !is_dual())
        return nullptr;
    if (pane == pane_left)
        return pane_right;
    return pane == pane_right ? pane_left : nullptr;
}

UiTheme Vantrel::current_ui_colors() const
{
    return ui_themes.theme_or_default(current_ui_theme);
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

void Vantrel::closeEvent(QCloseEvent *event)
{
    // A copy still running stops where it is, without a question; what it
    // finished stays.
    FileOperationRunner::cancel_all_and_wait();
    pane_left->stop_search();
    if (pane_right)
        pane_right->stop_search();
    save_settings();
    QMainWindow::closeEvent(event);
}
