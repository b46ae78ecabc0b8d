#pragma once

#include "fs/foldersize.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

// Counts a folder's contents on a thread of its own, telling how far it has come
// while it counts. Stopping, or destroying the job, ends the count and waits for
// its thread.
class FolderSizeJob : public QObject
{
    Q_OBJECT

public:
    explicit FolderSizeJob(const QString &path, QObject *parent = nullptr);
    ~FolderSizeJob() override;

    void start();
    void stop();
    bool running() const;
    QString path() const { return folder; }

signals:
    // On the GUI thread: the count so far, then the whole count once.
    void progressed(const FolderSize &size);
    void finished(const FolderSize &size);

private:
    QString folder;
    std::atomic<bool> stopping{false};
    QThread *thread = nullptr;
};

Q_DECLARE_METATYPE(FolderSize)
