#pragma once

#include "views/filesortkey.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

class QFileSystemModel;

// One pane's own order of the shared file-system model: every folder's rows sorted
// by this pane's column and order, so that two panes over one model sort on their
// own. The model re-sorts a folder after each batch it loads; here that costs a
// renumbering, not a re-sort, and the rows above see no change of order.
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

private:
    struct Row
    {
        const void *node; // the source item's identity, stable while it exists
        int source_row;
        FileSortKey key;
    };
    // The rows of one source folder, in this model's order.
    struct Mapping
    {
        QPersistentModelIndex source_parent;
        const void *grandparent = nullptr; // the key of the mapping that holds source_parent
        QList<Row> rows;
        QList<int> row_of_source; // source row to this model's row
    };

    Mapping *mapping_for(const QModelIndex &source_parent) const;
    Mapping *existing_mapping(const QModelIndex &source_parent) const;
    QModelIndex proxy_parent_of(const Mapping *mapping) const;
    Row make_row(const QModelIndex &source_parent, int source_row) const;
    bool row_less(const Row &a, const Row &b) const;
    void sort_rows(QList<Row> &rows) const;
    static void renumber(Mapping *mapping);
    // Re-reads each row's source row after the source reordered; false when the
    // source's rows no longer are the rows known here.
    bool remap(Mapping *mapping) const;
    void rebuild(Mapping *mapping) const;
    // Wraps a reordering of `mappings` in a layout change of this model.
    template<typename Reorder>
    void relayout(const QList<Mapping *> &changed, Reorder reorder);
    void clear_mappings();
    void drop_orphaned_mappings();

    void source_rows_inserted(const QModelIndex &source_parent, int first, int last);
    void source_rows_about_to_be_removed(const QModelIndex &source_parent, int first, int last);
    void source_rows_removed(const QModelIndex &source_parent, int first, int last);
    void source_data_changed(const QModelIndex &top_left, const QModelIndex &bottom_right,
                             const QList<int> &roles);
    void source_layout_changed();
    void source_reset_begins();
    void source_reset_ends();

    QPointer<QFileSystemModel> fs_model;
    int sort_column = 0;
    Qt::SortOrder sort_order = Qt::AscendingOrder;
    // Keyed by the source folder's identity; nullptr for the model's top.
    mutable QHash<const void *, Mapping *> mappings;
    QList<QMetaObject::Connection> source_connections;
};
