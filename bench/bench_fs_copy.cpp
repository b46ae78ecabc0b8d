// The folder copy against `cp -a` in the same run, on two shapes: many small
// files (20,000 files of 4 KB in 200 folders) and a few big ones (five of 200 MB).
// The fixture is built in a temporary folder (by default under /var/tmp, on the
// same disk as the work) and removed afterwards.
// Usage: bench_fs_copy [parent folder] [rounds]

#include "fs/fileops.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool run_program(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool write_file(const QString &path, const QByteArray &content, int repeat)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < repeat; ++i) {
        if (file.write(content) != content.size())
            return false;
    }
    return true;
}

bool make_small_tree(const QString &root)
{
    QByteArray content(4096, 'x');
    int n = 0;
    for (int top = 0; top < 20; ++top) {
        for (int sub = 0; sub < 10; ++sub) {
            const QString folder = QStringLiteral("%1/d%2/s%3").arg(root).arg(top).arg(sub);
            if (!QDir().mkpath(folder))
                return false;
            for (int f = 0; f < 100; ++f, ++n) {
                content[0] = char('a' + n % 26); // not all alike
                if (!write_file(QStringLiteral("%1/file%2.dat").arg(folder).arg(f), content, 1))
                    return false;
            }
        }
    }
    return true;
}

bool make_big_files(const QString &root)
{
    if (!QDir().mkpath(root))
        return false;
    QByteArray block(1 << 20, 0);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131) ^ (i >> 9));
    for (int f = 0; f < 5; ++f) {
        block[0] = char(f);
        if (!write_file(QStringLiteral("%1/big%2.bin").arg(root).arg(f), block, 200))
            return false;
    }
    return true;
}

struct Shape
{
    const char *label;
    QString source;
    double units; // files or megabytes, for the rate
    const char *unit;
};

// One timed copy; the target is removed (untimed) and everything flushed first,
// so that neither run pays for the other's write-back.
double time_copy(bool ours, const QString &source, const QString &target)
{
    remove_tree(target);
    ::sync();
    ::usleep(200 * 1000); // let the freed blocks' discards settle
    const Clock::time_point start = Clock::now();
    bool copied = false;
    if (ours) {
        const FsResult result = copy_item(source, target);
        copied = result.ok();
        if (!copied)
            std::fprintf(stderr, "copy failed:\n%s\n", qPrintable(result.message()));
    } else {
        copied = run_program({"cp", "-a", QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString()});
    }
    const double elapsed = seconds_since(start);
    return copied ? elapsed : -1.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double best(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char *argv[])
{
    const QString parent = QString::fromLocal8Bit(argc > 1 ? argv[1] : "/var/tmp");
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    QTemporaryDir dir(parent + QStringLiteral("/vantrel-bench-copy-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n", qPrintable(parent));
        return 1;
    }
    const QString small = dir.filePath(QStringLiteral("small"));
    const QString big = dir.filePath(QStringLiteral("big"));
    if (!make_small_tree(small) || !make_big_files(big)) {
        std::fprintf(stderr, "cannot build the fixture in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const Shape shapes[] = {
        {"20,000 files of 4 KB", small, 20000, "files/s"},
        {"5 files of 200 MB", big, 1000, "MB/s"},
    };
    std::printf("folder copy against cp -a in %s, median of %d alternating rounds\n", qPrintable(dir.path()), rounds);
    int status = 0;
    for (const Shape &shape : shapes) {
        const QString target = shape.source + QStringLiteral("-copy");
        std::vector<double> ours, cp;
        for (int i = 0; i < rounds; ++i) {
            // Alternate who goes first, in case the order itself matters.
            const bool ours_first = i % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool run_ours = (turn == 0) == ours_first;
                const double t = time_copy(run_ours, shape.source, target);
                if (t < 0)
                    status = 1;
                (run_ours ? ours : cp).push_back(t);
            }
        }
        remove_tree(target);
        const double o = median(ours);
        const double c = median(cp);
        std::printf("  %s\n", shape.label);
        std::printf("    copy   median %6.3f s (%6.0f %s), best %6.3f s\n", o, shape.units / o, shape.unit, best(ours));
        std::printf("    cp -a  median %6.3f s (%6.0f %s), best %6.3f s\n", c, shape.units / c, shape.unit, best(cp));
        std::printf("    copy/cp -a speed ratio: %.2f by median, %.2f by best (goal: at least 0.95)\n", c / o, best(cp) / best(ours));
    }
    remove_tree(dir.path());
    return status;
}
