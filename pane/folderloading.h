#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ExplorerProxyModel;
class LoadingCover;
class QAbstractItemView;
class QFileSystemModel;

// A folder the model lists for the first time arrives in batches in no useful
// order, and each batch sorts in among the rows shown, above and between them.
// So that nothing moves under the pointer, the pane's views are covered until
// the folder is listed and shown whole; the address field, the tree and the
// toolbar stay live meanwhile.
class FolderLoading : public QObject
{
    Q_OBJECT

public:
    FolderLoading(QFileSystemModel *model, ExplorerProxyModel *proxy, const QList<QAbstractItemView *> &views,
                  QObject *parent = nullptr);

    // The views now show `folder`, which the model had `listed` before or not.
    void start(const QString &folder, bool listed);
    // The views show something else (search results): no cover, nothing held.
    void stop();
    // Whether the folder shown is still arriving.
    bool is_loading() const;

signals:
    // The folder shown has been listed and shown whole.
    void finished();

private:
    void check();

    QFileSystemModel *model;
    ExplorerProxyModel *proxy;
    QList<QAbstractItemView *> views;
    QList<LoadingCover *> covers;
    QString folder;
    bool loading = false;
    bool listed_by_model = false;
};
