// Every change of a pane's folder, its history, and the handlers that lead to it.
#include "pane/explorerpane.h"

#include "pane/foldernotice.h"
#include "pane/recursivesearchproxymodel.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

void ExplorerPane::leave_search()
{
    {
        const QSignalBlocker blocker(search_input);
        search_input->clear();
    }
    search_timer->stop();
    stop_search();
    show_in_views(proxy_model);
    proxy_model->setFilterFixedString(QString());
}

void ExplorerPane::navigate(const QString &raw_path)
{
    const QString path = QDir::cleanPath(raw_path);
    if (!QFileInfo::exists(path))
        return;

    // Also a search whose emptied text has not been applied yet.
    if (!search_input->text().isEmpty() || search_worker || table->model() != proxy_model)
        leave_search();

    current_path = path;
    path_input->setText(path);

    const QModelIndex source_index = model->index(path);
    if (source_index.isValid()) {
        const QModelIndex tree_index = tree_proxy->mapFromFileSystem(source_index);
        tree->setCurrentIndex(tree_index);
        tree->scrollTo(tree_index);
    }

    proxy_model->setRootSourceIndex(source_index);
    const QModelIndex view_root = proxy_model->mapFromFileSystem(source_index);
    for (QAbstractItemView *view : views())
        view->setRootIndex(view_root);
    folder_notice->show_for(path);

    if (!updating_history) {
        if (history_index < history.size() - 1)
            history.erase(history.begin() + history_index + 1, history.end());
        if (history.isEmpty() || history.last() != path) {
            history.append(path);
            ++history_index;
        }
    }

    emit navigated(this);
}

void ExplorerPane::navigate_to_path_input()
{
    navigate(path_input->text());
}

void ExplorerPane::on_tree_clicked(const QModelIndex &index)
{
    set_active();
    const QString path = model->filePath(tree_proxy->mapToFileSystem(index));
    if (QFileInfo(path).isDir())
        navigate(path);
}

QString ExplorerPane::get_path_from_index(const QModelIndex &index) const
{
    if (!index.isValid())
        return QString();
    if (active_view()->model() == search_proxy)
        return search_proxy->mapToSource(index).siblingAtColumn(0).data(Qt::UserRole).toString();
    return model->filePath(proxy_model->mapToFileSystem(index));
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
