// Every change of a pane's folder, its history, and the handlers that lead to it.
#include "pane/explorerpane.h"

#include "pane/folderloading.h"
#include "fs/visibletext.h"
#include "pane/foldernotice.h"
#include "pane/folderwatch.h"
#include "pane/recursivesearchproxymodel.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

namespace {

// `~` and `~/...` stand for the home folder, as in a shell.
QString expand_home(const QString &typed)
{
    if (typed == QLatin1String("~"))
        return QDir::homePath();
    if (typed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + typed.mid(1);
    return typed;
}

// Absolute against the working folder, cleaned; the parent of the root is the
// root, which cleaning alone leaves as "/..".
QString absolute_clean_path(const QString &raw_path)
{
    QString path = QDir::cleanPath(QDir::isRelativePath(raw_path) ? QDir::current().absoluteFilePath(raw_path)
                                                                  : raw_path);
    while (path == QLatin1String("/..") || path.startsWith(QLatin1String("/../")))
        path = path.size() == 3 ? QStringLiteral("/") : path.mid(3);
    return path;
}

} // namespace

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

bool ExplorerPane::navigate(const QString &raw_path)
{
    const QString path = absolute_clean_path(raw_path);
    // A file is no folder to show: it is refused as a path that does not exist is.
    if (!QFileInfo(path).isDir())
        return false;
    QModelIndex source_index = model->index(path);
    // Unlisted, the views would fall back to the model's top, whose one item is "/".
    if (!source_index.isValid()) {
        path_input->setText(current_path);
        return false;
    }
    // Asked before anything below lists it.
    const bool listed = !model->canFetchMore(source_index);
    const bool refresh = path == current_path && history_index >= 0;
    if (folder_watch->follow(path, source_index) || refresh) {
        folder_watch->read_again(path);
        source_index = model->index(path);
    }

    // Also a search whose emptied text has not been applied yet.
    if (!search_input->text().isEmpty() || search_worker || table->model() != proxy_model)
        leave_search();

    const QString left_folder = current_path;
    current_path = path;
    path_input->setText(path);

    // The tree shows the way down to the folder, hidden or not, below its own root.
    tree_proxy->setKeptSourceIndexes({tree_proxy->mapToFileSystem(tree->rootIndex()), source_index});
    const QModelIndex tree_index = tree_proxy->mapFromFileSystem(source_index);
    if (tree_index.isValid()) {
        tree->setCurrentIndex(tree_index);
        tree->scrollTo(tree_index);
    }

    proxy_model->setRootSourceIndex(source_index);
    const QModelIndex view_root = proxy_model->mapFromFileSystem(source_index);
    const bool other_folder = active_view()->rootIndex() != view_root;
    for (QAbstractItemView *view : views()) {
        // A selection and current item left in the folder before would be what
        // the next command acted on; the current item may even be the folder shown.
        if (view->rootIndex() != view_root && view->selectionModel())
            view->selectionModel()->clear();
        view->setRootIndex(view_root);
    }
    folder_notice->show_for(path);
    if (other_folder)
        folder_loading->start(path, listed);
    // Two-pane users expect the cursor on the folder they came up from, or on
    // the first item of the folder they entered.
    if (other_folder)
        aim_cursor(left_folder);

    if (!updating_history) {
        if (history_index < history.size() - 1)
            history.erase(history.begin() + history_index + 1, history.end());
        if (history.isEmpty() || history.last() != path) {
            history.append(path);
            ++history_index;
        }
    }

    emit navigated(this);
    return true;
}

void ExplorerPane::navigate_to_path_input()
{
    const QString typed = path_input->text();
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return;
    // Spaces around a pasted path are rarely part of it; a name that ends in a
    // space still opens as typed.
    QString path = expand_home(typed);
    if (!QFileInfo::exists(absolute_clean_path(path)))
        path = expand_home(trimmed);
    navigate(path);
}

void ExplorerPane::leave_vanished_folder(const QModelIndex &listed_parent)
{
    // Until the pane has moved on, the views show the nearest folder still listed
    // rather than the model's top, whose one item is "/".
    const QModelIndex root = proxy_model->mapFromFileSystem(listed_parent);
    if (root.isValid()) {
        for (QAbstractItemView *view : views()) {
            if (view->model() == proxy_model)
                view->setRootIndex(root);
        }
    }
    // Not while the model is still taking the folder out.
    QTimer::singleShot(0, this, [this] {
        QString target = current_path;
        while (!QFileInfo(target).isDir() && target != QDir::rootPath())
            target = QFileInfo(target).absolutePath();
        // What the model lists there may still name the folder that went.
        if (target != current_path)
            folder_watch->read_again(target);
        if (!navigate(target))
            navigate(QDir::rootPath());
    });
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
    if (QFileInfo(path).isDir()) {
        navigate(path);
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        QMessageBox box(QMessageBox::Warning, tr("Open Failed"),
                        tr("No application is set up to open '%1'.").arg(visible_text(QFileInfo(path).fileName())),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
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
