/*
 * Carries out file operations one at a time, each on a worker thread, while the GUI thread shows
 * failure boxes and a progress dialog. start() queues a runner and start_next() begins the first
 * in line; work() then handles the items in order, records an Outcome for each it reaches and
 * posts worker_done(), which emits finished(), schedules the runner's deletion and starts the
 * next. m_lock guards the outcomes, the abort flag and the wait for a box, while progress figures
 * cross threads as atomics. cancel() lets work() wind down by itself; stop_worker() blocks until
 * both threads have ended.
 */
#include "views/fileoperationrunner.h"

#include "fs/fileops.h"
#include "fs/freename.h"
#include "fs/movebatch.h"
#include "fs/trash.h"
#include "fs/undostep.h"
#include "views/fileoperationprogressdialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

// How long an operation runs before its progress dialog shows.
constexpr int dialog_delay_ms = 1000;
constexpr int refresh_interval_ms = 100;

// Whether the item's content is whole at its target. Metadata that could not
// be kept leaves it whole; the item's box still says so.
bool content_arrived(const FsResult &result)
{
    return !result.cancelled() && result.move_state() == FsResult::MoveState::None && result.content_whole();
}

// Empty for the root and for a path that ends in a slash; handle_item() relies on that to refuse
// the root.
QString last_component(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

FileOperationRunner::FileOperationRunner(FileOperation operation, QWidget *parent)
    : QObject(parent)
    , m_operation(std::move(operation))
    , m_parent(parent)
    , m_hook(step_hook())
    , m_progress([this] {
        if (m_hook)
            m_hook(m_progress);
    })
{
}

// Both threads use this object's members, so they must end before it goes. Only a runner destroyed
// in mid-run passes the turn on here, since worker_done() and end_quietly() clear m_running first.
// The next start is posted, so that no operation begins in the middle of a destruction.
FileOperationRunner::~FileOperationRunner()
{
    const bool was_running = m_running;
    stop_worker();
    queue().removeAll(this);
    if (was_running)
        QTimer::singleShot(0, QCoreApplication::instance(), &FileOperationRunner::start_next);
}

FileOperationRunner::StepHook &FileOperationRunner::step_hook()
{
    static StepHook hook;
    return hook;
}

// The waiting runners and the running one, in the order they were started. No lock guards the
// list, so it must be touched from the GUI thread only. Entries turn null when a runner is
// destroyed elsewhere.
QList<QPointer<FileOperationRunner>> &FileOperationRunner::queue()
{
    static QList<QPointer<FileOperationRunner>> runners;
    return runners;
}

FileOperationRunner *FileOperationRunner::start(FileOperation operation, QWidget *parent)
{
    auto *runner = new FileOperationRunner(std::move(operation), parent);
    queue().append(runner);
    start_next();
    return runner;
}

void FileOperationRunner::start_next()
{
    QList<QPointer<FileOperationRunner>> &runners = queue();
    runners.removeAll(nullptr);
    for (const QPointer<FileOperationRunner> &runner : runners) {
        if (runner->m_running)
            return;
    }
    if (!runners.isEmpty())
        runners.constFirst()->begin();
}

void FileOperationRunner::cancel_all_and_wait()
{
    // A copy, because end_quietly() takes each runner out of the queue while the loop goes over
    // it. No runner started later in the queue gets its turn in between: end_quietly() does not
    // call start_next().
    const QList<QPointer<FileOperationRunner>> runners = queue();
    for (const QPointer<FileOperationRunner> &runner : runners) {
        if (runner)
            runner->end_quietly();
    }
}

bool FileOperationRunner::any_active()
{
    queue().removeAll(nullptr);
    return !queue().isEmpty();
}

bool FileOperationRunner::is_running() const
{
    return m_running;
}

QList<FileOperationRunner::Outcome> FileOperationRunner::outcomes() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_outcomes;
}

void FileOperationRunner::cancel()
{
    m_progress.cancel();
}

