#pragma once

#include "views/filesortkey.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QPersistentModelIndex>

class QFileSystemModel;

// One row of a folder as a FolderSortModel keeps it. A folder of a million files
// keeps a million of these in each pane, so the sort key is held in its smallest
// form: the name (shared with the model's), and one number for the sorted column.
struct FolderRow
{
    const void *node = nullptr; // the source item's identity, stable while it exists
    QString name;               // as the model displays it; breaks every tie
    qint64 number = 0;          // bytes (a folder -1), milliseconds, or a kind's number
    int source_row = 0;
    bool folder = false;        // read only while folders go first
};

// A row that arrived but waits to be shown: its key is read when it is, and its
// identity only when the source is about to reorder (until then its source row
// names it): looking it up as it arrives cost each row of a loading folder's
// batch a hash look-up by name, inside the model's own handling of the batch.
struct WaitingRow
{
    const void *node = nullptr;
    int source_row = 0;
};

// The rows of one source folder: those shown, in the list's order, and those that
// arrived but wait to be shown (a loading folder's batch, handed on in slices).
struct FolderRows
{
    QPersistentModelIndex source_parent;
    const void *grandparent = nullptr; // the key of the rows that hold source_parent
    QList<FolderRow> rows;
    QList<WaitingRow> waiting;
    QList<int> row_of_source; // source row to shown row; -1 while it waits
};

// A list's order of folder rows: by one column, ascending or descending, names
// breaking ties. Knows the rows only through the shared file-system model.
class FolderOrder
{
public:
    int column = 0;
    Qt::SortOrder order = Qt::AscendingOrder;
    // Folders before files in either direction of every column.
    bool folders_first = false;

    FolderRow make_row(const QFileSystemModel *model, const QModelIndex &source_parent, int source_row) const;
    void make_key(const QFileSystemModel *model, const QModelIndex &source_parent, FolderRow &row) const;
    bool less(const FolderRow &a, const FolderRow &b) const;
    // Forgets the kinds' numbers; only while no row holds one.
    void forget_kinds();
    void sort(QList<FolderRow> &rows) const;

    // Reads every source row of the folder anew, all shown and in order.
    void rebuild(const QFileSystemModel *model, FolderRows &folder) const;
    // Reads the identity of each waiting row, before the source reorders.
    static void identify_waiting(const QFileSystemModel *model, FolderRows &folder);
    // Re-reads each row's source row after the source reordered; false when the
    // source's rows no longer are the rows known here.
    static bool remap(const QFileSystemModel *model, FolderRows &folder);
    // Brings the source-row-to-row table up to date with the rows.
    static void renumber(FolderRows &folder);
    // Shifts the source rows at or after `first` by `count` (negative: removed).
    static void shift_source_rows(FolderRows &folder, int first, int count);

private:
    // Kind texts are few (one per type the system knows): each row sorted by kind
    // holds the number of its text here rather than a string of its own.
    mutable QStringList kind_texts;
    mutable QHash<QString, int> kind_numbers;
};
