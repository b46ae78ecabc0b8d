/*
 * Shows a QFileSystemModel in an order of its own, one Mapping per source folder, made when the
 * folder is first asked for. Mappings are found by the folder item's internal pointer (null for
 * the top), and an index of this model carries the Mapping of the folder that holds its row.
 * Structure queries read the mappings; source signals adjust them and are passed on as insertions,
 * removals or layout changes in this model's own row numbers. Rows that arrive in large batches
 * stay out of all row counts until feed_waiting() shows them. Deleting a Mapping leaves its
 * indexes dangling, so mappings in use are cleared only inside a model reset.
 */
#include "views/foldersortmodel.h"

#include <QFileSystemModel>
#include <QTimer>

#include <algorithm>

namespace {

// Beyond this many separate runs, one reordering and one contiguous change cost
// the views less than a signal per run.
constexpr int max_runs = 32;

// Consecutive numbers gathered into [first, last] runs; `rows` is sorted ascending.
QList<QPair<int, int>> runs_of(const QList<int> &rows)
{
    QList<QPair<int, int>> runs;
    // Rows 3, 4, 5, 9 give the runs [3, 5] and [9, 9].
    for (int row : rows) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    return runs;
}

} // namespace

FolderSortModel::FolderSortModel(QObject *parent)
    : QAbstractProxyModel(parent)
    , feed_timer(new QTimer(this))
{
    // Each timeout does one piece of work, and feed_waiting() starts the timer again while more is
    // left, so the event loop gets its turn in between.
    feed_timer->setSingleShot(true);
    feed_timer->setInterval(0);
    connect(feed_timer, &QTimer::timeout, this, &FolderSortModel::feed_waiting);
}

// The hash holds plain pointers and this model owns them.
FolderSortModel::~FolderSortModel()
{
    qDeleteAll(mappings);
}

void FolderSortModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // These connections were made here, so the base class does not undo them when the source is
    // replaced.
    for (const QMetaObject::Connection &connection : std::as_const(source_connections))
        disconnect(connection);
    source_connections.clear();
    clear_mappings();
    // A source of another type gives null here, and the model then has no rows and no columns.
    fs_model = qobject_cast<QFileSystemModel *>(source);
    Q_ASSERT(fs_model || !source);
    QAbstractProxyModel::setSourceModel(source);
    if (fs_model) {
        // A move within the source is handled like a reordering: this order does not follow source
        // positions, so only the source row numbers need refreshing.
        source_connections = {
            connect(fs_model, &QAbstractItemModel::rowsInserted, this, &FolderSortModel::source_rows_inserted),
            connect(fs_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    &FolderSortModel::source_rows_about_to_be_removed),
            connect(fs_model, &QAbstractItemModel::rowsRemoved, this, &FolderSortModel::source_rows_removed),
            connect(fs_model, &QAbstractItemModel::dataChanged, this, &FolderSortModel::source_data_changed),
            connect(fs_model, &QAbstractItemModel::layoutAboutToBeChanged, this,
                    &FolderSortModel::source_layout_about_to_change),
            connect(fs_model, &QAbstractItemModel::rowsAboutToBeMoved, this,
                    &FolderSortModel::source_layout_about_to_change),
            connect(fs_model, &QAbstractItemModel::layoutChanged, this, &FolderSortModel::source_layout_changed),
            connect(fs_model, &QAbstractItemModel::rowsMoved, this, &FolderSortModel::source_layout_changed),
            connect(fs_model, &QAbstractItemModel::modelAboutToBeReset, this,
                    &FolderSortModel::source_reset_begins),
            connect(fs_model, &QAbstractItemModel::modelReset, this, &FolderSortModel::source_reset_ends),
            connect(fs_model, &QFileSystemModel::directoryLoaded, this, &FolderSortModel::source_listed),
            connect(fs_model, &QAbstractItemModel::headerDataChanged, this,
                    &QAbstractItemModel::headerDataChanged),
            // Nothing of the source may be touched once it is gone.
            connect(fs_model, &QObject::destroyed, this,
                    [this] {
                        source_reset_begins();
                        source_reset_ends();
                    }),
            // A renamed item keeps its place in the source; its new name may move it here.
            connect(fs_model, &QFileSystemModel::fileRenamed, this,
                    [this](const QString &folder, const QString &, const QString &new_name) {
                        const QModelIndex renamed = fs_model->index(folder + QLatin1Char('/') + new_name);
                        // The empty role list tells the views that any role may have changed.
                        if (renamed.isValid())
                            source_data_changed(renamed, renamed, {});
                    }),
        };
    }
    endResetModel();
}