void FileOperationRunner::begin()
{
    m_running = true;

    m_dialog_delay = new QTimer(this);
    m_dialog_delay->setSingleShot(true);
    m_dialog_delay->setInterval(dialog_delay_ms);
    connect(m_dialog_delay, &QTimer::timeout, this, [this] {
        // Counted only for the dialog, which an operation done by now never
        // shows; a count beside a rename of many items in one folder slows
        // every rename down.
        m_counter->start();
        // A box being read comes first; the dialog follows once it is answered.
        if (m_box)
            m_dialog_due = true;
        else
            show_progress_dialog();
    });
    m_refresh = new QTimer(this);
    m_refresh->setInterval(refresh_interval_ms);
    connect(m_refresh, &QTimer::timeout, this, &FileOperationRunner::refresh_progress_dialog);

    m_clock.start();
    m_thread.reset(QThread::create([this] { work(); }));
    m_thread->start();
    // Only created here; the delay timer starts it. The code that stops the runner may still wait
    // for it, as QThread::wait() returns at once for a thread that was never started.
    m_counter.reset(QThread::create([this] { count(); }));
    m_dialog_delay->start();
}

// Sets every stop signal before it waits: a worker held up by an open failure box wakes only
// through m_aborted and the notification, and waiting first would block for good. m_aborted
// changes under the lock so that the worker cannot test it and then miss the wake-up. m_running is
// left to the caller.
void FileOperationRunner::stop_worker()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_aborted = true;
    }
    m_progress.cancel();
    m_stop_count.store(true);
    m_box_closed.notify_all();
    if (m_thread)
        m_thread->wait();
    if (m_counter)
        m_counter->wait();
}

void FileOperationRunner::end_quietly()
{
    stop_worker();
    m_running = false;
    if (m_dialog_delay)
        m_dialog_delay->stop();
    if (m_refresh)
        m_refresh->stop();
    if (m_box) {
        // Disconnected before closing, or the close would run box_answered() and could bring up
        // the progress dialog of a runner that has ended.
        m_box->disconnect(this);
        m_box->close();
    }
    if (m_dialog) {
        m_dialog->disconnect(this);
        m_dialog->end();
        m_dialog->deleteLater();
    }
    queue().removeAll(this);
    deleteLater();
}

void FileOperationRunner::show_failure(const QString &source, const FsResult &result)
{
    {
        // This call was queued by the worker and may arrive after the runner was stopped, when
        // nobody waits for an answer any more.
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_aborted)
            return;
    }
    const QString text = m_operation.error_text ? m_operation.error_text(source, result) : result.message();
    auto *box = new QMessageBox(QMessageBox::Critical, m_operation.error_title, text, QMessageBox::Ok, m_parent);
    // The text holds file names, shown as they are typed, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, this, &FileOperationRunner::box_answered);
    m_box = box;
    box->open();
}

void FileOperationRunner::box_answered()
{
    m_box = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_waiting_for_box = false;
    }
    m_box_closed.notify_all();
    if (m_dialog_due) {
        m_dialog_due = false;
        show_progress_dialog();
    }
}

void FileOperationRunner::show_progress_dialog()
{
    if (!m_running || m_dialog)
        return;
    m_dialog = new FileOperationProgressDialog(m_operation.progress_title, m_parent);
    connect(m_dialog, &FileOperationProgressDialog::cancel_requested, this, &FileOperationRunner::cancel);
    refresh_progress_dialog();
    m_dialog->show();
    m_refresh->start();
}

