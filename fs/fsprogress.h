#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

// How far a long copy or move has come, read from another thread while it runs,
// and the request to stop it. The operation reads the request between entries
// and between the chunks of a large file.
class FsProgress
{
public:
    // Called on the operation's own thread after every finished entry and every
    // chunk of a file's content.
    using StepCallback = std::function<void()>;

    FsProgress() = default;
    explicit FsProgress(StepCallback on_step);
    FsProgress(const FsProgress &) = delete;
    FsProgress &operator=(const FsProgress &) = delete;

    // Any thread.
    void cancel();
    bool cancel_requested() const;
    qint64 bytes_done() const;
    qint64 entries_done() const;
    // The source path of the entry being worked on.
    QString current_entry() const;

    // The operation's side.
    void begin_entry(const QByteArray &native_path);
    void add_bytes(qint64 bytes);
    void end_entry();

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_bytes{0};
    std::atomic<qint64> m_entries{0};
    mutable std::mutex m_current_lock;
    QByteArray m_current;
    StepCallback m_on_step;
};
