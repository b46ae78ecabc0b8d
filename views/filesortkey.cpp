/*
 * Reads the one value a column sorts by from the file-system model and compares two such keys,
 * falling back on the names where the values tie.
 */
#include "views/filesortkey.h"

#include "views/namecompare.h"

#include <QDateTime>
#include <QFileSystemModel>

FileSortKey file_sort_key(const QFileSystemModel *model, const QModelIndex &index, int column)
{
    FileSortKey key;
    key.name = model->fileName(index);
    switch (column) {
    case 1:
        // An empty file has size 0, so in ascending order it still comes after the folders' -1.
        key.number = model->isDir(index) ? -1 : model->size(index);
        break;
    case 2:
        key.kind = model->type(index);
        break;
    case 3:
        key.number = model->lastModified(index).toMSecsSinceEpoch();
        break;
    default:
        break;
    }
    return key;
}

int compare_file_keys(const FileSortKey &a, const FileSortKey &b, int column)
{
    int result = 0;
    if (column == 1 || column == 3)
        result = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    else if (column == 2)
        result = compare_names(a.kind, b.kind);
    return result != 0 ? result : compare_names(a.name, b.name);
}
