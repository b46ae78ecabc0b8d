#pragma once

#include "views/filesortkey.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QPersistentModelIndex>

#include <limits>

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
// arrived in a large batch and wait to be shown: first unkeyed, then keyed in
// sorted runs ("ready"), all shown together once the source has listed the folder.
struct FolderRows
{
    QPersistentModelIndex source_parent;
    const void *grandparent = nullptr; // the key of the rows that hold source_parent
    QList<FolderRow> rows;
    QList<WaitingRow> waiting;
    QList<QList<FolderRow>> ready; // each sorted
    QList<int> row_of_source;      // source row to shown row; -1 while it waits
    bool listing = false;          // a large batch came, the end of the listing has not
    QElapsedTimer since_batch;     // since the last large batch

    qsizetype ready_count() const;
    // Moves the ready rows of source rows `first` to `last` (all when not given)
    // back among the unkeyed ones, to be keyed anew; whether there were any.
    bool unready(int first = 0, int last = std::numeric_limits<int>::max());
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
    // Only folders are rows here (the tree's order); files are left out.
    bool folders_only = false;

    // Whether the source row is one of this order's rows.
    bool keeps(const QFileSystemModel *model, const QModelIndex &source_parent, int source_row) const;

    FolderRow make_row(const QFileSystemModel *model, const QModelIndex &source_parent, int source_row) const;
    void make_key(const QFileSystemModel *model, const QModelIndex &source_parent, FolderRow &row) const;
    bool less(const FolderRow &a, const FolderRow &b) const;
    // Forgets the kinds' numbers; only while no row holds one.
    void forget_kinds();
    void sort(QList<FolderRow> &rows) const;
    // Merges two sorted lists into one.
    QList<FolderRow> merged(QList<FolderRow> &&a, QList<FolderRow> &&b) const;
    // Merges the folder's last two ready runs when the one before is no larger
    // than the last and together they hold at most `most_rows`: runs added one by
    // one then merge as a balanced tree. Whether it merged.
    bool merge_last_ready(FolderRows &folder, qsizetype most_rows) const;
    // Merges the folder's two smallest ready runs.
    void merge_smallest_ready(FolderRows &folder) const;

    // Reads every source row of the folder anew, all shown and in order.
    void rebuild(const QFileSystemModel *model, FolderRows &folder) const;
    // Reads the identity of each waiting row, before the source reorders.
    static void identify_waiting(const QFileSystemModel *model, FolderRows &folder);
    // Re-reads each row's source row after the source reordered; false when the
    // source's rows no longer are the rows known here.
    bool remap(const QFileSystemModel *model, FolderRows &folder) const;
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
