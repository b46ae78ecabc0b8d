// Folder totals in the Detailed view's Size column, counted on request one
// folder at a time, until the folder shown is left or refreshed.
#include "pane/explorerpane.h"

#include "pane/foldersizejob.h"
#include "pane/statusline.h"
#include "views/filetableview.h"
#include "views/foldertotals.h"
#include "views/shownselection.h"

#include <QFileInfo>

namespace {

// A count still running takes precedence over at_least: its text says that it is counting, even
// when the total is already known to be a lower bound.
QString total_text(const FolderSize &size, bool counting)
{
    const QString bytes = StatusLine::size_text(size.bytes);
    if (counting)
        return ExplorerPane::tr("Counting… %1").arg(bytes);
    return size.at_least ? ExplorerPane::tr("at least %1").arg(bytes) : bytes;
}

} // namespace

QStringList ExplorerPane::selected_folders() const
{
    QStringList folders;
    if (shows_search_results() || active_view() != table)
        return folders;
    for (const QString &path : selected_paths()) {
        if (QFileInfo(path).isDir())
            folders.append(path);
    }
    return folders;
}

void ExplorerPane::calculate_folder_sizes()
{
    for (const QString &folder : selected_folders()) {
        // A folder waiting or being counted is not queued twice; one whose count is done is
        // counted anew.
        if (!size_queue.contains(folder) && !(size_job && size_job->path() == folder))
            size_queue.append(folder);
    }
    count_next_folder();
}

void ExplorerPane::count_next_folder()
{
    if (size_job || size_queue.isEmpty())
        return;
    const QString folder = size_queue.takeFirst();
    size_job = new FolderSizeJob(folder, this);
    connect(size_job, &FolderSizeJob::progressed, this, [this, folder](const FolderSize &size) {
        // Signals from the worker thread come through the event loop, so one may arrive after its
        // job was dropped; this check then ignores it.
        if (size_job && size_job->path() == folder)
            folder_totals->set(folder, total_text(size, true));
    });
    connect(size_job, &FolderSizeJob::finished, this, [this, folder](const FolderSize &size) {
        if (!size_job || size_job->path() != folder)
            return;
        folder_totals->set(folder, total_text(size, false));
        size_job->deleteLater(); // waits for its thread, which is ending
        // Cleared before the next call, which returns at once while size_job is set. With A being
        // counted and B queued, the end of A thus starts B.
        size_job = nullptr;
        count_next_folder();
    });
    folder_totals->set(folder, total_text(FolderSize(), true));
    size_job->start();
}

void ExplorerPane::forget_folder_sizes()
{
    size_queue.clear();
    delete size_job; // stops the count and waits for it
    // With size_job null, a signal still queued from this job cannot write into the cleared
    // totals.
    size_job = nullptr;
    folder_totals->clear();
}
