#pragma once

#include "pane/explorerpane.h"
#include "views/explorerproxymodel.h"
#include "views/filetableview.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

// Clipboard and selection probes for tests of a pane's file commands. Header
// only: it needs the program's library, which the shared fixtures do not link.

// Puts file URLs on the clipboard, as any program's Copy does.
inline void put_on_clipboard(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    auto *data = new QMimeData();
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The local paths on the clipboard, in order.
inline QStringList clipboard_paths()
{
    QStringList paths;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data) {
        for (const QUrl &url : data->urls())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// The paths of the items selected in the pane's active view, sorted: whole rows
// in the table, single indexes in the lists.
inline QStringList selected_in(const ExplorerPane *pane)
{
    QAbstractItemView *view = pane->active_view();
    const QItemSelectionModel *selection = view->selectionModel();
    const QModelIndexList indexes = view == static_cast<QAbstractItemView *>(pane->table)
                                        ? selection->selectedRows()
                                        : selection->selectedIndexes();
    QStringList paths;
    for (const QModelIndex &index : indexes)
        paths.append(pane->get_path_from_index(index));
    paths.sort();
    return paths;
}

// Selects the items at these paths in the pane's active view, as a click and
// Ctrl-clicks would; the first becomes the current item.
inline bool select_in(ExplorerPane *pane, const QStringList &paths)
{
    QAbstractItemView *view = pane->active_view();
    view->selectionModel()->clearSelection();
    bool first = true;
    for (const QString &path : paths) {
        const QModelIndex index = pane->proxy_model->mapFromFileSystem(pane->model->index(path));
        if (!index.isValid())
            return false;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Select;
        if (view == static_cast<QAbstractItemView *>(pane->table))
            flags |= QItemSelectionModel::Rows;
        if (first)
            view->selectionModel()->setCurrentIndex(index, flags);
        else
            view->selectionModel()->select(index, flags);
        first = false;
    }
    return true;
}
