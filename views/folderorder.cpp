/*
 * Turns source rows into sort keys, orders them, and keeps the link between a source row and its
 * place in the list. A key is fixed by make_key() for the current column and folders_first, so
 * less() is meaningful only between rows keyed under the same settings, while a new direction
 * needs just a new sort. Rows pass from waiting through sorted ready runs into the shown rows, and
 * source_row has to stay right in all three lists. Once the shown rows change, renumber() must run
 * before row_of_source is read again.
 */
#include "views/folderorder.h"

#include "views/namecompare.h"

#include <QFileSystemModel>
#include <QHash>

#include <algorithm>
#include <iterator>

FolderRow FolderOrder::make_row(const QFileSystemModel *model, const QModelIndex &source_parent,
                                int source_row) const
{
    FolderRow row;
    row.source_row = source_row;
    // make_key() finds the item through row.source_row, so that is set first.
    make_key(model, source_parent, row);
    return row;
}

bool FolderOrder::keeps(const QFileSystemModel *model, const QModelIndex &source_parent, int source_row) const
{
    return !folders_only || model->isDir(model->index(source_row, 0, source_parent));
}

void FolderOrder::make_key(const QFileSystemModel *model, const QModelIndex &source_parent, FolderRow &row) const
{
    const QModelIndex item = model->index(row.source_row, 0, source_parent);
    FileSortKey key = file_sort_key(model, item, column);
    row.node = item.internalPointer();
    row.name = std::move(key.name);
    row.number = key.number;
    // Stays false while folders do not go first, which spares the isDir() call; turning
    // folders_first on therefore needs new keys.
    row.folder = folders_first && model->isDir(item);
    if (column == 2) {
        auto found = kind_numbers.constFind(key.kind);
        if (found == kind_numbers.constEnd()) {
            // The number is the text's position in kind_texts, taken before the append: with two
            // texts known, the third gets 2. Numbers follow first appearance, not the alphabet, so
            // less() compares the texts behind them.
            found = kind_numbers.insert(key.kind, int(kind_texts.size()));
            kind_texts.append(key.kind);
        }
        row.number = *found;
    }
}

// less() looks a kind's number up in kind_texts, so a number kept past this call would point
// beyond the list or at another text.
void FolderOrder::forget_kinds()
{
    kind_texts.clear();
    kind_numbers.clear();
}

bool FolderOrder::less(const FolderRow &a, const FolderRow &b) const
{
    // Decided before the direction is applied, so a descending order does not put folders last.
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
    // Descending turns the name tie-break round as well. Equal rows give false in both directions,
    // as std::sort and std::merge demand; numbers 5 and 9 give c = -1, true ascending and false
    // descending.
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
}

void FolderOrder::sort(QList<FolderRow> &rows) const
{
    std::sort(rows.begin(), rows.end(), [this](const FolderRow &a, const FolderRow &b) { return less(a, b); });
}

QList<FolderRow> FolderOrder::merged(QList<FolderRow> &&a, QList<FolderRow> &&b) const
{
    QList<FolderRow> out;
    out.reserve(a.size() + b.size());
    std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
               std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()), std::back_inserter(out),
               [this](const FolderRow &x, const FolderRow &y) { return less(x, y); });
    // The rows left behind have been moved from, so both inputs are emptied.
    a.clear();
    b.clear();
    return out;
}

bool FolderOrder::merge_last_ready(FolderRows &folder, qsizetype most_rows) const
{
    if (folder.ready.size() < 2)
        return false;
    const qsizetype before = folder.ready.at(folder.ready.size() - 2).size();
    const qsizetype last = folder.ready.last().size();
    // Runs of 100 and 100 become 200; the next 100 stays apart because 200 > 100, until one more
    // 100 pairs with it and a further call joins 200 and 200.
    if (before > last || before + last > most_rows)
        return false;
    QList<FolderRow> taken = folder.ready.takeLast();
    folder.ready.last() = merged(std::move(folder.ready.last()), std::move(taken));
    return true;
}

void FolderOrder::merge_smallest_ready(FolderRows &folder) const
{
    if (folder.ready.size() < 2)
        return;
    // Smallest first, so that many runs of one size merge as a balanced tree.
    qsizetype first = 0;
    qsizetype second = 1;
    if (folder.ready.at(second).size() < folder.ready.at(first).size())
        std::swap(first, second);
    // Sizes 5, 3, 4 start with first = 1 and second = 0; the 4 then replaces the 5 as second, and
    // runs 1 and 2 merge.
    for (qsizetype i = 2; i < folder.ready.size(); ++i) {
        const qsizetype size = folder.ready.at(i).size();
        if (size < folder.ready.at(first).size()) {
            second = first;
            first = i;
        } else if (size < folder.ready.at(second).size()) {
            second = i;
        }
    }
    const qsizetype kept = std::min(first, second);
    const qsizetype gone = std::max(first, second);
    // Taking out the higher index leaves the lower one naming the same run.
    QList<FolderRow> taken = folder.ready.takeAt(gone);
    folder.ready[kept] = merged(std::move(folder.ready[kept]), std::move(taken));
}