void FileOperationRunner::refresh_progress_dialog()
{
    if (!m_dialog)
        return;
    const int total = m_operation.sources.size();
    const int current = std::clamp(m_current.load(), 0, std::max(0, total - 1));
    FileOperationProgressDialog::Figures figures;
    figures.item_name = total > 0 ? last_component(m_operation.sources.at(current)) : QString();
    // Read before the bases, which only grow: the part of the current item
    // never comes out negative.
    const qint64 entries = m_progress.entries_done();
    const qint64 bytes = m_progress.bytes_done();
    figures.items_done = std::min(m_items_done.load(), total);
    figures.items_total = total;
    figures.bytes_done = bytes;

    // The acquire pairs with the release in count(), which makes m_item_counts readable here
    // without the lock. The sums have one entry more than there are items: file counts 2, 3, 1
    // give 0, 2, 5, 6. With one item done and one entry of the next finished, the dialog shows 2 +
    // 1 = 3 of 6 files.
    if (m_counts_before.empty() && m_counted.load(std::memory_order_acquire)) {
        WorkCount sum;
        for (const WorkCount &item : m_item_counts) {
            m_counts_before.push_back(sum);
            sum.files += item.files;
            sum.bytes += item.bytes;
        }
        m_counts_before.push_back(sum);
    }
    if (!m_counts_before.empty()) {
        // Finished items count whole, whatever they took (a rename takes no
        // bytes); the current one counts what it did, up to its size.
        const int done = figures.items_done;
        WorkCount shown = m_counts_before.at(done);
        if (done < total) {
            const WorkCount &item = m_item_counts.at(done);
            shown.files += std::clamp<qint64>(entries - m_item_entries_base.load(), 0, item.files);
            shown.bytes += std::clamp<qint64>(bytes - m_item_bytes_base.load(), 0, item.bytes);
        }
        figures.files_done = shown.files;
        figures.files_total = m_counts_before.back().files;
        figures.bytes_done = shown.bytes;
        figures.bytes_total = m_counts_before.back().bytes;
    }

    const double seconds = m_clock.elapsed() / 1000.0;
    // The speed is the average since begin(), held back for the first second. With 30,000,000 of
    // 75,000,000 bytes done after 3 seconds it is 10,000,000 a second, and the 4.5 seconds left
    // are rounded up to 5.
    if (seconds >= 1.0 && bytes > 0) {
        figures.bytes_per_second = bytes / seconds;
        if (figures.bytes_total >= 0)
            figures.seconds_left =
                qint64(std::ceil(std::max<qint64>(0, figures.bytes_total - figures.bytes_done) / figures.bytes_per_second));
    }
    m_dialog->show_progress(figures);
}

// Runs on its own thread and publishes the counts only when complete. For the Trash m_counted
// stays false, so the totals stay negative and the dialog keeps its busy bar.
void FileOperationRunner::count()
{
    // Items go to the Trash whole, by a rename: only their number counts.
    if (m_operation.kind == FileOperation::Kind::Trash)
        return;
    std::vector<WorkCount> counts;
    counts.reserve(size_t(m_operation.sources.size()));
    for (const QString &source : m_operation.sources) {
        if (m_stop_count.load())
            return;
        counts.push_back(count_work(source, m_stop_count));
    }
    if (m_stop_count.load())
        return;
    m_item_counts = std::move(counts);
    m_counted.store(true, std::memory_order_release);
}

void FileOperationRunner::worker_done()
{
    {
        // end_quietly() has already cleaned up after an abort, but this call may still have been
        // in the event queue.
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_aborted)
            return;
    }
    m_thread->wait();
    // A count not done by now has nothing left to show.
    m_stop_count.store(true);
    m_counter->wait();
    m_running = false;
    m_dialog_delay->stop();
    m_refresh->stop();
    if (m_dialog) {
        m_dialog->end();
        m_dialog->deleteLater();
    }
    // Left before finished() is emitted, so that a receiver asking any_active() does not count
    // this runner and one that starts another operation is not held up by it.
    queue().removeAll(this);

    QStringList arrived;
    for (const Outcome &outcome : outcomes()) {
        if (outcome.arrived)
            arrived.append(outcome.target);
    }
    emit finished(arrived);
    deleteLater();
    start_next();
}

void FileOperationRunner::work()
{
    std::unique_ptr<MoveBatch> batch;
    if (m_operation.kind == FileOperation::Kind::Move)
        batch = std::make_unique<MoveBatch>(&m_progress);
    QList<int> moved; // the items given to the batch, in its order
    for (int i = 0; i < m_operation.sources.size(); ++i) {
        if (m_progress.cancel_requested() || !handle_item(i, batch.get(), moved))
            break;
    }
    // Moves that finished before a cancel are completed, not left half done.
    if (batch)
        finish_moves(*batch, moved);
    QMetaObject::invokeMethod(this, &FileOperationRunner::worker_done, Qt::QueuedConnection);
}

