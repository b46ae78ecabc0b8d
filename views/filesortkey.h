#pragma once

#include <QString>
#include <QtGlobal>

class QFileSystemModel;
class QModelIndex;

// What a file list sorts one item by: the full name always (it breaks ties), and
// the value of the sorted column: bytes, the kind text or the modification time.
struct FileSortKey
{
    QString name;
    qint64 number = 0; // bytes (a folder -1, so folders gather), or milliseconds since the epoch
    QString kind;
};

// The key of a file-system model item for sorting by `column` (0 Name, 1 Size,
// 2 Kind, 3 Date Modified); only what that column needs is read.
FileSortKey file_sort_key(const QFileSystemModel *model, const QModelIndex &index, int column);

// Negative, zero or positive as `a` comes before, with or after `b` in ascending order.
int compare_file_keys(const FileSortKey &a, const FileSortKey &b, int column);