qsizetype FolderRows::ready_count() const
{
    qsizetype count = 0;
    for (const QList<FolderRow> &run : ready)
        count += run.size();
    return count;
}

bool FolderRows::unready(int first, int last)
{
    const qsizetype waiting_before = waiting.size();
    for (QList<FolderRow> &run : ready) {
        run.removeIf([&](const FolderRow &row) {
            if (row.source_row < first || row.source_row > last)
                return false;
            // The key is dropped but the node kept, so the row can still be found if the source
            // reorders.
            waiting.append({row.node, row.source_row});
            return true;
        });
    }
    // An empty run left here would make has_waiting_rows() report rows that do not exist.
    ready.removeIf([](const QList<FolderRow> &run) { return run.isEmpty(); });
    return waiting.size() != waiting_before;
}

// Emits no signals, so it suits a folder no view can see yet, or a call from inside relayout().
void FolderOrder::rebuild(const QFileSystemModel *model, FolderRows &folder) const
{
    const QModelIndex parent = folder.source_parent;
    const int count = model->rowCount(parent);
    folder.waiting.clear();
    folder.ready.clear();
    folder.listing = false;
    folder.rows.clear();
    folder.rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        if (keeps(model, parent, row))
            folder.rows.append(make_row(model, parent, row));
    }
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

bool FolderOrder::remap(const QFileSystemModel *model, FolderRows &folder) const
{
    const QModelIndex parent = folder.source_parent;
    const int count = model->rowCount(parent);
    // Holds pointers into the three lists, which must not grow or shrink until the loop below has
    // written through them.
    QHash<const void *, int *> source_row_of_node;
    source_row_of_node.reserve(count);
    for (FolderRow &row : folder.rows)
        source_row_of_node.insert(row.node, &row.source_row);
    for (QList<FolderRow> &run : folder.ready) {
        for (FolderRow &row : run)
            source_row_of_node.insert(row.node, &row.source_row);
    }
    for (WaitingRow &row : folder.waiting)
        source_row_of_node.insert(row.node, &row.source_row);
    qsizetype found_count = 0;
    for (int source_row = 0; source_row < count; ++source_row) {
        const QModelIndex item = model->index(source_row, 0, parent);
        const auto found = source_row_of_node.constFind(item.internalPointer());
        if (found == source_row_of_node.constEnd()) {
            if (!folders_only || model->isDir(item))
                return false; // a row this order does not know
            continue;
        }
        **found = source_row;
        ++found_count;
    }
    // Every source row was known, but some known row was not met: it has left the source. A false
    // return may leave source rows half updated, so the caller has to rebuild.
    if (found_count != source_row_of_node.size())
        return false;
    renumber(folder);
    return true;
}

void FolderOrder::renumber(FolderRows &folder)
{
    // Rows left out (files in a tree's order) have source rows too.
    qsizetype size = folder.rows.size() + folder.waiting.size() + folder.ready_count();
    for (const FolderRow &row : std::as_const(folder.rows))
        size = std::max<qsizetype>(size, row.source_row + 1);
    // Rows still waiting or ready keep -1. Two shown rows with source rows 2 and 0 give the table
    // 1, -1, 0.
    folder.row_of_source.fill(-1, size);
    for (int i = 0; i < folder.rows.size(); ++i)
        folder.row_of_source[folder.rows.at(i).source_row] = i;
}

// Three rows inserted at 5 turn source row 5 into 8; removing rows 2 to 4 is first = 5, count =
// -3, and turns 5 into 2. The table is left alone, so renumber() must follow.
void FolderOrder::shift_source_rows(FolderRows &folder, int first, int count)
{
    for (FolderRow &row : folder.rows) {
        if (row.source_row >= first)
            row.source_row += count;
    }
    for (QList<FolderRow> &run : folder.ready) {
        for (FolderRow &row : run) {
            if (row.source_row >= first)
                row.source_row += count;
        }
    }
    for (WaitingRow &row : folder.waiting) {
        if (row.source_row >= first)
            row.source_row += count;
    }
}
