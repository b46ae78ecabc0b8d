#include "views/folderorder.h"

#include "views/namecompare.h"

#include <QFileSystemModel>
#include <QHash>

#include <algorithm>

FolderRow FolderOrder::make_row(const QFileSystemModel *model, const QModelIndex &source_parent,
                                int source_row) const
{
    FolderRow row;
    row.source_row = source_row;
    make_key(model, source_parent, row);
    return row;
}

void FolderOrder::make_key(const QFileSystemModel *model, const QModelIndex &source_parent, FolderRow &row) const
{
    const QModelIndex item = model->index(row.source_row, 0, source_parent);
    FileSortKey key = file_sort_key(model, item, column);
    row.node = item.internalPointer();
    row.name = std::move(key.name);
    row.number = key.number;
    row.folder = folders_first && model->isDir(item);
    if (column == 2) {
        auto found = kind_numbers.constFind(key.kind);
        if (found == kind_numbers.constEnd()) {
            found = kind_numbers.insert(key.kind, int(kind_texts.size()));
            kind_texts.append(key.kind);
        }
        row.number = *found;
    }
}

void FolderOrder::forget_kinds()
{
    kind_texts.clear();
    kind_numbers.clear();
}

bool FolderOrder::less(const FolderRow &a, const FolderRow &b) const
{
    if (folders_first && a.folder != b.folder)
        return a.folder;
    int c = 0;
    if (column == 2) {
        if (a.number != b.number)
            c = compare_names(kind_texts.at(a.number), kind_texts.at(b.number));
    } else if (column != 0) {
        c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    if (c == 0)
        c = compare_names(a.name, b.name);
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

void FolderOrder::identify_waiting(const QFileSystemModel *model, FolderRows &folder)
{
    for (WaitingRow &row : folder.waiting) {
        if (!row.node)
            row.node = model->index(row.source_row, 0, folder.source_parent).internalPointer();
    }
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
        if (*found >= 0)
            folder.rows[*found].source_row = source_row;
        else
            folder.waiting[-1 - *found].source_row = source_row;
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
    for (FolderRow &row : folder.rows) {
        if (row.source_row >= first)
            row.source_row += count;
    }
    for (WaitingRow &row : folder.waiting) {
        if (row.source_row >= first)
            row.source_row += count;
    }
}