QFileSystemModel *FolderSortModel::fileSystemModel() const
{
    return fs_model;
}

int FolderSortModel::sortColumn() const
{
    return order.column;
}

Qt::SortOrder FolderSortModel::sortOrder() const
{
    return order.order;
}

void FolderSortModel::sort(int column, Qt::SortOrder order)
{
    // Keeps the column in 0 to 3, so the -1 that Qt uses for no sorting becomes the name column.
    column = std::clamp(column, 0, 3);
    if (column == this->order.column && order == this->order.order)
        return;
    // A key holds the column's value but not the direction, so reversing the order only sorts
    // again.
    const bool keys_change = column != this->order.column;
    this->order.column = column;
    this->order.order = order;
    if (keys_change)
        this->order.forget_kinds(); // every row's key is made anew below
    relayout(mappings.values(), [this, keys_change](Mapping *m) {
        if (keys_change) {
            for (FolderRow &row : m->rows)
                this->order.make_key(fs_model, m->source_parent, row);
        }
        // Comes after every key of the folder is remade: less() would otherwise look up old kind
        // numbers in the emptied list. The ready runs are sent back even when just the direction
        // changed, because they are sorted the old way.
        this->order.sort(m->rows);
        m->unready(); // keyed and sorted anew with the next slices
        FolderOrder::renumber(*m);
    });
    feed_timer->start(0);
}

// The set of rows changes, not just their order, which a layout change cannot express; the
// mappings are therefore dropped in a reset and made again on demand.
void FolderSortModel::setFoldersOnly(bool only)
{
    if (only == order.folders_only)
        return;
    beginResetModel();
    order.folders_only = only;
    clear_mappings();
    endResetModel();
}

void FolderSortModel::setFoldersFirst(bool first)
{
    if (first == order.folders_first)
        return;
    order.folders_first = first;
    relayout(mappings.values(), [this](Mapping *m) {
        // Keys made while folders did not go first have no folder flag, so they are read anew
        // before the sort.
        for (FolderRow &row : m->rows)
            this->order.make_key(fs_model, m->source_parent, row);
        this->order.sort(m->rows);
        m->unready();
        FolderOrder::renumber(*m);
    });
    feed_timer->start(0);
}

// ---- Structure -------------------------------------------------------------

QModelIndex FolderSortModel::index(int row, int column, const QModelIndex &parent) const
{
    // columnCount() is 0 without a source, so the code below never runs with a null fs_model.
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return {};
    Mapping *m = nullptr;
    if (parent.isValid()) {
        // The parent's row knows its source item: look its folder up without the source.
        const auto *parent_mapping = static_cast<const Mapping *>(parent.internalPointer());
        if (parent.row() >= parent_mapping->rows.size())
            return {};
        // The folder's mapping is stored under the same node that its row carries in the parent's
        // mapping.
        m = mappings.value(parent_mapping->rows.at(parent.row()).node);
        if (!m) {
            const QModelIndex source_parent = mapToSource(parent);
            if (!source_parent.isValid())
                return {};
            // The first question about a folder builds its mapping, which reads and sorts all the
            // rows the source has for it.
            m = mapping_for(source_parent);
        }
    } else {
        m = mapping_for(QModelIndex());
    }
    if (row >= m->rows.size())
        return {};
    // The pointer names the folder that holds the row, not the item itself: all rows of one folder
    // share it, and the row number tells them apart.
    return createIndex(row, column, m);
}

