#include "fs/workcount.h"

#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One folder being counted: its descriptor, its listing and how far through it.
struct Frame
{
    UniqueFd fd;
    QByteArray entries;
    qsizetype next = 0;
};

void count_file(const struct stat &st, WorkCount &count)
{
    ++count.files;
    if (S_ISREG(st.st_mode))
        count.bytes += st.st_size;
}

} // namespace

WorkCount count_work(const QString &path, const std::atomic<bool> &stop)
{
    WorkCount count;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        // Too long for one call, or gone: the copy will tell.
        ++count.files;
        return count;
    }
    if (!S_ISDIR(st.st_mode)) {
        count_file(st, count);
        return count;
    }

    // Depth first, one descriptor per level: a wide folder holds no more open
    // than a narrow one.
    std::vector<Frame> stack;
    stack.push_back(Frame{UniqueFd(open_path(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC)), QByteArray(), 0});
    if (!stack.back().fd.valid())
        return count;
    list_folder(stack.back().fd.get(), stack.back().entries);
    while (!stack.empty() && !stop.load(std::memory_order_relaxed)) {
        Frame &frame = stack.back();
        if (frame.next >= frame.entries.size()) {
            stack.pop_back();
            continue;
        }
        const unsigned char type = static_cast<unsigned char>(frame.entries.at(frame.next));
        const char *name = frame.entries.constData() + frame.next + 1;
        frame.next += 2 + qsizetype(std::strlen(name));

        bool folder = type == DT_DIR;
        if (type == DT_UNKNOWN || type == DT_REG || type == DT_LNK) {
            // A link counts as what it leads to, but is never entered.
            const int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
            if (::fstatat(frame.fd.get(), name, &st, flags) != 0) {
                ++count.files;
                continue;
            }
            folder = type != DT_LNK && S_ISDIR(st.st_mode);
            if (!folder) {
                count_file(st, count);
                continue;
            }
        } else if (!folder) {
            ++count.files;
            continue;
        }
        UniqueFd child(::openat(frame.fd.get(), name, folder_open_flags));
        if (!child.valid())
            continue;
        Frame below{std::move(child), QByteArray(), 0};
        list_folder(below.fd.get(), below.entries);
        stack.push_back(std::move(below)); // `frame` is not used after this
    }
    return count;
}
