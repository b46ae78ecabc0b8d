#pragma once

#include "views/folderorder.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class QFileSystemModel;
class QTimer;

// One pane's own order of the shared file-system model: every folder's rows sorted
// by this pane's column and order, so that two panes over one model sort on their
// own. A folder being listed hands over large batches: their rows are keyed and
// sorted in slices that each take a bounded part of the event loop while the
// listing goes on, and shown together once it has ended, merged into the rows
// shown: a row once shown never changes its place among them because of a later
// batch.
class FolderSortModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit FolderSortModel(QObject *parent = nullptr);
    ~FolderSortModel() override;

    // The source must be a QFileSystemModel.
    void setSourceModel(QAbstractItemModel *source) override;
    QFileSystemModel *fileSystemModel() const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Folders before files in every order; their keys are read anew.
    void setFoldersFirst(bool first);
    // Only folders as rows (a tree's order); set before the source.
    void setFoldersOnly(bool only);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex &proxy_index) const override;
    QModelIndex mapFromSource(const QModelIndex &source_index) const override;

    // The name (as the model displays it) of the row under `parent`, read from the
    // order's own key: a filter testing every row of a large folder skips the
    // source's look-up of each item by name. Null for a row it does not know.
    const QString *name_at(int row, const QModelIndex &parent) const;
    // Whether rows of the folder (a source index) have arrived and wait to be shown.
    bool has_waiting_rows(const QModelIndex &source_parent) const;

private:
    using Mapping = FolderRows;

    Mapping *mapping_for(const QModelIndex &source_parent) const;
    Mapping *existing_mapping(const QModelIndex &source_parent) const;
    QModelIndex proxy_parent_of(const Mapping *mapping) const;
    // False while the folder's own row waits to be shown in its parent: nothing of
    // it can be reached through this model then, so it changes without signals.
    bool reachable(const Mapping *mapping) const;
    // Shows `added` (sorted) among the shown rows, none of which moves; its rows
    // are moved, not copied: a listed folder's can be a million.
    void show_rows(Mapping *mapping, QList<FolderRow> &&added);
    // Keys the next slice of a folder's waiting rows, or shows a folder's rows
    // keyed whole once its listing has ended.
    void feed_waiting();
    // The source says it has listed the folder at `path`.
    void source_listed(const QString &path);
    // Wraps a reordering of `mappings` in a layout change of this model.
    void relayout(const QList<Mapping *> &changed, const std::function<void(Mapping *)> &reorder);
    void clear_mappings();
    void drop_orphaned_mappings();

    void source_rows_inserted(const QModelIndex &source_parent, int first, int last);
    void source_rows_about_to_be_removed(const QModelIndex &source_parent, int first, int last);
    void source_rows_removed(const QModelIndex &source_parent, int first, int last);
    void source_data_changed(const QModelIndex &top_left, const QModelIndex &bottom_right,
                             const QList<int> &roles);
    void source_layout_about_to_change();
    void source_layout_changed();
    void source_reset_begins();
    void source_reset_ends();

    QPointer<QFileSystemModel> fs_model;
    FolderOrder order;
    QTimer *feed_timer;
    // Rows keyed per slice, adapted to what the last slice cost.
    static constexpr int least_slice_rows = 512;
    int slice_rows = least_slice_rows;
    // Keyed by the source folder's identity; nullptr for the model's top.
    mutable QHash<const void *, Mapping *> mappings;
    QList<QMetaObject::Connection> source_connections;
};