// Returns whether to go on with the next item: a failure does not end the run, a cancel or an
// abort does. Each path records exactly one outcome, so an item's index is also its place in
// m_outcomes, which finish_moves() depends on.
bool FileOperationRunner::handle_item(int index, MoveBatch *batch, QList<int> &moved)
{
    m_current.store(index);
    Outcome outcome;
    outcome.source = m_operation.sources.at(index);
    if (m_operation.skip_missing && !QFileInfo::exists(outcome.source)) {
        outcome.skipped = true;
        record(outcome);
        return true;
    }
    const QString name = last_component(outcome.source);
    if (m_operation.act) {
        outcome.result = m_operation.act(index, outcome.target, &m_progress);
    } else if (name.isEmpty()) {
        // The root has no name to give a copy.
        outcome.result = FsResult::failure(outcome.source, EINVAL);
    } else {
        // Chosen now, after the previous item, whose target then counts as taken.
        if (m_operation.kind == FileOperation::Kind::Trash) {
            // move_to_trash() is given no progress object, so the item is reported as one entry
            // around the call.
            m_progress.begin_entry(QFile::encodeName(outcome.source));
            TrashedItem where;
            outcome.result = move_to_trash(outcome.source, &where);
            outcome.target = where.path;
            outcome.trash_info = where.info;
            m_progress.end_entry();
        } else if (batch) {
            // Noted whether or not the move succeeds, to keep this list in step with the batch's
            // results. If item 0 was skipped, the list is 1, 2 and the batch's first result
            // belongs to outcome 1.
            moved.append(index);
            outcome.result =
                batch->move_into(outcome.source, m_operation.destination, name, m_operation.names, outcome.target);
        } else {
            outcome.target = free_path(m_operation.destination, name, m_operation.names);
            outcome.result = copy_item(outcome.source, outcome.target, &m_progress);
        }
    }
    outcome.arrived = content_arrived(outcome.result);
    if (outcome.arrived && !m_operation.act)
        outcome.has_left = stamp_path(outcome.target, outcome.left) == 0;
    record(outcome);
    if (outcome.result.cancelled()) {
        // What the cancel could not take away again looks finished: said, not hidden.
        if (!outcome.result.failures().isEmpty())
            report_failure(outcome);
        return false;
    }
    if (!outcome.result.ok() && !m_operation.one_box)
        report_failure(outcome);
    const std::lock_guard<std::mutex> lock(m_lock);
    return !m_aborted;
}

void FileOperationRunner::finish_moves(MoveBatch &batch, const QList<int> &moved)
{
    const QList<FsResult> results = batch.finish();
    for (qsizetype k = 0; k < results.size() && k < moved.size(); ++k) {
        Outcome outcome;
        bool failed_now = false;
        {
            // The outcome is copied out under the lock and reported after it is released, because
            // report_failure() takes the same lock. An item that had one failure and still has one
            // in the same move state gets no second box.
            const std::lock_guard<std::mutex> lock(m_lock);
            Outcome &kept = m_outcomes[moved.at(k)];
            // Copies across volumes are flushed and their sources removed only
            // now; what fails here has not had its box yet.
            failed_now = results.at(k).failures().size() != kept.result.failures().size()
                         || results.at(k).move_state() != kept.result.move_state();
            kept.result = results.at(k);
            kept.arrived = content_arrived(kept.result);
            outcome = kept;
        }
        if (failed_now && !outcome.result.cancelled() && !m_operation.one_box)
            report_failure(outcome);
    }
}

void FileOperationRunner::record(const Outcome &outcome)
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_outcomes.append(outcome);
    }
    // Before the item counts as done: what follows belongs to the next one.
    m_item_entries_base.store(m_progress.entries_done());
    m_item_bytes_base.store(m_progress.bytes_done());
    m_items_done.fetch_add(1);
}

void FileOperationRunner::report_failure(const Outcome &outcome)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_aborted)
        return;
    // Set before the box is requested: set afterwards, it could overwrite an answer already given,
    // and the worker would wait forever.
    m_waiting_for_box = true;
    lock.unlock();
    // Source and result are captured by value, since an abort can end the wait, and the caller's
    // outcome with it, before the call runs.
    QMetaObject::invokeMethod(
        this, [this, source = outcome.source, result = outcome.result] { show_failure(source, result); },
        Qt::QueuedConnection);
    lock.lock();
    m_box_closed.wait(lock, [this] { return !m_waiting_for_box || m_aborted; });
}