QModelIndex FolderSortModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return proxy_parent_of(static_cast<const Mapping *>(child.internalPointer()));
}

// Siblings share a mapping, so neither parent() nor a folder look-up is needed.
QModelIndex FolderSortModel::sibling(int row, int column, const QModelIndex &index) const
{
    if (!index.isValid() || row < 0 || column < 0 || column >= columnCount())
        return {};
    const auto *m = static_cast<const Mapping *>(index.internalPointer());
    if (row >= m->rows.size())
        return {};
    return createIndex(row, column, index.internalPointer());
}

// Counts shown rows only; waiting and ready ones appear later through an insertion. Just column 0
// has children.
int FolderSortModel::rowCount(const QModelIndex &parent) const
{
    if (!fs_model || parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return mapping_for(QModelIndex())->rows.size();
    const auto *parent_mapping = static_cast<const Mapping *>(parent.internalPointer());
    if (parent.row() >= parent_mapping->rows.size())
        return 0;
    if (const Mapping *m = mappings.value(parent_mapping->rows.at(parent.row()).node))
        return m->rows.size();
    const QModelIndex source_parent = mapToSource(parent);
    return source_parent.isValid() ? mapping_for(source_parent)->rows.size() : 0;
}

int FolderSortModel::columnCount(const QModelIndex &parent) const
{
    if (!fs_model || parent.column() > 0)
        return 0;
    return fs_model->columnCount();
}

bool FolderSortModel::hasChildren(const QModelIndex &parent) const
{
    if (!fs_model)
        return false;
    // Asks the source, so that no mapping is built merely to draw an expander. The answer can be
    // true where rowCount() is 0, as for a folder of files alone under folders_only.
    return fs_model->hasChildren(mapToSource(parent));
}

QVariant FolderSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (fs_model && orientation == Qt::Horizontal)
        return fs_model->headerData(section, orientation, role);
    // The proxy base class would map the section to a source row and show that row's number; going
    // past it numbers the rows as they are shown.
    return QAbstractItemModel::headerData(section, orientation, role);
}

QModelIndex FolderSortModel::mapToSource(const QModelIndex &proxy_index) const
{
    if (!fs_model || !proxy_index.isValid())
        return {};
    const auto *m = static_cast<const Mapping *>(proxy_index.internalPointer());
    if (proxy_index.row() >= m->rows.size())
        return {};
    // Columns are the same on both sides, so only the row is translated.
    return fs_model->index(m->rows.at(proxy_index.row()).source_row, proxy_index.column(), m->source_parent);
}

// Gives an invalid index for a source row that is still waiting or left out by folders_only, and
// for anything below a folder whose own row is not shown. May build the mapping of the item's
// folder on the way.
QModelIndex FolderSortModel::mapFromSource(const QModelIndex &source_index) const
{
    if (!fs_model || !source_index.isValid())
        return {};
    Mapping *m = mapping_for(source_index.parent());
    if (source_index.row() >= m->row_of_source.size() || !reachable(m))
        return {};
    const int row = m->row_of_source.at(source_index.row());
    return row < 0 ? QModelIndex() : createIndex(row, source_index.column(), m);
}

// Never builds a mapping: a folder not yet asked for gives null. The pointer leads into the row
// itself, so it holds only until the folder's rows change.
const QString *FolderSortModel::name_at(int row, const QModelIndex &parent) const
{
    if (!fs_model || row < 0 || parent.column() > 0)
        return nullptr;
    const Mapping *m = nullptr;
    if (parent.isValid()) {
        const auto *parent_mapping = static_cast<const Mapping *>(parent.internalPointer());
        if (parent.row() >= parent_mapping->rows.size())
            return nullptr;
        m = mappings.value(parent_mapping->rows.at(parent.row()).node);
    } else {
        m = mappings.value(nullptr);
    }
    if (!m || row >= m->rows.size())
        return nullptr;
    return &m->rows.at(row).name;
}

// ---- Mappings ---------------------------------------------------------------

