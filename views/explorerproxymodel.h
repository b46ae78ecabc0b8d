#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>

class QFileSystemModel;

// Roots, filters and relabels the shared file-system model for one pane: the current
// folder and its ancestors always pass, the tree can keep folders only, and names
// can be shown without their extension.
class ExplorerProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ExplorerProxyModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *source) override;

    // The pane's current folder (a source index); it and its ancestors pass every filter.
    void setRootSourceIndex(const QModelIndex &index);
    void setHideExtensions(bool hide);
    void setFoldersOnly(bool folders_only);
    // Sort requests go to the file-system model and this proxy keeps its order.
    void setSortInSource(bool in_source);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool hide_extensions = false;
    bool folders_only = false;
    bool sort_in_source = false;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;

private:
    QPersistentModelIndex _root_source_index;
    // The root and its ancestors, bottom up, so that each row costs no parent() walk.
    QList<QPersistentModelIndex> root_chain;
    QFileSystemModel *fs_model = nullptr;
};
