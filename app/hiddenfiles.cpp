// The switch that shows hidden entries in both panes at once.
#include "app/vantrel.h"

#include "pane/explorerpane.h"

#include <QAction>
#include <QKeySequence>
#include <QSignalBlocker>

void Vantrel::create_show_hidden_action()
{
    show_hidden_act = new QAction(tr("Show Hidden Files"), this);
    show_hidden_act->setCheckable(true);
#ifdef Q_OS_MACOS
    // ⌘⇧. as in the system's file manager (Qt's Control is the Command key there);
    // with Shift the key may arrive as ">" on some keyboards.
    show_hidden_act->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Period),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Greater)});
#else
    show_hidden_act->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
#endif
    // The window's: it acts on both panes, wherever the focus is.
    show_hidden_act->setShortcutContext(Qt::WindowShortcut);
    addAction(show_hidden_act);
    connect(show_hidden_act, &QAction::toggled, this, &Vantrel::set_show_hidden);
}

void Vantrel::set_show_hidden(bool show)
{
    show_hidden_state = show;
    {
        const QSignalBlocker blocker(show_hidden_act);
        show_hidden_act->setChecked(show);
    }
    for (ExplorerPane *pane : {pane_left, pane_right}) {
        if (pane)
            pane->set_show_hidden(show);
    }
}
