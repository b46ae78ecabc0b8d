// Commands on the selection beyond the clipboard's own: the selected items' paths
// as text, and selecting the items whose names match a pattern.
#include "pane/explorerpane.h"

#include "fs/namekey.h"
#include "pane/searchfilter.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QItemSelection>
#include <QLineEdit>
#include <QListView>

void ExplorerPane::copy_paths()
{
    const QStringList paths = selected_paths();
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}

void ExplorerPane::select_matching()
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Select Matching"));
    dialog.setLabelText(tr("Select the items whose names match (for example *.jpg):"));
    dialog.setTextValue(last_select_pattern);
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString pattern = dialog.textValue().trimmed();
    if (pattern.isEmpty())
        return;
    last_select_pattern = pattern;
    select_matching(pattern);
}

int ExplorerPane::select_matching(const QString &pattern)
{
    QAbstractItemView *view = active_view();
    QAbstractItemModel *shown = view->model();
    const QModelIndex root = view->rootIndex();
    const SearchFilter filter = search_filter_for(pattern);
    // A whole row in the table; a list shows one column of the model.
    auto *list = qobject_cast<QListView *>(view);
    const int first_column = list ? list->modelColumn() : 0;
    const int last_column = list ? first_column : shown->columnCount(root) - 1;
    QItemSelection matches;
    QModelIndex first;
    int count = 0;
    for (int row = 0, rows = shown->rowCount(root); row < rows; ++row) {
        const QModelIndex item = shown->index(row, first_column, root);
        // The full name: a hidden extension still counts, as it does for the filter.
        const QString name = QFileInfo(get_path_from_index(item)).fileName();
        if (name.isEmpty() || !search_filter_matches(filter, name))
            continue;
        matches.select(item, shown->index(row, last_column, root));
        ++count;
        if (!first.isValid())
            first = item;
    }
    QItemSelectionModel *selection = view->selectionModel();
    if (first.isValid())
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    selection->select(matches, QItemSelectionModel::ClearAndSelect);
    if (first.isValid())
        view->scrollTo(first);
    return count;
}
