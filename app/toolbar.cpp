/*
 * Builds the toolbar and carries out its commands. Navigation commands look up active_pane when
 * triggered, so they follow the active pane without new connections, while the view and split
 * commands deal with both panes. create_toolbar has to run before update_nav_buttons and
 * update_theme, which use its actions. Switching the view ends in update_theme, because the view
 * button's image and label depend on the view shown.
 */
#include "app/vantrel.h"

#include "app/drivesfolder.h"
#include "app/resourcepath.h"
#include "app/toolbaricon.h"
#include "app/toolbarkeys.h"
#include "pane/explorerpane.h"
#include "settings/settingskeys.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>

namespace K = SettingsKeys;

namespace {

// How the view command looks for the view a pane shows.
struct ViewCommandLook
{
    // A file name inside the icon theme's folder, which update_theme joins to it through
    // load_icon.
    QString file;
    QString glyph;
    // Serves as both the button's label and its accessible name.
    QString text;
};

// Compares the stack's current widget with the pane's known views, so the result describes the
// view shown now and not the one a click would bring. Anything but the table and list_view counts
// as the ordered view.
ViewCommandLook view_command_look(const ExplorerPane *pane)
{
    const QWidget *shown = pane->view_stack->currentWidget();
    if (shown == pane->table)
        return {QStringLiteral("icon_view.png"), QStringLiteral("\u229E"), Vantrel::tr("View: Detailed")};
    if (shown == pane->list_view)
        return {QStringLiteral("icon_list_order.png"), QStringLiteral("\u2261"), Vantrel::tr("View: Matrix")};
    return {QStringLiteral("icon_view.png"), QStringLiteral("\u229E"), Vantrel::tr("View: Ordered")};
}

} // namespace

void Vantrel::create_toolbar()
{
    // In the central widget, where the window's layout puts it.
    toolbar = new QToolBar(tr("Navigation"), centralWidget() ? centralWidget() : this);
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(48, 48));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setAccessibleName(toolbar->windowTitle());
    // The function is asked each time the focus leaves the toolbar, so the focus goes to the view
    // then active, or nowhere while there is no active pane.
    auto *keys = new ToolbarKeys(toolbar, this, [this] {
        return active_pane ? static_cast<QWidget *>(active_pane->active_view()) : nullptr;
    });

    // Appends one command, so the order of the calls below is the order of the buttons and of the
    // arrow keys' steps. The button exists only after addAction, which is why its accessible texts
    // and key handling are set after that.
    auto add = [this, keys](const QString &text, const QString &tip) {
        auto *action = new QAction(text, this);
        action->setToolTip(tip);
        toolbar->addAction(action);
        // Named for screen readers, also when the button shows its image alone;
        // the tooltip says more where it differs.
        QWidget *button = toolbar->widgetForAction(action);
        button->setAccessibleName(text);
        if (tip != text)
            button->setAccessibleDescription(tip);
        keys->take_button(button);
        return action;
    };
    back_act = add(tr("Back"), tr("Back"));
    connect(back_act, &QAction::triggered, this, [this] { active_pane->go_back(); });
    forward_act = add(tr("Forward"), tr("Forward"));
    connect(forward_act, &QAction::triggered, this, [this] { active_pane->go_forward(); });
    up_act = add(tr("Up"), tr("Up"));
    connect(up_act, &QAction::triggered, this, [this] { active_pane->go_up(); });
    toolbar->addSeparator();
    home_act = add(tr("Home"), tr("Home"));
    connect(home_act, &QAction::triggered, this, [this] { active_pane->navigate(QDir::homePath()); });
    drives_act = add(tr("Drives"), tr("Drives"));
    connect(drives_act, &QAction::triggered, this, [this] {
        // Looked up each time: a volume mounted since may have made the folder.
        const QString folder = drives_folder();
        if (!folder.isEmpty())
            active_pane->navigate(folder);
    });
    refresh_act = add(tr("Refresh"), tr("Refresh"));
    connect(refresh_act, &QAction::triggered, this,
            [this] { active_pane->navigate(active_pane->current_path); });
    split_act = add(tr("Split"), tr("Toggle Dual View"));
    connect(split_act, &QAction::triggered, this, &Vantrel::toggle_dual_view);
    view_act = add(tr("View"), tr("Toggle List/Matrix View"));
    connect(view_act, &QAction::triggered, this, &Vantrel::toggle_view_mode);
    settings_act = add(tr("Settings"), tr("Settings"));
    connect(settings_act, &QAction::triggered, this, &Vantrel::open_settings);
    about_act = add(tr("About"), tr("About Vantrel"));
    connect(about_act, &QAction::triggered, this, &Vantrel::show_about_box);
}

// Back needs an earlier entry and Forward a later one. With three entries and index 2, 2 > 0
// enables Back and 2 < 2 disables Forward; with a single entry at index 0 both are off.
void Vantrel::update_nav_buttons()
{
    back_act->setEnabled(active_pane->history_index > 0);
    forward_act->setEnabled(active_pane->history_index < active_pane->history.size() - 1);
}

