/*
 * Runs one folder count on a worker thread, which an atomic flag shared with the owner can end
 * early.
 */
#include "pane/foldersizejob.h"

#include <QThread>

FolderSizeJob::FolderSizeJob(const QString &path, QObject *parent)
    : QObject(parent)
    , folder(path)
{
    qRegisterMetaType<FolderSize>();
}

FolderSizeJob::~FolderSizeJob()
{
    stop();
}

void FolderSizeJob::start()
{
    if (thread)
        return;
    thread = QThread::create([this] {
        // Signals from this thread reach the receivers on theirs.
        const FolderSize size = count_folder(folder, stopping, [this](const FolderSize &so_far) {
            emit progressed(so_far);
        });
        // A stopped count is partial, so it is not announced as finished.
        if (!stopping.load())
            emit finished(size);
    });
    thread->start();
}

void FolderSizeJob::stop()
{
    // Set before the wait, which would otherwise last until the whole folder is counted.
    stopping.store(true);
    if (thread) {
        thread->wait();
        delete thread;
        thread = nullptr;
    }
}

bool FolderSizeJob::running() const
{
    return thread && thread->isRunning();
}
