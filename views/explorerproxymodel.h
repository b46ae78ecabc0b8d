#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSortFilterProxyModel>

class FolderSortModel;
class QFileSystemModel;

// Roots, filters and relabels the shared file-system model for one pane: the current
// folder and its ancestors always pass, the tree can keep folders only, hidden
// entries are left out until they are asked for, and names can be shown without
// their extension.
//
// Sorting compares names without regard to case and with digit runs by value, sizes
// by bytes and dates by time. A proxy given an order of its own (the views') keeps
// each folder sorted in a FolderSortModel between it and the shared model, so that
// it follows a loading folder without re-sorting it; otherwise (the tree) it sorts
// as a plain sort/filter proxy does. Either way "source" in the operations below
// means the shared file-system model.
class ExplorerProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ExplorerProxyModel(QObject *parent = nullptr);

    // The shared QFileSystemModel.
    void setSourceModel(QAbstractItemModel *source) override;
    // Sorts through a folder order of this proxy's own; set before the first sort.
    void setOwnFolderOrder(bool own);

    QFileSystemModel *fileSystemModel() const;
    QModelIndex mapToFileSystem(const QModelIndex &proxy_index) const;
    QModelIndex mapFromFileSystem(const QModelIndex &source_index) const;

    // The pane's current folder (a source index); it and its ancestors pass every filter.
    void setRootSourceIndex(const QModelIndex &index);
    void setHideExtensions(bool hide);
    void setFoldersOnly(bool folders_only);
    // Whether hidden entries (fs/hiddenentry.h) pass; the folders kept below, the
    // root and their ancestors pass either way.
    void setShowHidden(bool show);
    // Source indexes that, with their ancestors, pass every filter, as the root does:
    // the tree keeps the folder shown and its own root there. Nothing else of the
    // root's rules applies to them.
    void setKeptSourceIndexes(const QModelIndexList &indexes);
    // Folders before files in every sort order.
    void setFoldersFirst(bool first);
    // Whether rows of the folder (a file-system index) have arrived and are not
    // shown yet: the own folder order shows a large batch once its listing ends.
    bool has_waiting_rows(const QModelIndex &source_folder) const;

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool hide_extensions = false;
    bool folders_only = false;
    bool show_hidden = false;
    bool folders_first = false;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &source_left, const QModelIndex &source_right) const override;

private:
    // The current folder, as an index of this proxy's direct source.
    QPersistentModelIndex _root_source_index;
    // Indexes of the direct source, each with its parent: a row is matched by its
    // row and parent, which costs the source no look-up of the row's item (for
    // the file-system model a hash look-up by name, per row of every batch a
    // loading folder brings).
    struct KeptLink
    {
        QPersistentModelIndex index;
        QPersistentModelIndex parent;
    };
    static bool holds_row(const QList<KeptLink> &links, int source_row, const QModelIndex &source_parent);
    // The root and its ancestors, bottom up, so that each row costs no parent() walk.
    QList<KeptLink> root_chain;
    // The kept indexes and their ancestors.
    QList<KeptLink> kept_chain;
    QPointer<QFileSystemModel> fs_model;
    FolderSortModel *folder_order = nullptr;

    void connect_source();
    bool accepts(int source_row, const QModelIndex &source_parent, bool with_kept) const;
    bool is_hidden_row(int source_row, const QModelIndex &source_parent) const;
    bool name_passes(int source_row, const QModelIndex &source_parent) const;
    QModelIndex to_file_system(const QModelIndex &direct_source_index) const;
};
