#include "app/toolbarkeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolBar>

ToolbarKeys::ToolbarKeys(QToolBar *toolbar, QWidget *window, std::function<QWidget *()> way_out)
    : QObject(toolbar)
    , toolbar(toolbar)
    , way_out(std::move(way_out))
{
    // A shortcut rather than an action's: the toolbar's actions carry none.
    auto *key = new QShortcut(focus_key(), window);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &ToolbarKeys::focus_first);
}

QKeySequence ToolbarKeys::focus_key()
{
#ifdef Q_OS_MACOS
    // The system's own key for a window's toolbar (Qt names the Control key Meta there).
    return QKeySequence(Qt::META | Qt::Key_F5);
#else
    return QKeySequence(Qt::Key_F10);
#endif
}

void ToolbarKeys::take_button(QWidget *button)
{
    // Tab focus only: a click leaves the focus in the view the command acts on.
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
}

QList<QWidget *> ToolbarKeys::reachable() const
{
    QList<QWidget *> buttons;
    for (QAction *action : toolbar->actions()) {
        QWidget *button = action->isSeparator() ? nullptr : toolbar->widgetForAction(action);
        if (button && button->isVisible() && button->isEnabled())
            buttons.append(button);
    }
    return buttons;
}

bool ToolbarKeys::focus_first()
{
    const QList<QWidget *> buttons = reachable();
    if (buttons.isEmpty())
        return false;
    buttons.first()->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void ToolbarKeys::step(QWidget *from, int direction, bool wrap)
{
    const QList<QWidget *> buttons = reachable();
    const int at = buttons.indexOf(from);
    int next = at + direction;
    if (wrap)
        next = (next + buttons.size()) % buttons.size();
    if (at >= 0 && next >= 0 && next < buttons.size()) {
        buttons.at(next)->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
    if (QWidget *out = way_out())
        out->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool ToolbarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *button = static_cast<QWidget *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Tab and Shift+Tab stay here on every platform, also where the system's
    // Tab only visits text fields.
    switch (key->key()) {
    case Qt::Key_Tab:
        if (key->modifiers() & Qt::ShiftModifier) {
            step(button, -1, false);
            return true;
        }
        step(button, 1, false);
        return true;
    case Qt::Key_Backtab:
        step(button, -1, false);
        return true;
    case Qt::Key_Right:
        step(button, 1, true);
        return true;
    case Qt::Key_Left:
        step(button, -1, true);
        return true;
    case Qt::Key_Escape:
        if (QWidget *out = way_out())
            out->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
