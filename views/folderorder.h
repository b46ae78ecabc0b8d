#pragma once

#include "views/filesortkey.h"

#include <QList>
#include <QPersistentModelIndex>

class QFileSystemModel;

// One row of a folder as a FolderSortModel keeps it.
struct FolderRow
{
    const void *node = nullptr; // the source item's identity, stable while it exists
    int source_row = 0;
    FileSortKey key;
};

// The rows of one source folder: those shown, in the list's order, and those that
// arrived but wait to be shown (a loading folder's batch, handed on in slices).
struct FolderRows
{
    QPersistentModelIndex source_parent;
    const void *grandparent = nullptr; // the key of the rows that hold source_parent
    QList<FolderRow> rows;
    QList<FolderRow> waiting; // only node and source_row are known yet
    QList<int> row_of_source; // source row to shown row; -1 while it waits
};

// A list's order of folder rows: by one column, ascending or descending, names
// breaking ties. Knows the rows only through the shared file-system model.
class FolderOrder
{
public:
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;

    FolderRow make_row(const QFileSystemModel *model, const QModelIndex &source_parent, int source_row) const;
    void make_key(const QFileSystemModel *model, const QModelIndex &source_parent, FolderRow &row) const;
    bool less(const FolderRow &a, const FolderRow &b) const;
    void sort(QList<FolderRow> &rows) const;

    // Reads every source row of the folder anew, all shown and in order.
    void rebuild(const QFileSystemModel *model, FolderRows &folder) const;
    // Re-reads each row's source row after the source reordered; false when the
    // source's rows no longer are the rows known here.
    static bool remap(const QFileSystemModel *model, FolderRows &folder);
    // Brings the source-row-to-row table up to date with the rows.
    static void renumber(FolderRows &folder);
    // Shifts the source rows at or after `first` by `count` (negative: removed).
    static void shift_source_rows(FolderRows &folder, int first, int count);
};
