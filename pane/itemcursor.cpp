// The current item and the selection kept together: where the cursor goes after
// the pane changes folder, what the program selects after an operation, what a
// command with nothing selected says, and search results that follow the items
// the program moved.
#include "pane/explorerpane.h"

#include "pane/folderloading.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchresultsmodel.h"
#include "views/explorerproxymodel.h"
#include "views/fileoperationrunner.h"
#include "views/shownselection.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListView>

namespace {

// How long after a change of folder the cursor waits for the item it is meant
// for, while the folder is still being listed.
constexpr qint64 cursor_wait_ms = 3000;

// The entry of `folder` on the way down to `below`, or an empty string when
// `below` does not lie under `folder`.
QString entry_toward(const QString &folder, const QString &below)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!below.startsWith(prefix) || below.size() == prefix.size())
        return QString();
    const qsizetype slash = below.indexOf(QLatin1Char('/'), prefix.size());
    return slash < 0 ? below : below.left(slash);
}

} // namespace

void ExplorerPane::show_status(const QString &text)
{
    emit status_message(this, text);
}

bool ExplorerPane::report_if_nothing_selected(const QStringList &paths)
{
    if (!paths.isEmpty())
        return false;
    show_status(tr("Nothing is selected."));
    return true;
}

void ExplorerPane::make_current_and_selected(QAbstractItemView *view, const QModelIndex &index)
{
    QItemSelectionModel *selection = view->selectionModel();
    if (!selection || !index.isValid())
        return;
    const auto *list = qobject_cast<const QListView *>(view);
    const QModelIndex item = index.siblingAtColumn(list ? list->modelColumn() : 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (!list)
        flags |= QItemSelectionModel::Rows;
    selection->setCurrentIndex(item, flags);
    // A hidden list would lay out every item to find the place; the toolkit
    // scrolls a view to its current item when it is shown.
    if (view->isVisible())
        view->scrollTo(item);
}

void ExplorerPane::select_cursor_item(QAbstractItemView *view)
{
    if (!view->selectionModel() || !view->model() || !shown_selected_items(view).isEmpty())
        return;
    QModelIndex current = view->currentIndex();
    if (!current.isValid() || current.parent() != view->rootIndex())
        current = view->model()->index(0, 0, view->rootIndex());
    make_current_and_selected(view, current);
}

void ExplorerPane::aim_cursor(const QString &left_folder)
{
    cursor_target = entry_toward(current_path, left_folder);
    cursor_placed.clear();
    cursor_pending = true;
    cursor_clock.start();
    place_cursor();
}

void ExplorerPane::place_cursor()
{
    if (!cursor_pending)
        return;
    // Under the loading cover the first item can still change as rows arrive, and
    // each move of the selection costs the views: the cursor lands once, when it lifts.
    if (folder_loading->is_loading())
        return;
    QAbstractItemView *view = active_view();
    if (view->model() != proxy_model || cursor_clock.hasExpired(cursor_wait_ms)) {
        cursor_pending = false;
        return;
    }
    if (cursor_placed.isEmpty() && !shown_selected_items(view).isEmpty()) {
        // Items were chosen before the cursor could land: they stand.
        cursor_pending = false;
        return;
    }
    if (!cursor_placed.isEmpty()) {
        // The user has moved the cursor or chosen other items since: theirs stands.
        const QModelIndexList selected = shown_selected_items(view);
        if (get_path_from_index(view->currentIndex()) != cursor_placed || selected.size() != 1
            || get_path_from_index(selected.constFirst()) != cursor_placed) {
            cursor_pending = false;
            return;
        }
    }
    const QModelIndex root = view->rootIndex();
    QModelIndex target;
    if (!cursor_target.isEmpty()) {
        target = proxy_model->mapFromFileSystem(model->index(cursor_target));
        if (target.parent() != root)
            target = QModelIndex();
    } else {
        target = proxy_model->index(0, 0, root);
    }
    if (!target.isValid())
        return;
    const QString path = get_path_from_index(target);
    if (path == cursor_placed)
        return;
    for (QAbstractItemView *each : views()) {
        if (each->model() == proxy_model && each->rootIndex() == root)
            make_current_and_selected(each, target);
    }
    cursor_placed = path;
    // The folder left is where the cursor belongs; the first item may still change
    // while the folder is listed.
    if (!cursor_target.isEmpty())
        cursor_pending = false;
}

ExplorerPane::SelectionMark ExplorerPane::selection_mark() const
{
    return {current_path, selected_paths()};
}

void ExplorerPane::select_arrived(const SelectionMark &mark, const QStringList &paths)
{
    // The user has gone elsewhere or chosen other items meanwhile: a selection
    // taken from them now would be what their next key acts on.
    if (selection_mark() != mark)
        return;
    select_files(paths);
}

void ExplorerPane::follow_moved_items(const QList<std::pair<QString, QString>> &moves)
{
    QList<ExplorerPane *> panes{this};
    if (ExplorerPane *other = other_pane())
        panes.append(other);
    for (ExplorerPane *pane : panes) {
        for (const auto &move : moves)
            pane->search_results_model->item_moved(move.first, move.second);
    }
}

void ExplorerPane::follow_moves_of(const FileOperationRunner *runner)
{
    QList<std::pair<QString, QString>> moves;
    for (const FileOperationRunner::Outcome &outcome : runner->outcomes()) {
        // A source left in place (changed while it was copied) keeps its row.
        if (outcome.arrived && !outcome.target.isEmpty() && !QFileInfo(outcome.source).exists()
            && !QFileInfo(outcome.source).isSymLink())
            moves.append({outcome.source, outcome.target});
    }
    follow_moved_items(moves);
}
