#include "pane/folderloading.h"

#include "views/explorerproxymodel.h"
#include "views/loadingcover.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileSystemModel>
#include <QTimer>

FolderLoading::FolderLoading(QFileSystemModel *model, ExplorerProxyModel *proxy,
                             const QList<QAbstractItemView *> &views, QObject *parent)
    : QObject(parent)
    , model(model)
    , proxy(proxy)
    , views(views)
{
    for (QAbstractItemView *view : views)
        covers.append(new LoadingCover(view));
    connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
        if (!loading || QDir::cleanPath(path) != folder)
            return;
        listed_by_model = true;
        // Its last rows may still be on their way to the model in this turn.
        QTimer::singleShot(0, this, &FolderLoading::check);
    });
    // The own folder order shows a listed folder's rows with one of these, an
    // insertion then a reordering in the same turn: the cover lifts after both.
    const auto check_after_turn = [this] { QTimer::singleShot(0, this, &FolderLoading::check); };
    connect(proxy, &QAbstractItemModel::rowsInserted, this, check_after_turn);
    connect(proxy, &QAbstractItemModel::layoutChanged, this, check_after_turn);
}

void FolderLoading::start(const QString &shown, bool listed)
{
    stop();
    if (listed)
        return;
    folder = QDir::cleanPath(shown);
    loading = true;
    listed_by_model = false;
    for (int i = 0; i < views.size(); ++i) {
        if (views.at(i)->model() == proxy)
            covers.at(i)->cover();
    }
}

void FolderLoading::stop()
{
    loading = false;
    for (LoadingCover *cover : std::as_const(covers))
        cover->uncover();
}

bool FolderLoading::is_loading() const
{
    return loading;
}

void FolderLoading::check()
{
    if (!loading || !listed_by_model || proxy->has_waiting_rows(model->index(folder)))
        return;
    stop();
    emit finished();
}
