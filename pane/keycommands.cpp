// The keys of a pane's views beyond the toolkit's own, and what the focus of a
// view means for the active pane.
#include "pane/explorerpane.h"

#include "pane/panelink.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/viewkeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>

#include <algorithm>

ExplorerPane *ExplorerPane::other_pane() const
{
    const PaneLink *link = PaneLink::find(this);
    return link ? link->other_pane(this) : nullptr;
}

bool ExplorerPane::shows_search_results() const
{
    return active_view()->model() == search_proxy;
}

void ExplorerPane::open_current_item()
{
    const QModelIndex index = active_view()->currentIndex();
    if (index.isValid())
        on_table_double_clicked(index);
}

void ExplorerPane::open_context_menu_at_current_item()
{
    QAbstractItemView *view = active_view();
    const QModelIndex index = view->currentIndex();
    QPoint pos;
    if (index.isValid()) {
        view->scrollTo(index);
        const QRect item = view->visualRect(index);
        // A cell may reach past the visible part; the menu opens on what shows.
        pos = (item & view->viewport()->rect()).center();
    }
    if (!view->viewport()->rect().contains(pos))
        pos = QPoint();
    open_context_menu(pos);
}

void ExplorerPane::move_to_end_row(QAbstractItemView *view, bool first, bool extend)
{
    // Done here rather than by the view: with Control the toolkit's views move
    // without selecting, and the matrix extends by a rectangle on the screen,
    // not by the order of the items.
    QAbstractItemModel *shown = view->model();
    QItemSelectionModel *selection = view->selectionModel();
    if (!shown || !selection)
        return;
    const QModelIndex root = view->rootIndex();
    const int rows = shown->rowCount(root);
    if (rows == 0)
        return;
    // The table selects whole rows; a list one column of them.
    const auto *list = qobject_cast<const QListView *>(view);
    const int column = list ? list->modelColumn() : 0;
    const int last_column = list ? column : shown->columnCount(root) - 1;
    const QModelIndex current = view->currentIndex();
    // The table keeps the current column, so that it does not scroll sideways.
    const int target_column = !list && current.isValid() ? current.column() : column;
    const QModelIndex target = shown->index(first ? 0 : rows - 1, target_column, root);

    const auto selected = [&](int row) {
        return list ? selection->isSelected(shown->index(row, column, root)) : selection->isRowSelected(row, root);
    };
    int anchor = target.row();
    if (extend && current.isValid() && current.parent() == root) {
        // The far end of the run of selected rows that holds the current item
        // stays put, as with Shift and the arrow keys.
        anchor = current.row();
        if (selected(anchor)) {
            int low = anchor;
            int high = anchor;
            while (low > 0 && selected(low - 1))
                --low;
            while (high < rows - 1 && selected(high + 1))
                ++high;
            anchor = anchor == low ? high : low;
        }
    }
    const int top = std::min(anchor, target.row());
    const int bottom = std::max(anchor, target.row());
    const QItemSelection range(shown->index(top, column, root), shown->index(bottom, last_column, root));
    selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    selection->select(range, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(target);
}

void ExplorerPane::refresh()
{
    // Search results are read from disk again by running the search again.
    if (shows_search_results())
        apply_search_filter();
    else
        navigate(current_path);
}

bool ExplorerPane::handle_view_event(QAbstractItemView *view, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Keys act where the focus is, so the toolbar must act there too. The
        // focus coming back with the window or from a menu is no choice of pane.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !switching_views)
            set_active();
        // The focus frame that Tab brings is on an item the commands then act on.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            select_cursor_item(view);
        return false;
    }
    if (event->type() != QEvent::KeyPress || view != active_view() || !view->hasFocus())
        return false; // an open editor, whose keys are its own, holds the focus
    auto *key_event = static_cast<QKeyEvent *>(event);
    switch (view_key_for(key_event)) {
    case ViewKey::None:
        return false;
    case ViewKey::Open:
        open_current_item();
        return true;
    case ViewKey::Up:
        go_up();
        return true;
    case ViewKey::Back:
        go_back();
        return true;
    case ViewKey::Forward:
        go_forward();
        return true;
    case ViewKey::First:
    case ViewKey::Last:
        move_to_end_row(view, view_key_for(key_event) == ViewKey::First,
                        key_event->modifiers() & Qt::ShiftModifier);
        return true;
    case ViewKey::ContextMenu:
        open_context_menu_at_current_item();
        return true;
    case ViewKey::OtherPane: {
        // In single view Tab keeps its usual way through the window.
        ExplorerPane *other = other_pane();
        if (!other)
            return false;
        other->active_view()->setFocus(key_event->key() == Qt::Key_Backtab ? Qt::BacktabFocusReason
                                                                             : Qt::TabFocusReason);
        return true;
    }
    case ViewKey::CopyToOtherPane:
        copy_to_other_pane();
        return true;
    case ViewKey::MoveToOtherPane:
        move_to_other_pane();
        return true;
    case ViewKey::NewFolder:
        create_new_folder();
        return true;
    case ViewKey::Trash:
        delete_selection();
        return true;
    case ViewKey::Cut:
        cut_selection();
        return true;
    case ViewKey::Refresh:
        refresh();
        return true;
    case ViewKey::CopyPath:
        copy_paths();
        return true;
    case ViewKey::SelectMatching:
        select_matching();
        return true;
    case ViewKey::CalculateSize:
        // Elsewhere Space keeps the view's own meaning.
        if (selected_folders().isEmpty())
            return false;
        calculate_folder_sizes();
        return true;
    }
    return false;
}
