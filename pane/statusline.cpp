/*
 * Builds one pane's status text and emits it when it changes. Signals from the pane, its models
 * and its selections lead to schedule(), which starts a short timer; the timer runs update_now(),
 * which gathers the numbers into Parts, has compose() turn them into text and compares that with
 * the last one sent. The free space comes from a small cache, so that a burst of selection changes
 * doesn't ask the volume each time.
 */
#include "pane/statusline.h"

#include "pane/explorerpane.h"
#include "pane/folderloading.h"
#include "pane/recursivesearchproxymodel.h"
#include "views/explorerproxymodel.h"
#include "views/shownselection.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTimer>

StatusLine::StatusLine(ExplorerPane *pane)
    : QObject(pane)
    , pane(pane)
    , delay(new QTimer(this))
{
    delay->setSingleShot(true);
    delay->setInterval(50);
    connect(delay, &QTimer::timeout, this, &StatusLine::update_now);

    connect(pane, &ExplorerPane::navigated, this, &StatusLine::schedule);
    connect(pane->folder_loading, &FolderLoading::finished, this, &StatusLine::schedule);
    connect(pane->view_stack, &QStackedWidget::currentChanged, this, &StatusLine::schedule);
    // The filter is applied when the search timer fires; this runs after it.
    connect(pane->search_timer, &QTimer::timeout, this, &StatusLine::schedule);
    // Both proxies are followed from the start, whichever of them the active view shows, so
    // switching to search results and back needs no new connections.
    for (QAbstractItemModel *shown : {static_cast<QAbstractItemModel *>(pane->proxy_model),
                                      static_cast<QAbstractItemModel *>(pane->search_proxy)}) {
        connect(shown, &QAbstractItemModel::rowsInserted, this, &StatusLine::schedule);
        connect(shown, &QAbstractItemModel::rowsRemoved, this, &StatusLine::schedule);
        connect(shown, &QAbstractItemModel::modelReset, this, &StatusLine::schedule);
        connect(shown, &QAbstractItemModel::layoutChanged, this, &StatusLine::schedule);
        connect(shown, &QAbstractItemModel::dataChanged, this, &StatusLine::schedule);
    }
    watch_selections();
}

void StatusLine::schedule()
{
    // A running timer is left alone rather than restarted: while changes keep coming, an update
    // still follows 50 ms after the first of them, where restarting would put it off for as long
    // as they came.
    if (!delay->isActive())
        delay->start();
}

void StatusLine::watch_selections()
{
    // A view gets a new selection model with every model it is given.
    for (QAbstractItemView *view : pane->views()) {
        QItemSelectionModel *selection = view->selectionModel();
        // Called on every update, so a selection model connected earlier is passed over; otherwise
        // each update would add another pair of connections to it.
        if (!selection || watched.contains(selection))
            continue;
        // A QPointer turns null when its selection model is deleted. Dropping those entries keeps
        // the list from growing with each model change.
        watched.removeAll(nullptr);
        watched.append(selection);
        connect(selection, &QItemSelectionModel::selectionChanged, this, &StatusLine::schedule);
        connect(selection, &QItemSelectionModel::modelChanged, this, &StatusLine::schedule);
    }
}

std::optional<qint64> StatusLine::available_space()
{
    const QString &folder = pane->current_path;
    // The answer is reused for the same folder for up to 1000 ms. On the first call space_age was
    // never started, so isValid() is false and the volume is asked.
    if (folder != space_path || !space_age.isValid() || space_age.hasExpired(1000)) {
        space_path = folder;
        space_age.start();
        const QStorageInfo volume(folder);
        // An unusable volume is remembered as nullopt, and that too holds for the second, so it
        // isn't asked again on every update.
        space = volume.isValid() && volume.isReady() ? std::optional<qint64>(volume.bytesAvailable())
                                                     : std::nullopt;
    }
    return space;
}

void StatusLine::update_now()
{
    // Called directly, this does the work of an update still pending, which would otherwise run a
    // second time.
    delay->stop();
    // Models may have been exchanged since the last update, which brings new selection models to
    // connect to.
    watch_selections();
    QAbstractItemView *view = pane->active_view();
    Parts parts;
    const bool results = pane->shows_search_results();
    // Until a folder being listed is shown whole, a count would be only of what
    // has arrived so far.
    if (!results && !pane->folder_loading->is_loading()) {
        const QAbstractItemModel *shown = view->model();
        parts.shown = shown->rowCount(view->rootIndex());
        // The total is read from the source model, since the proxy counts just the rows that pass
        // the filter.
        if (!pane->proxy_model->filterRegularExpression().pattern().isEmpty()) {
            const QModelIndex folder = pane->model->index(pane->current_path);
            if (folder.isValid())
                parts.total = pane->model->rowCount(folder);
        }
    }
    const QModelIndexList selected = shown_selected_items(view);
    parts.selected = int(selected.size());
    for (const QModelIndex &item : selected) {
        if (results) {
            // Results hold paths only: each selected one is looked at on the disk.
            const QFileInfo info(pane->get_path_from_index(item));
            // Folders count in parts.selected but not in selected_files, so compose() can tell a
            // selection without files from one whose files are empty.
            if (!info.isDir()) {
                ++parts.selected_files;
                parts.selected_bytes += info.size();
            }
            continue;
        }
        // The view's indexes belong to the proxy; the file system model needs its own.
        const QModelIndex source = pane->proxy_model->mapToFileSystem(item);
        if (!pane->model->isDir(source)) {
            ++parts.selected_files;
            parts.selected_bytes += pane->model->size(source);
        }
    }
    parts.available = available_space();

    const QString text = compose(parts);
    // The same text again is not announced, so listeners hear of real changes only.
    if (text == current)
        return;
    current = text;
    emit changed(current);
}

QString StatusLine::size_text(qint64 bytes)
{
    // One decimal, in steps of 1000: 4200000 bytes gives "4.2 MB" in an English locale.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString StatusLine::compose(const Parts &parts)
{
    const QLocale locale;
    QStringList pieces;
    // With a total, %Ln takes the total and so the plural follows it, while %1 takes the shown
    // count: shown 5 and total 12 give "5 of 12".
    if (parts.shown) {
        const int shown = *parts.shown;
        if (parts.total)
            pieces.append(tr("%1 of %Ln item(s)", nullptr, *parts.total).arg(locale.toString(shown)));
        else
            pieces.append(tr("%Ln item(s)", nullptr, shown));
    }
    if (parts.selected > 0) {
        // With only folders selected the size is left out, as zero bytes would be misleading.
        // Three selected with two files among them give "3 selected" and the size of those two.
        if (parts.selected_files > 0)
            pieces.append(tr("%Ln selected, %1", nullptr, parts.selected).arg(size_text(parts.selected_bytes)));
        else
            pieces.append(tr("%Ln selected", nullptr, parts.selected));
    }
    if (parts.available)
        pieces.append(tr("%1 available").arg(size_text(*parts.available)));
    return pieces.join(QStringLiteral(" · "));
}
