// How a FolderSortModel takes the source's new rows: a few at once, a loading
// folder's batch in slices.
#include "views/foldersortmodel.h"

#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTimer>

#include <algorithm>

namespace {

// Up to this many new rows are shown at once: a file made, renamed or dropped is
// there as soon as the model has it. More (a loading folder's batch) wait to be
// shown in slices.
constexpr int rows_shown_at_once = 256;

// What one slice may take of the event loop, so that the window, which also
// lays out and paints what changed, stays well within a tenth of a second.
constexpr qint64 slice_budget_ns = 25'000'000;
constexpr int most_slice_rows = 16384;

} // namespace

void FolderSortModel::source_rows_inserted(const QModelIndex &source_parent, int first, int last)
{
    Mapping *m = existing_mapping(source_parent);
    if (!m)
        return;
    const int count = last - first + 1;
    FolderOrder::shift_source_rows(*m, first, count);
    if (!reachable(m)) {
        order.rebuild(fs_model, *m);
        return;
    }
    if (count > rows_shown_at_once) {
        m->waiting.reserve(m->waiting.size() + count);
        for (int source_row = first; source_row <= last; ++source_row)
            m->waiting.append({nullptr, source_row});
        FolderOrder::renumber(*m);
        feed_timer->start();
        return;
    }
    QList<FolderRow> added;
    added.reserve(count);
    for (int source_row = first; source_row <= last; ++source_row)
        added.append(order.make_row(fs_model, m->source_parent, source_row));
    order.sort(added);
    show_rows(m, added);
}

void FolderSortModel::show_rows(Mapping *m, const QList<FolderRow> &added)
{
    const auto less = [this](const FolderRow &a, const FolderRow &b) { return order.less(a, b); };
    const int count = added.size();
    const int old_count = m->rows.size();
    // Room for every row the folder is known to have, taken at once: grown a
    // slice at a time, the list would hold up to twice what it needs, in each pane.
    const qsizetype known_rows = qsizetype(old_count) + count + m->waiting.size();
    if (m->rows.capacity() < known_rows)
        m->rows.reserve(known_rows);
    const auto at_first = std::lower_bound(m->rows.begin(), m->rows.end(), added.first(), less);
    const auto at_last = std::lower_bound(m->rows.begin(), m->rows.end(), added.last(), less);
    const QModelIndex proxy_parent = proxy_parent_of(m);
    if (at_first == at_last) {
        // They all fall between the same two rows: one plain insertion.
        const int position = int(at_first - m->rows.begin());
        beginInsertRows(proxy_parent, position, position + count - 1);
        m->rows.insert(position, count, FolderRow {});
        std::copy(added.cbegin(), added.cend(), m->rows.begin() + position);
        FolderOrder::renumber(*m);
        endInsertRows();
        return;
    }
    // Spread over the folder: add them at the end, then move them into place in
    // one reordering rather than one insertion each. The rows shown before keep
    // their order among themselves.
    beginInsertRows(proxy_parent, old_count, old_count + count - 1);
    m->rows.append(added);
    FolderOrder::renumber(*m);
    endInsertRows();
    relayout({m}, [&](Mapping *mapping) {
        std::inplace_merge(mapping->rows.begin(), mapping->rows.begin() + old_count, mapping->rows.end(), less);
        FolderOrder::renumber(*mapping);
    });
}

bool FolderSortModel::has_waiting_rows(const QModelIndex &source_parent) const
{
    const Mapping *m = existing_mapping(source_parent);
    return m && !m->waiting.isEmpty();
}

void FolderSortModel::feed_waiting()
{
    QElapsedTimer clock;
    clock.start();
    Mapping *m = nullptr;
    for (Mapping *candidate : std::as_const(mappings)) {
        if (!candidate->waiting.isEmpty()) {
            m = candidate;
            break;
        }
    }
    if (!m)
        return;
    if (!reachable(m)) {
        order.rebuild(fs_model, *m);
        feed_timer->start();
        return;
    }
    const int count = std::min<int>(slice_rows, m->waiting.size());
    QList<FolderRow> added;
    added.reserve(count);
    for (int i = 0; i < count; ++i) {
        const WaitingRow &waiting = m->waiting.at(i);
        FolderRow row;
        row.source_row = waiting.source_row;
        order.make_key(fs_model, m->source_parent, row);
        added.append(std::move(row));
    }
    m->waiting.remove(0, count);
    if (m->waiting.isEmpty())
        m->waiting.squeeze();
    order.sort(added);
    show_rows(m, added);
    // The next slice as large as the budget allows at this slice's pace. Every
    // slice also costs the views in proportion to the rows already shown, so it
    // grows with them: a quarter of them at least, within bounds.
    const qint64 spent = std::max<qint64>(clock.nsecsElapsed(), 1);
    const qint64 by_pace = qint64(count) * slice_budget_ns / spent;
    slice_rows = int(std::clamp<qint64>(std::max<qint64>(by_pace, m->rows.size() / 4), least_slice_rows,
                                        most_slice_rows));
    feed_timer->start();
}