FolderSortModel::Mapping *FolderSortModel::existing_mapping(const QModelIndex &source_parent) const
{
    // The top level has no item, so null is its key.
    return mappings.value(source_parent.isValid() ? source_parent.internalPointer() : nullptr);
}

FolderSortModel::Mapping *FolderSortModel::mapping_for(const QModelIndex &source_parent) const
{
    const void *key = source_parent.isValid() ? source_parent.internalPointer() : nullptr;
    if (Mapping *m = mappings.value(key))
        return m;
    auto *m = new Mapping;
    if (source_parent.isValid()) {
        // Column 0 is the column that has children, whichever cell of the row was passed in. Being
        // persistent, the index follows the folder when the source reorders and turns invalid when
        // the folder goes.
        m->source_parent = source_parent.sibling(source_parent.row(), 0);
        const QModelIndex grandparent = source_parent.parent();
        m->grandparent = grandparent.isValid() ? grandparent.internalPointer() : nullptr;
    }
    // Reads everything the source has at once, so rows present before the mapping was made need no
    // insertion signal.
    order.rebuild(fs_model, *m);
    mappings.insert(key, m);
    return m;
}

QModelIndex FolderSortModel::proxy_parent_of(const Mapping *mapping) const
{
    if (!mapping->source_parent.isValid())
        return {};
    // The source's parent() searches the siblings: the holder's mapping does not.
    const int source_row = mapping->source_parent.row();
    // The holder is the mapping in which this folder is itself a row; its table turns the source
    // row into the shown one.
    if (Mapping *holder = mappings.value(mapping->grandparent)) {
        if (source_row < holder->row_of_source.size() && holder->row_of_source.at(source_row) >= 0)
            return createIndex(holder->row_of_source.at(source_row), 0, holder);
    }
    // Reached when the holder is not made yet, which mapFromSource() does, or when the folder's
    // row is not shown, which gives an invalid index.
    return mapFromSource(mapping->source_parent);
}

// Walks up from the folder to the top and fails at the first ancestor row whose table entry is -1.
// No index can be made for the rows of an unreachable folder, so callers change them without
// signals.
bool FolderSortModel::reachable(const Mapping *mapping) const
{
    while (mapping->source_parent.isValid()) {
        const Mapping *holder = mappings.value(mapping->grandparent);
        if (!holder)
            return true; // made, all shown, when the parent is first asked for
        const int source_row = mapping->source_parent.row();
        if (source_row < holder->row_of_source.size() && holder->row_of_source.at(source_row) < 0)
            return false;
        mapping = holder;
    }
    return true;
}

