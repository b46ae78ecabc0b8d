#include "views/folderorder.h"

#include <QFileSystemModel>
#include <QHash>

#include <algorithm>

FolderRow FolderOrder::make_row(const QFileSystemModel *model, const QModelIndex &source_parent,
                                int source_row) const
{
    const QModelIndex item = model->index(source_row, 0, source_parent);
    return {item.internalPointer(), source_row, file_sort_key(model, item, column)};
}

void FolderOrder::make_key(const QFileSystemModel *model, const QModelIndex &source_parent, FolderRow &row) const
{
    row.key = file_sort_key(model, model->index(row.source_row, 0, source_parent), column);
}

bool FolderOrder::less(const FolderRow &a, const FolderRow &b) const
{
    const int c = compare_file_keys(a.key, b.key, column);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
}

void FolderOrder::sort(QList<FolderRow> &rows) const
{
    std::sort(rows.begin(), rows.end(), [this](const FolderRow &a, const FolderRow &b) { return less(a, b); });
}

void FolderOrder::rebuild(const QFileSystemModel *model, FolderRows &folder) const
{
    const QModelIndex parent = folder.source_parent;
    const int count = model->rowCount(parent);
    folder.waiting.clear();
    folder.rows.clear();
    folder.rows.reserve(count);
    for (int row = 0; row < count; ++row)
        folder.rows.append(make_row(model, parent, row));
    sort(folder.rows);
    renumber(folder);
}

bool FolderOrder::remap(const QFileSystemModel *model, FolderRows &folder)
{
    const QModelIndex parent = folder.source_parent;
    const int count = model->rowCount(parent);
    if (count != folder.rows.size() + folder.waiting.size())
        return false;
    // Waiting rows are told apart by a negative number.
    QHash<const void *, int> row_of_node;
    row_of_node.reserve(count);
    for (int i = 0; i < folder.rows.size(); ++i)
        row_of_node.insert(folder.rows.at(i).node, i);
    for (int i = 0; i < folder.waiting.size(); ++i)
        row_of_node.insert(folder.waiting.at(i).node, -1 - i);
    for (int source_row = 0; source_row < count; ++source_row) {
        const auto found = row_of_node.constFind(model->index(source_row, 0, parent).internalPointer());
        if (found == row_of_node.constEnd())
            return false;
        FolderRow &row = *found >= 0 ? folder.rows[*found] : folder.waiting[-1 - *found];
        row.source_row = source_row;
    }
    renumber(folder);
    return true;
}

void FolderOrder::renumber(FolderRows &folder)
{
    folder.row_of_source.fill(-1, folder.rows.size() + folder.waiting.size());
    for (int i = 0; i < folder.rows.size(); ++i)
        folder.row_of_source[folder.rows.at(i).source_row] = i;
}

void FolderOrder::shift_source_rows(FolderRows &folder, int first, int count)
{
    for (QList<FolderRow> *list : {&folder.rows, &folder.waiting}) {
        for (FolderRow &row : *list) {
            if (row.source_row >= first)
                row.source_row += count;
        }
    }
}
