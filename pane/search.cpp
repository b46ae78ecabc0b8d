// The search field: a name filter on the current folder, or a recursive search
// whose results the views show instead of the folder.
#include "pane/explorerpane.h"

#include "pane/folderloading.h"
#include "pane/foldernotice.h"
#include "pane/recursivesearchproxymodel.h"
#include "pane/searchfeed.h"
#include "pane/searchfilter.h"
#include "pane/searchresultsmodel.h"
#include "pane/searchworker.h"
#include "views/explorerproxymodel.h"
#include "views/filelistview.h"
#include "views/filetableview.h"

#include <QCheckBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int search_delay_ms = 200;

// A view given a model makes a selection model for it and keeps the old one, and
// a table's headers each make one that the table's replaces at once: each
// switch between folder and results would leave five behind.
void drop_unused_selection_models(QAbstractItemView *view)
{
    QList<QAbstractItemView *> owners{view};
    if (auto *table = qobject_cast<QTableView *>(view))
        owners << table->horizontalHeader() << table->verticalHeader();
    for (QAbstractItemView *owner : owners) {
        const auto made = owner->findChildren<QItemSelectionModel *>(Qt::FindDirectChildrenOnly);
        for (QItemSelectionModel *selection : made) {
            if (selection != view->selectionModel())
                delete selection;
        }
    }
}

} // namespace

ExplorerPane::~ExplorerPane()
{
    // The worker's thread must not outlive the pane that owns it.
    stop_search();
}

void ExplorerPane::on_search_changed(const QString &text)
{
    Q_UNUSED(text);
    search_timer->start(search_delay_ms);
}

void ExplorerPane::apply_search_filter()
{
    const QString text = search_input->text();
    stop_search();

    if (text.isEmpty()) {
        show_in_views(proxy_model);
        proxy_model->setFilterFixedString(QString());
        root_views_at_current_folder();
        return;
    }

    if (recursive_check->isChecked()) {
        search_results_model->clear();
        show_in_views(search_proxy);
        search_worker = new SearchWorker(current_path, text, this);
        search_feed->follow(search_worker);
        search_worker->start();
        report_search_status();
        return;
    }

    // Views coming back from search results have lost their root.
    const bool came_back = show_in_views(proxy_model);
    const SearchFilter filter = search_filter_for(text);
    if (filter.is_pattern)
        proxy_model->setFilterRegularExpression(filter.pattern);
    else
        proxy_model->setFilterFixedString(filter.fixed);
    proxy_model->setFilterKeyColumn(0);
    if (came_back)
        root_views_at_current_folder();
}

void ExplorerPane::stop_search()
{
    if (!search_worker)
        return;
    search_worker->stop();
    search_worker->wait();
    // Matches taken from it but not added yet go with it.
    search_feed->follow(nullptr);
    delete search_worker;
    search_worker = nullptr;
}

bool ExplorerPane::show_in_views(QAbstractItemModel *shown)
{
    if (table->model() == shown)
        return false;
    QHeaderView *header = table->horizontalHeader();
    const bool results = shown == search_proxy;
    if (results) {
        folder_look.sort_column = header->sortIndicatorSection();
        folder_look.sort_order = header->sortIndicatorOrder();
        folder_look.list_layout_mode = list_view->layoutMode();
    }
    for (QAbstractItemView *view : views()) {
        // A shown table hands its root to the header while the header takes the new
        // model, which warns of an index from the wrong model.
        view->setRootIndex(QModelIndex());
        view->setModel(shown);
        drop_unused_selection_models(view);
    }
    {
        // Only what the header shows: each model keeps its own order.
        const QSignalBlocker blocker(header);
        if (results)
            header->setSortIndicator(search_proxy->sortColumn(), search_proxy->sortOrder());
        else
            header->setSortIndicator(folder_look.sort_column, folder_look.sort_order);
    }
    // Laid out all at once, a list of many results would be laid out anew for every
    // slice of rows that arrives.
    const auto layout_mode = results ? QListView::Batched : QListView::LayoutMode(folder_look.list_layout_mode);
    list_view->setLayoutMode(layout_mode);
    list_vertical->setLayoutMode(layout_mode);
    if (!results) {
        search_results_model->clear();
        emit search_status_changed(this, QString());
    }
    folder_loading->stop();
    if (results)
        folder_notice->hide();
    else
        folder_notice->show_for(current_path);
    return true;
}

void ExplorerPane::report_search_status()
{
    // A search stopped before its end says nothing more.
    if (!search_worker)
        return;
    const int found = search_results_model->rowCount();
    if (!search_feed->is_done())
        emit search_status_changed(this, tr("Searching… %Ln found", nullptr, found));
    else if (found == 0)
        emit search_status_changed(this, tr("No matches"));
    else
        emit search_status_changed(this, tr("%Ln found", nullptr, found));
}

void ExplorerPane::root_views_at_current_folder()
{
    const QModelIndex root = proxy_model->mapFromFileSystem(model->index(current_path));
    for (QAbstractItemView *view : views())
        view->setRootIndex(root);
}
