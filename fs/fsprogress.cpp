/*
 * Carries a running operation's progress out to other threads and a stop request back in. Numbers
 * and the request are atomics; the current path needs a mutex.
 */
#include "fs/fsprogress.h"

#include <QFile>

FsProgress::FsProgress(StepCallback on_step)
    : m_on_step(std::move(on_step))
{
}

void FsProgress::cancel()
{
    m_cancel.store(true, std::memory_order_release);
}

bool FsProgress::cancel_requested() const
{
    return m_cancel.load(std::memory_order_acquire);
}

qint64 FsProgress::bytes_done() const
{
    return m_bytes.load(std::memory_order_relaxed);
}

qint64 FsProgress::entries_done() const
{
    return m_entries.load(std::memory_order_relaxed);
}

QString FsProgress::current_entry() const
{
    QByteArray current;
    {
        // The lock covers only taking the copy; decoding waits until it is released, so a reader
        // barely delays begin_entry().
        const std::lock_guard<std::mutex> lock(m_current_lock);
        current = m_current;
    }
    return QFile::decodeName(current);
}

void FsProgress::begin_entry(const QByteArray &native_path)
{
    const std::lock_guard<std::mutex> lock(m_current_lock);
    m_current = native_path;
}

void FsProgress::add_bytes(qint64 bytes)
{
    // Counted before the callback runs, so a callback that reads bytes_done() already sees this
    // chunk.
    m_bytes.fetch_add(bytes, std::memory_order_relaxed);
    if (m_on_step)
        m_on_step();
}

void FsProgress::end_entry()
{
    m_entries.fetch_add(1, std::memory_order_relaxed);
    if (m_on_step)
        m_on_step();
}
