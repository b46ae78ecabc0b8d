#pragma once

#include "fs/entrystamp.h"
#include "fs/fsprogress.h"
#include "fs/fsresult.h"
#include "fs/workcount.h"
#include "views/fileoperation.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QMessageBox;
class QThread;
class QTimer;
class QWidget;
class FileOperationProgressDialog;
class MoveBatch;

// Carries out a FileOperation item by item on a worker thread while the window
// goes on painting. Each item's target name is chosen when its turn comes, so
// the names of earlier items count as taken; nothing is ever replaced. A failed
// item gets one modal box before the next item starts. After about a second a
// dialog shows the progress and offers Cancel, which stops between files or
// inside a large one: finished items stay, the file being written goes. The
// dialog is not modal, so that the window can be closed, which cancels too.
// When the dialog is due, a second thread counts the files and bytes, so that
// the dialog can show how much of the whole is done once the count is in.
//
// Operations run one at a time, in the order they were started: one started
// while another runs waits for it, so its names are chosen against the first
// one's results and two operations never race for the same name.
class FileOperationRunner : public QObject
{
    Q_OBJECT

public:
    // What became of one item.
    struct Outcome
    {
        QString source;
        QString target; // empty when the item was passed over
        FsResult result;
        bool skipped = false; // gone before its turn, passed over without a word
        // The item's content is whole at the target: a success, or a copy whose
        // permissions or times could not be kept (its box still tells so).
        bool arrived = false;
        // The entry the item left at its target, just after it arrived there:
        // what an undo may take back.
        EntryStamp left;
        bool has_left = false;
        // For an item moved to the Trash: its record there (target is its path there).
        QString trash_info;
    };

    // Queues the operation; it starts at once unless another one runs. Boxes
    // and the progress dialog have `parent` as their parent, and `parent` owns
    // the runner, which deletes itself after finished().
    static FileOperationRunner *start(FileOperation operation, QWidget *parent);
    // Cancels every running and waiting operation and waits until its worker
    // has stopped; nothing is asked and no finished() follows. For closing the
    // window.
    static void cancel_all_and_wait();
    // Whether any operation runs or waits.
    static bool any_active();

    ~FileOperationRunner() override;

    // Stops after the file being written (which is removed); items that
    // finished stay. finished() follows as usual.
    void cancel();
    bool is_running() const;
    // Every item handled so far, in order; complete when finished() comes.
    QList<Outcome> outcomes() const;

    // Called on the worker thread after every finished entry and every chunk of
    // a file's content. A seam: tests and benchmarks pace or watch the work here.
    using StepHook = std::function<void(const FsProgress &progress)>;
    static StepHook &step_hook();

signals:
    // The operation has ended; the targets of the items that arrived, in order.
    void finished(const QStringList &arrived_targets);

private:
    FileOperationRunner(FileOperation operation, QWidget *parent);

    // GUI thread.
    void begin();
    void show_failure(const QString &source, const FsResult &result);
    void box_answered();
    void show_progress_dialog();
    void refresh_progress_dialog();
    void worker_done();
    // Stops the worker at once and waits for it; nothing more is shown.
    void stop_worker();
    void end_quietly();

    // Counting thread.
    void count();

    // Worker thread.
    void work();
    // False when the operation is to stop.
    bool handle_item(int index, MoveBatch *batch, QList<int> &moved);
    void finish_moves(MoveBatch &batch, const QList<int> &moved);
    void record(const Outcome &outcome);
    // Posts the item's box to the GUI thread and waits until it is answered.
    void report_failure(const Outcome &outcome);

    static QList<QPointer<FileOperationRunner>> &queue();
    static void start_next();

    const FileOperation m_operation;
    QPointer<QWidget> m_parent;
    const StepHook m_hook;
    FsProgress m_progress;

    std::unique_ptr<QThread> m_thread;
    std::atomic<int> m_current{-1};    // the item being worked on
    std::atomic<int> m_items_done{0};
    // What the progress said when the item after the last recorded one began.
    std::atomic<qint64> m_item_entries_base{0};
    std::atomic<qint64> m_item_bytes_base{0};

    std::unique_ptr<QThread> m_counter;
    std::atomic<bool> m_stop_count{false};
    std::atomic<bool> m_counted{false};
    std::vector<WorkCount> m_item_counts; // the counter's, until m_counted is set
    // GUI thread, once counted: files and bytes of the items before each item.
    std::vector<WorkCount> m_counts_before;
    QElapsedTimer m_clock;

    mutable std::mutex m_lock;
    std::condition_variable m_box_closed;
    bool m_waiting_for_box = false;   // under m_lock
    bool m_aborted = false;           // under m_lock
    QList<Outcome> m_outcomes;        // under m_lock

    bool m_running = false;
    QTimer *m_dialog_delay = nullptr;
    QTimer *m_refresh = nullptr;
    bool m_dialog_due = false; // the delay passed while a box was open
    QPointer<QMessageBox> m_box;
    QPointer<FileOperationProgressDialog> m_dialog;
};