// Runs `reorder` on each mapping between the two layout signals and moves the persistent indexes
// along. `reorder` has to leave row_of_source up to date, since listeners may map indexes as soon
// as layoutChanged arrives.
void FolderSortModel::relayout(const QList<Mapping *> &changed, const std::function<void(Mapping *)> &reorder)
{
    if (changed.isEmpty())
        return;
    // Persistent, because a parent's own row may move when its holder is among the changed
    // mappings. An empty list stands for the whole model.
    QList<QPersistentModelIndex> parents;
    for (const Mapping *m : changed) {
        if (!m->source_parent.isValid()) {
            parents.clear(); // the top changes: the whole model
            break;
        }
        parents.append(proxy_parent_of(m));
    }
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);

    // Persistent indexes follow their items, known by identity.
    struct Saved
    {
        QModelIndex from;
        Mapping *mapping;
        const void *node;
    };
    // Gathered after the first signal, since listeners may create persistent indexes in answer to
    // it, and before `reorder`, while row numbers still lead to the right nodes.
    QList<Saved> saved;
    const QModelIndexList persistent = persistentIndexList();
    for (const QModelIndex &index : persistent) {
        auto *m = static_cast<Mapping *>(index.internalPointer());
        if (changed.contains(m) && index.row() < m->rows.size())
            saved.append({index, m, m->rows.at(index.row()).node});
    }

    for (Mapping *m : changed)
        reorder(m);

    // One node-to-row table per mapping, built only where a persistent index needs it, so the rows
    // are not searched once per index.
    QHash<const Mapping *, QHash<const void *, int>> rows_of_nodes;
    QModelIndexList from;
    QModelIndexList to;
    for (const Saved &s : std::as_const(saved)) {
        auto rows = rows_of_nodes.find(s.mapping);
        if (rows == rows_of_nodes.end()) {
            QHash<const void *, int> of_node;
            for (int i = 0; i < s.mapping->rows.size(); ++i)
                of_node.insert(s.mapping->rows.at(i).node, i);
            rows = rows_of_nodes.insert(s.mapping, of_node);
        }
        const auto row = rows->constFind(s.node);
        from.append(s.from);
        // An item at row 4 that now stands at row 1 keeps its column and mapping; one that is no
        // longer among the rows gets an invalid index.
        to.append(row == rows->constEnd() ? QModelIndex() : createIndex(*row, s.from.column(), s.mapping));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

// Every index handed out so far points into the deleted mappings, so the callers that keep the
// model alive do this between beginResetModel() and endResetModel().
void FolderSortModel::clear_mappings()
{
    qDeleteAll(mappings);
    mappings.clear();
}

void FolderSortModel::drop_orphaned_mappings()
{
    for (auto it = mappings.begin(); it != mappings.end();) {
        // The top mapping's source_parent is invalid by nature, hence the test of the key; for
        // others it means that the folder has left the source.
        if (it.key() && !it.value()->source_parent.isValid()) {
            delete it.value();
            it = mappings.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Source changes ---------------------------------------------------------

void FolderSortModel::source_rows_about_to_be_removed(const QModelIndex &source_parent, int first, int last)
{
    Mapping *m = existing_mapping(source_parent);
    if (!m)
        return;
    // Keyed rows in the range first join the waiting ones, so that the next step removes both
    // kinds together.
    m->unready(first, last);
    m->waiting.removeIf([first, last](const WaitingRow &row) {
        return row.source_row >= first && row.source_row <= last;
    });
    if (!reachable(m))
        return; // rebuilt once the source has removed them
    QList<int> gone;
    // The source still has its rows at this point, so the table is valid and gives the shown row
    // of each; entries of -1 have nothing to take off the screen.
    for (int source_row = first; source_row <= last && source_row < m->row_of_source.size(); ++source_row) {
        if (m->row_of_source.at(source_row) >= 0)
            gone.append(m->row_of_source.at(source_row));
    }
    if (gone.isEmpty())
        return;
    std::sort(gone.begin(), gone.end());
    QList<QPair<int, int>> runs = runs_of(gone);
    if (runs.size() > max_runs) {
        // Gather them at the end first, so that one removal takes them all.
        relayout({m}, [first, last](Mapping *mapping) {
            // Stable, so the rows that stay keep their sorted order.
            std::stable_partition(mapping->rows.begin(), mapping->rows.end(), [first, last](const FolderRow &row) {
                return row.source_row < first || row.source_row > last;
            });
            FolderOrder::renumber(*mapping);
        });
        // With 1000 rows of which 40 go, the single run is [960, 999].
        const int kept = m->rows.size() - int(gone.size());
        runs = {{kept, int(m->rows.size()) - 1}};
    }
    const QModelIndex proxy_parent = proxy_parent_of(m);
    // From the last run to the first, so that a removal does not shift the runs still to come:
    // with [3, 5] and [9, 9], row 9 goes first.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows(proxy_parent, run->first, run->second);
        m->rows.remove(run->first, run->second - run->first + 1);
        endRemoveRows();
    }
}

void FolderSortModel::source_rows_removed(const QModelIndex &source_parent, int first, int last)
{
    if (Mapping *m = existing_mapping(source_parent)) {
        if (reachable(m)) {
            // Closes the gap in the source numbers: after rows 2 to 4 are removed, source row 5
            // becomes 2.
            FolderOrder::shift_source_rows(*m, last + 1, -(last - first + 1));
            FolderOrder::renumber(*m);
        } else {
            // Nothing was taken out of an unreachable folder beforehand, so its rows are read
            // again from what the source now holds.
            order.rebuild(fs_model, *m);
        }
    }
    // Persistent indexes of removed folders are invalid only after the removal, so this cannot be
    // done in the earlier handler.
    drop_orphaned_mappings();
}

void FolderSortModel::source_data_changed(const QModelIndex &top_left, const QModelIndex &bottom_right,
                                          const QList<int> &roles)
{
    if (!top_left.isValid())
        return;
    Mapping *m = existing_mapping(top_left.parent());
    if (!m)
        return;
    QList<int> changed;
    bool out_of_order = false;
    bool changes_unshown = false;
    for (int source_row = top_left.row(); source_row <= bottom_right.row(); ++source_row) {
        if (source_row >= m->row_of_source.size())
            break;
        const int row = m->row_of_source.at(source_row);
        if (row < 0) {
            changes_unshown = true;
            continue;
        }
        // The new key is written in place, so the list may be out of order until the checks below
        // have run.
        order.make_key(fs_model, m->source_parent, m->rows[row]);
        changed.append(row);
    }
    // A row keyed but not shown yet is keyed anew with the next slices.
    if (changes_unshown && m->unready(top_left.row(), bottom_right.row()))
        feed_timer->start(0);
    if (changed.isEmpty())
        return;
    if (!reachable(m)) {
        // No view can hold an index here, so the rows are put in order without signals.
        order.sort(m->rows);
        FolderOrder::renumber(*m);
        return;
    }
    // Comparing each changed row with its two neighbours is enough, because the unchanged rows are
    // still in order among themselves.
    for (int row : std::as_const(changed)) {
        if ((row > 0 && order.less(m->rows.at(row), m->rows.at(row - 1)))
            || (row + 1 < m->rows.size() && order.less(m->rows.at(row + 1), m->rows.at(row)))) {
            out_of_order = true;
            break;
        }
    }
    // The rows were gathered in source order, while runs_of() needs them ascending as shown.
    std::sort(changed.begin(), changed.end());
    QList<QPair<int, int>> runs = runs_of(changed);
    if (runs.size() > max_runs)
        runs = {{changed.first(), changed.last()}};
    const QModelIndex proxy_parent = proxy_parent_of(m);
    // Sent before the reordering, while the run numbers still name the rows that changed.
    for (const auto &run : std::as_const(runs)) {
        emit dataChanged(index(run.first, top_left.column(), proxy_parent),
                         index(run.second, bottom_right.column(), proxy_parent), roles);
    }
    if (out_of_order) {
        relayout({m}, [this](Mapping *mapping) {
            order.sort(mapping->rows);
            FolderOrder::renumber(*mapping);
        });
    }
}

void FolderSortModel::source_layout_about_to_change()
{
    for (auto it = mappings.cbegin(); it != mappings.cend(); ++it) {
        // An orphaned mapping is skipped: its invalid source_parent would make the look-up read
        // items of the top level instead.
        if (!it.key() || it.value()->source_parent.isValid())
            FolderOrder::identify_waiting(fs_model, *it.value());
    }
}

void FolderSortModel::source_layout_changed()
{
    // This model's order does not depend on the source's: only the source rows
    // need renumbering.
    drop_orphaned_mappings();
    QList<Mapping *> changed;
    for (Mapping *m : std::as_const(mappings)) {
        // When the source holds the same items as before, remap() corrects the source rows quietly
        // and the views hear nothing. Only a mapping whose set of items differs is rebuilt, as its
        // source rows may be half updated.
        if (!order.remap(fs_model, *m))
            changed.append(m);
    }
    relayout(changed, [this](Mapping *mapping) { order.rebuild(fs_model, *mapping); });
}

void FolderSortModel::source_reset_begins()
{
    beginResetModel();
    // The source's items are about to go, and the mappings are keyed by pointers to them.
    clear_mappings();
}

void FolderSortModel::source_reset_ends()
{
    // Nothing is read here; the views' first questions after the reset build the mappings again.
    endResetModel();
}
