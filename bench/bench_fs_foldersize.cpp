// Counting a folder's contents, as Properties and "Calculate Size" do, over a
// generated tree of about 300,000 entries (hot cache) against `du -sb` counting
// the same tree in the same run. The count runs in this process, as it does in
// the program; du runs as a child process, its output thrown away.
// Usage: bench_fs_foldersize [entries] [rounds]

#include "fs/foldersize.h"
#include "harness.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Top folders of 10 folders of 100 files each; every hundredth file is a second
// hard link to the one before it, so that both counters have links to count once.
constexpr int folders_per_top = 10;
constexpr int files_per_folder = 100;

struct Tree
{
    long entries = 0;
    long files = 0;   // distinct files, each hard-linked file once
    long folders = 0;
};

bool make_tree(const QString &root, long wanted, Tree &tree)
{
    const long per_top = 1 + folders_per_top * (1 + files_per_folder);
    const long tops = std::max(1L, wanted / per_top);
    QByteArray content(255, 'x');
    long number = 0;
    for (long t = 0; t < tops; ++t) {
        for (int m = 0; m < folders_per_top; ++m) {
            const QString folder = root + QStringLiteral("/top%1/folder%2").arg(t).arg(m);
            if (!QDir().mkpath(folder))
                return false;
            for (int f = 0; f < files_per_folder; ++f, ++number) {
                const QByteArray path = QFile::encodeName(folder + QStringLiteral("/file_%1.dat").arg(number));
                if (f == files_per_folder - 1) {
                    const QByteArray previous =
                        QFile::encodeName(folder + QStringLiteral("/file_%1.dat").arg(number - 1));
                    if (::link(previous.constData(), path.constData()) != 0)
                        return false;
                    continue;
                }
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd < 0)
                    return false;
                // Sizes from 0 to 255 bytes: the byte count is checked against the tree's.
                const ssize_t size = number % 256;
                const bool written = ::write(fd, content.constData(), size_t(size)) == size;
                if (::close(fd) != 0 || !written)
                    return false;
                ++tree.files;
            }
        }
        tree.folders += 1 + folders_per_top;
    }
    tree.entries = tree.folders + tops * folders_per_top * files_per_folder;
    return true;
}

bool timed_du(const QString &root, Figures &f)
{
    ChildOptions options;
    options.capture_output = false;
    const ChildRun run = run_child({QStringLiteral("du"), QStringLiteral("-sb"), root}, options);
    f[QStringLiteral("time")] = run.seconds;
    if (!run.ok())
        std::fprintf(stderr, "du: %s\n%s", qPrintable(run.failure()), run.errors.constData());
    return run.ok();
}

} // namespace

int main(int argc, char *argv[])
{
    const long wanted = argc > 1 ? std::max(1000L, std::atol(argv[1])) : 300000;
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    FixtureDir fixture(QStringLiteral("foldersize"));
    const QString root = fixture.file_path(QStringLiteral("tree"));
    Tree tree;
    if (!fixture.is_valid() || !make_tree(root, wanted, tree)) {
        std::fprintf(stderr, "could not make the tree under %s\n", qPrintable(fixture.path()));
        return 1;
    }

    FolderSize counted;
    Rounds rounds;
    rounds.add(QStringLiteral("du -sb"), [&](Figures &f) { return timed_du(root, f); });
    rounds.add(QStringLiteral("Vantrel count"), [&](Figures &f) {
        std::atomic<bool> stop{false};
        const auto start = std::chrono::steady_clock::now();
        counted = count_folder(root, stop);
        f[QStringLiteral("time")] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A count that is wrong is no figure.
        if (counted.files != tree.files || counted.folders != tree.folders || counted.at_least) {
            std::fprintf(stderr, "count: %lld files, %lld folders; the tree has %ld files, %ld folders\n",
                         counted.files, counted.folders, tree.files, tree.folders);
            return false;
        }
        return true;
    });
    const bool ok = rounds.run(round_count, 1);   // the warm-up round makes the cache hot for both

    std::printf("folder count of %ld entries (%ld distinct files, %ld folders, %lld bytes): %s\n", tree.entries,
                tree.files, tree.folders, counted.bytes, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, QStringLiteral("du -sb"));
    const Summary c = rounds.summary(QStringLiteral("Vantrel count"), QStringLiteral("time"));
    const Summary d = rounds.summary(QStringLiteral("du -sb"), QStringLiteral("time"));
    if (c.count > 0 && d.count > 0)
        std::printf("count against du -sb by median: %.2f x (goal: at most 1.20)\n", c.median / d.median);
    return ok ? 0 : 1;
}
