/*
 * Lets a sort through to the base model only when the filters differ from those remembered at the
 * last sort let through.
 */
#include "views/filesystemmodel.h"

FileSystemModel::FileSystemModel(QObject *parent)
    : QFileSystemModel(parent)
    , sorted_filter(filter())
    , sorted_name_filters(nameFilters())
{
}

void FileSystemModel::sort(int column, Qt::SortOrder order)
{
    if (filter() == sorted_filter && nameFilters() == sorted_name_filters)
        return;
    sorted_filter = filter();
    sorted_name_filters = nameFilters();
    QFileSystemModel::sort(column, order);
}