// Steps through the modes: the table leads to "icons", list_view to "ordered", anything else to
// "list". The active pane decides and both panes get the result, so they agree afterwards even if
// they differed before.
void Vantrel::toggle_view_mode()
{
    QWidget *shown = active_pane->view_stack->currentWidget();
    QString mode = QStringLiteral("list");
    if (shown == active_pane->table)
        mode = QStringLiteral("icons");
    else if (shown == active_pane->list_view)
        mode = QStringLiteral("ordered");
    pane_left->set_view_mode(mode);
    if (pane_right)
        pane_right->set_view_mode(mode);
    update_theme(current_theme);
}

// Switches between one and two panes. Each mode has its own stored pane state: the old mode's is
// saved under the old flag before anything changes, then the new mode's is restored under the
// opposite flag.
void Vantrel::toggle_dual_view()
{
    // Before the splitter's state is stored, which holds both panes.
    right_pane();
    const bool was_dual = is_dual();
    settings->setValue(K::pane_splitter, pane_splitter->saveState());
    pane_left->save_state(settings, K::pane_left_group, was_dual);
    // In single view the right pane is hidden, so its single view state is not written here.
    if (was_dual)
        pane_right->save_state(settings, K::pane_right_group, true);
    const int input_size = input_font_size_single;

    if (was_dual) {
        pane_right->hide();
        // The toolbar acts on active_pane, which must not stay on the pane just hidden.
        set_active_pane(pane_left);
        pane_left->restore_state(settings, K::pane_left_group, false);
        apply_appearance(pane_left, input_size);
        return;
    }

    pane_right->show();
    pane_left->restore_state(settings, K::pane_left_group, true);
    pane_right->restore_state(settings, K::pane_right_group, true);
    // Equal factors share out the width gained or lost when the window is resized; they do not set
    // the present sizes.
    pane_splitter->setStretchFactor(0, 1);
    pane_splitter->setStretchFactor(1, 1);
    // Done after the restore, so both panes show the same view whatever the right one had before.
    pane_right->view_stack->setCurrentIndex(pane_left->view_stack->currentIndex());
    apply_appearance(pane_left, input_size);
    apply_appearance(pane_right, input_size);
    update_theme(current_theme);
}

// Loads every button's image from the theme's folder and remembers the theme. Calling it with the
// current theme refreshes the view command alone in effect. active_pane must be set, as its view
// picks that command's look.
void Vantrel::update_theme(const QString &theme_name)
{
    current_theme = theme_name;
    const QString base = get_resource_path(QStringLiteral("icons/") + theme_name);
    const ViewCommandLook view_look = view_command_look(active_pane);
    // In the order the images are loaded, which is the order of their diagnostics.
    const struct
    {
        QAction *action;
        QString file;
        QString glyph;
    } images[] = {
        {back_act, QStringLiteral("icon_back.png"), QStringLiteral("\u2190")},
        {forward_act, QStringLiteral("icon_forward.png"), QStringLiteral("\u2192")},
        {up_act, QStringLiteral("icon_up.png"), QStringLiteral("\u2191")},
        {home_act, QStringLiteral("icon_home.png"), QStringLiteral("\U0001F3E0")},
        {drives_act, QStringLiteral("icon_drive.png"), QStringLiteral("\U0001F4BE")},
        {refresh_act, QStringLiteral("icon_refresh.png"), QStringLiteral("\u21BB")},
        {split_act, QStringLiteral("icon_split.png"), QStringLiteral("\u25EB")},
        {view_act, view_look.file, view_look.glyph},
        {settings_act, QStringLiteral("icon_settings.png"), QStringLiteral("\u2699")},
        {about_act, QStringLiteral("icon_about.png"), QStringLiteral("\u2139\uFE0F")},
    };
    // An empty icon is set as well, so an image missing from the new theme does not leave the old
    // theme's image on the button.
    for (const auto &image : images)
        image.action->setIcon(load_icon(base, image.file, image.glyph));
    view_act->setText(view_look.text);
    // The accessible name was set explicitly when the button was made, so it does not follow the
    // action's text and is changed here too.
    toolbar->widgetForAction(view_act)->setAccessibleName(view_look.text);
}

void Vantrel::show_about_box()
{
    QMessageBox box(this);
    box.setWindowTitle(tr("About Vantrel"));
    box.setTextFormat(Qt::RichText);
    box.setText(tr("<h1>Vantrel v1.0</h1>"));
    box.setInformativeText(tr("Advanced Dual-Pane File Manager for macOS.<br><br>"
                              "Designed for Power Users.<br><br>"
                              "© 2026 Calderwick. Released under the MIT licence."));
    // The logo comes from this one theme's folder whatever theme is in use.
    const QString logo = get_resource_path(QStringLiteral("icons/Midnight Gold/logo.png"));
    if (QFileInfo::exists(logo)) {
        const QPixmap pixmap(logo);
        // A missing or unreadable logo only leaves the picture out. Scaling keeps the proportions:
        // 400 by 200 becomes 128 by 64.
        if (!pixmap.isNull())
            box.setIconPixmap(pixmap.scaled(128, 128, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    box.exec();
}
