/*
 * Counts a tree with a stack of open folders instead of recursion. The loop takes one entry at a
 * time from the top frame and pushes a new frame for a sub-folder on the same volume, so a
 * folder's contents are counted before its next sibling. An exhausted frame is popped. Where an
 * entry cannot be read, at_least is set and the count goes on with the rest.
 */
#include "fs/foldersize.h"

#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One folder being counted. Its descriptor stays open while anything below it is counted, because
// its entries are looked up relative to it; a deep tree therefore holds one descriptor per level.
struct Frame
{
    UniqueFd fd;
    QByteArray entries;
    qsizetype next = 0;
};

struct FileId
{
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId &other) const { return dev == other.dev && ino == other.ino; }
};

struct FileIdHash
{
    size_t operator()(const FileId &id) const { return std::hash<ino_t>()(id.ino) ^ (std::hash<dev_t>()(id.dev) << 1); }
};

// Reports at most ten times a second: a report costs the receiver a repaint.
constexpr qint64 report_interval_ms = 100;

} // namespace

FolderSize count_folder(const QString &path, const std::atomic<bool> &stop,
                        const std::function<void(const FolderSize &)> &progress)
{
    FolderSize size;
    const QByteArray native = QFile::encodeName(path);
    UniqueFd top(open_path(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!top.valid() || ::fstat(top.get(), &st) != 0) {
        // Nothing was counted, so the caller gets zeros marked as a lower bound.
        size.at_least = true;
        return size;
    }
    const dev_t volume = st.st_dev;
    // Only files with more than one link can be met twice.
    std::unordered_set<FileId, FileIdHash> linked;
    QElapsedTimer since_report;
    since_report.start();

    std::vector<Frame> stack;
    stack.push_back(Frame{std::move(top), QByteArray(), 0});
    if (list_folder(stack.back().fd.get(), stack.back().entries) != 0)
        size.at_least = true;
    // Relaxed order is enough, as the flag guards no other data.
    while (!stack.empty() && !stop.load(std::memory_order_relaxed)) {
        Frame &frame = stack.back();
        if (frame.next >= frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        const char *name = frame.entries.constData() + frame.next + 1;
        // Steps over one byte before the name, the name and its ending zero: for "ab" that is 4
        // bytes.
        frame.next += 2 + qsizetype(std::strlen(name));
        if (progress && since_report.hasExpired(report_interval_ms)) {
            progress(size);
            since_report.restart();
        }

        if (::fstatat(frame.fd.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            size.at_least = true; // gone meanwhile, or not to be looked at
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            // Of two names for one inode, the first is inserted and counted, the second finds it
            // there and adds neither a file nor bytes.
            if (st.st_nlink > 1 && !linked.insert(FileId{st.st_dev, st.st_ino}).second)
                continue;
            ++size.files;
            size.bytes += st.st_size;
            continue;
        }
        ++size.folders;
        if (st.st_dev != volume)
            continue; // a volume mounted inside: not this folder's content
        UniqueFd child(::openat(frame.fd.get(), name, folder_open_flags));
        if (!child.valid()) {
            size.at_least = true;
            continue;
        }
        Frame below{std::move(child), QByteArray(), 0};
        if (list_folder(below.fd.get(), below.entries) != 0)
            size.at_least = true;
        stack.push_back(std::move(below)); // `frame` is not used after this
    }
    return size;
}
