#pragma once

#include "fs/fsprogress.h"
#include "views/fileoperationrunner.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// Holds every file operation in the middle of one file, as a slow disk would:
// once a chunk of the file with the given name is written, the worker waits
// until its operation is cancelled or release() is called. Put back when this
// goes. The file must be larger than one chunk (8 MiB) for the hold to come
// before its end. Header only: it needs the program's library, which the shared
// fixtures do not link.
class HeldCopy
{
public:
    explicit HeldCopy(const QString &file_name)
        : m_state(std::make_shared<State>())
    {
        m_state->suffix = QLatin1Char('/') + file_name;
        std::shared_ptr<State> state = m_state;
        FileOperationRunner::step_hook() = [state](const FsProgress &progress) {
            if (state->released || !progress.current_entry().endsWith(state->suffix))
                return;
            state->reached = true;
            // A cancel says nothing to this thread, so it is looked at now and then.
            std::unique_lock<std::mutex> lock(state->lock);
            while (!state->released && !progress.cancel_requested())
                state->changed.wait_for(lock, std::chrono::milliseconds(2));
        };
    }
    ~HeldCopy()
    {
        release();
        FileOperationRunner::step_hook() = nullptr;
    }
    HeldCopy(const HeldCopy &) = delete;
    HeldCopy &operator=(const HeldCopy &) = delete;

    // Whether a worker is held (or was, and went on).
    bool reached() const { return m_state->reached; }
    // Lets every worker go on; nothing later is held.
    void release()
    {
        {
            const std::lock_guard<std::mutex> lock(m_state->lock);
            m_state->released = true;
        }
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        QString suffix;
        std::atomic<bool> reached{false};
        std::atomic<bool> released{false};
        std::mutex lock;
        std::condition_variable changed;
    };
    std::shared_ptr<State> m_state;
};

// A file of `size` bytes that no copy can skip as a hole.
inline bool write_incompressible_file(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        const qint64 part = std::min<qint64>(block.size(), size - written);
        if (file.write(block.constData(), part) != part)
            return false;
    }
    return true;
}
