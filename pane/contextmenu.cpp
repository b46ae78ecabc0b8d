// The menu that a right-click opens in any of a pane's views.
#include "pane/explorerpane.h"

#include "pane/propertiesdialog.h"
#include "pane/terminal.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"
#include "views/shownselection.h"
#include "views/undostack.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QUrl>

QString ExplorerPane::view_switch_text() const
{
    const QWidget *shown = view_stack->currentWidget();
    if (shown == table)
        return tr("Switch to Matrix View");
    if (shown == list_view)
        return tr("Switch to Ordered List View");
    return tr("Switch to Detailed List View");
}

void ExplorerPane::open_context_menu(const QPoint &pos)
{
    set_active();
    QAbstractItemView *view = active_view();
    const QModelIndexList selected = shown_selected_indexes(view);
    const bool has_selection = !selected.isEmpty();

    // Open and Properties act on the first selected index, which in the table may
    // be a cell of another column than the name.
    QString first_path;
    if (has_selection)
        first_path = get_path_from_index(selected.constFirst());
    const bool first_is_folder = !first_path.isEmpty() && QFileInfo(first_path).isDir();

    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    const bool can_paste = clipboard && clipboard->hasUrls();
    // One whole row in the table, one item in a list.
    const bool can_rename = view == table ? selected.size() == view->model()->columnCount(view->rootIndex())
                                          : selected.size() == 1;

    // Built anew for every request, with no parent: it lives only while shown.
    QMenu menu;
    // Over the view's empty space, Undo comes first.
    QAction *undo = nullptr;
    if (!view->indexAt(pos).isValid()) {
        const UndoStack *stack = UndoStack::of(this);
        undo = menu.addAction(stack ? stack->undo_text() : tr("Undo"));
        undo->setEnabled(stack && stack->can_undo());
        menu.addSeparator();
    }
    QAction *new_folder = menu.addAction(tr("New Folder"));
    menu.addSeparator();
    QAction *switch_view = menu.addAction(view_switch_text());
    QAction *show_hidden = nullptr;
    if (!view->indexAt(pos).isValid()) {
        show_hidden = menu.addAction(tr("Show Hidden Files"));
        show_hidden->setCheckable(true);
        show_hidden->setChecked(shows_hidden());
    }
    menu.addSeparator();
    QAction *open = menu.addAction(first_is_folder ? tr("Open Folder") : tr("Open"));
    open->setEnabled(has_selection);
    menu.addSeparator();
    QAction *cut = menu.addAction(tr("Cut"));
    cut->setEnabled(has_selection);
    QAction *copy = menu.addAction(tr("Copy"));
    copy->setEnabled(has_selection);
    QAction *copy_path = menu.addAction(tr("Copy Path"));
    copy_path->setEnabled(has_selection);
    // The Size column that shows the totals is the table's.
    QAction *calculate_size = menu.addAction(tr("Calculate Size"));
    calculate_size->setEnabled(!selected_folders().isEmpty());
    QAction *paste = menu.addAction(tr("Paste"));
    paste->setEnabled(can_paste);
    const bool dual = other_pane() != nullptr;
    QAction *copy_other = menu.addAction(tr("Copy to Other Pane"));
    copy_other->setEnabled(dual && has_selection);
    QAction *move_other = menu.addAction(tr("Move to Other Pane"));
    move_other->setEnabled(dual && has_selection);
    menu.addSeparator();
    QAction *rename = menu.addAction(tr("Rename"));
    // Renaming changes the folder shown; in search results it changes only the row.
    const bool folder_writable = view->model() != proxy_model || QFileInfo(current_path).isWritable();
    rename->setEnabled(has_selection && can_rename && folder_writable);
    menu.addSeparator();
    QAction *trash = menu.addAction(tr("Move to Trash"));
    trash->setEnabled(has_selection);
    menu.addSeparator();
    QAction *select_matching_act = menu.addAction(tr("Select Matching…"));
    // Search results have no folder of their own to open a terminal in.
    const TerminalCommand terminal = find_terminal();
    QAction *terminal_act = menu.addAction(tr("Open Terminal Here"));
    terminal_act->setEnabled(terminal.found() && !shows_search_results());
    if (!terminal.found()) {
        terminal_act->setToolTip(terminal.missing_reason);
        menu.setToolTipsVisible(true);
    }
    menu.addSeparator();
    QAction *properties = menu.addAction(tr("Properties"));
    properties->setEnabled(has_selection);

    const QAction *chosen = menu.exec(view->viewport()->mapToGlobal(pos));
    // The menu has closed: whatever was chosen runs now, outside its event loop.
    if (undo && chosen == undo) {
        undo_last();
    } else if (chosen == new_folder) {
        create_new_folder();
    } else if (chosen == switch_view) {
        emit view_mode_toggle_requested();
    } else if (show_hidden && chosen == show_hidden) {
        emit show_hidden_requested(show_hidden->isChecked());
    } else if (chosen == open && !first_path.isEmpty()) {
        if (first_is_folder)
            navigate(first_path);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(first_path));
    } else if (chosen == cut) {
        cut_selection();
    } else if (chosen == copy) {
        copy_selection();
    } else if (chosen == copy_path) {
        copy_paths();
    } else if (chosen == calculate_size) {
        calculate_folder_sizes();
    } else if (chosen == paste) {
        paste_selection();
    } else if (chosen == copy_other) {
        copy_to_other_pane();
    } else if (chosen == move_other) {
        move_to_other_pane();
    } else if (chosen == rename) {
        trigger_rename();
    } else if (chosen == trash) {
        delete_selection();
    } else if (chosen == select_matching_act) {
        select_matching();
    } else if (chosen == terminal_act) {
        open_terminal_here();
    } else if (chosen == properties && !first_path.isEmpty()) {
        PropertiesDialog dialog(first_path, this);
        dialog.exec();
    }
}
