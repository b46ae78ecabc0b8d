// How a FolderSortModel takes the source's new rows: a few at once; a large batch
// (a folder being listed) keyed and sorted in slices while the listing goes on,
// and shown whole when it has ended.
#include "views/foldersortmodel.h"

#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTimer>

#include <algorithm>

namespace {

// Up to this many new rows are shown at once: a file made, renamed or dropped is
// there as soon as the model has it. More (a folder being listed) wait.
constexpr int rows_shown_at_once = 256;

// What one slice of keying may take of the event loop. The slices run while the
// model lists the folder, and one may run just before the model's own handling
// of a batch, adding to that wait: so they stay short.
constexpr qint64 slice_budget_ns = 10'000'000;
constexpr int most_slice_rows = 16384;
// While the listing goes on, sorted runs merge up to this many rows at a time,
// each merge a turn of its own of some 15 ms; the rest merge once it has ended.
constexpr qsizetype most_rows_merged_while_listing = 32768;

// A large batch is shown once the model says the listing has ended; should that
// word never come, this long after the last batch.
constexpr int listing_end_wait_ms = 3000;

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
        m->listing = true;
        m->since_batch.start();
        FolderOrder::renumber(*m);
        feed_timer->start(0);
        return;
    }
    QList<FolderRow> added;
    added.reserve(count);
    for (int source_row = first; source_row <= last; ++source_row) {
        if (order.keeps(fs_model, m->source_parent, source_row))
            added.append(order.make_row(fs_model, m->source_parent, source_row));
    }
    if (added.isEmpty()) {
        FolderOrder::renumber(*m);
        return;
    }
    order.sort(added);
    show_rows(m, std::move(added));
}

void FolderSortModel::source_listed(const QString &path)
{
    const QModelIndex folder = fs_model->index(path);
    Mapping *m = folder.isValid() ? existing_mapping(folder) : nullptr;
    if (!m || !m->listing)
        return;
    m->listing = false;
    feed_timer->start(0);
}

void FolderSortModel::show_rows(Mapping *m, QList<FolderRow> &&added)
{
    const auto less = [this](const FolderRow &a, const FolderRow &b) { return order.less(a, b); };
    const int count = added.size();
    const int old_count = m->rows.size();
    // Room for every row the folder is known to have, taken at once.
    const qsizetype known_rows = qsizetype(old_count) + count + m->waiting.size() + m->ready_count();
    if (m->rows.capacity() < known_rows)
        m->rows.reserve(known_rows);
    const auto at_first = std::lower_bound(m->rows.begin(), m->rows.end(), added.constFirst(), less);
    const auto at_last = std::lower_bound(m->rows.begin(), m->rows.end(), added.constLast(), less);
    const QModelIndex proxy_parent = proxy_parent_of(m);
    if (at_first == at_last) {
        // They all fall between the same two rows: one plain insertion.
        const int position = int(at_first - m->rows.begin());
        beginInsertRows(proxy_parent, position, position + count - 1);
        m->rows.insert(position, count, FolderRow {});
        std::move(added.begin(), added.end(), m->rows.begin() + position);
        added = {};
        FolderOrder::renumber(*m);
        endInsertRows();
        return;
    }
    // Spread over the folder: add them at the end, then move them into place in
    // one reordering rather than one insertion each. The rows shown before keep
    // their order among themselves.
    beginInsertRows(proxy_parent, old_count, old_count + count - 1);
    m->rows.append(std::move(added));
    added = {};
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
    return m && (!m->waiting.isEmpty() || !m->ready.isEmpty());
}

void FolderSortModel::feed_waiting()
{
    QElapsedTimer clock;
    clock.start();
    // Keying first: it is what the listing's pace allows to do meanwhile.
    for (Mapping *m : std::as_const(mappings)) {
        if (m->waiting.isEmpty())
            continue;
        if (!reachable(m)) {
            order.rebuild(fs_model, *m);
            feed_timer->start(0);
            return;
        }
        const int count = std::min<int>(slice_rows, m->waiting.size());
        QList<FolderRow> run;
        run.reserve(count);
        for (int i = 0; i < count; ++i) {
            const WaitingRow &waiting = m->waiting.at(i);
            if (!order.keeps(fs_model, m->source_parent, waiting.source_row))
                continue;
            FolderRow row;
            row.source_row = waiting.source_row;
            order.make_key(fs_model, m->source_parent, row);
            run.append(std::move(row));
        }
        m->waiting.remove(0, count);
        if (m->waiting.isEmpty())
            m->waiting.squeeze();
        order.sort(run);
        // The next slice as large as the budget allows at this slice's pace, at
        // most twice this one: a sort costs more than its rows' share.
        const qint64 spent = std::max<qint64>(clock.nsecsElapsed(), 1);
        slice_rows = int(std::clamp<qint64>(std::min<qint64>(qint64(count) * slice_budget_ns / spent, 2 * qint64(count)),
                                            least_slice_rows, most_slice_rows));
        if (!run.isEmpty())
            m->ready.append(std::move(run));
        feed_timer->start(0);
        return;
    }
    // Then, while listings go on, a merge of runs in a turn of its own.
    for (Mapping *m : std::as_const(mappings)) {
        if (m->listing && order.merge_last_ready(*m, most_rows_merged_while_listing)) {
            feed_timer->start(0);
            return;
        }
    }
    // Last, a folder keyed whole whose listing has ended is shown, in one step:
    // shown in parts, each part would cost the views and the filters above in
    // proportion to all the rows shown before it.
    int next_check_ms = -1;
    for (Mapping *m : std::as_const(mappings)) {
        if (m->ready.isEmpty())
            continue;
        if (m->listing && !m->since_batch.hasExpired(listing_end_wait_ms)) {
            const int left = int(listing_end_wait_ms - m->since_batch.elapsed());
            next_check_ms = next_check_ms < 0 ? left : std::min(next_check_ms, left);
            continue;
        }
        if (!reachable(m)) {
            order.rebuild(fs_model, *m);
            feed_timer->start(0);
            return;
        }
        if (m->ready.size() > 1) {
            // The runs merge a pair per turn of the event loop.
            order.merge_smallest_ready(*m);
            feed_timer->start(0);
            return;
        }
        m->listing = false;
        show_rows(m, m->ready.takeFirst());
        feed_timer->start(0);
        return;
    }
    if (next_check_ms >= 0)
        feed_timer->start(std::max(next_check_ms, 1));
}
