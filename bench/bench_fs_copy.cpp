// The folder copy against `cp -r --preserve=mode,timestamps` (what the copy keeps)
// in the same run, with `cp -a` (which also keeps extended attributes and ACLs,
// as the copy does) as a second baseline, on two shapes: many small
// files (20,000 files of 4 KB in 200 folders) and a few big ones (five of 200 MB).
// Every copy is a child process of its own, this program in a child mode for
// Vantrel's copy. Before each one the target is removed, the page cache flushed
// and dropped (where permitted), the source read back in and both programs
// started once, so that every copy starts from the same cache: source read,
// target absent, programs loaded. Vantrel's child also reports the time of the
// copy alone, without the start of a process that loads Qt. The fixture lives
// in a temporary folder (by default under /var/tmp, on the same disk as the
// work) and is removed afterwards.
// Usage: bench_fs_copy [parent folder] [rounds]

#include "fs/fileops.h"
#include "harness.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

// The child mode: one copy with the program's own function. It reports how long
// the copy itself took, which is what the running program spends; the rest of
// the child's time is the start and end of a process that loads Qt.
int copy_in_child(const QString &source, const QString &target)
{
    const double start = monotonic_seconds();
    const FsResult result = copy_item(source, target);
    const double seconds = monotonic_seconds() - start;
    if (!result.ok())
        std::fprintf(stderr, "copy failed:\n%s\n", qPrintable(result.message()));
    report_to_parent({{QStringLiteral("copy_s"), seconds}});
    return result.ok() ? 0 : 1;
}

struct Shape
{
    const char *label;
    QString source;
    const char *goal;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--child-nothing") == 0)
        return 0;
    if (argc == 4 && std::strcmp(argv[1], "--child-copy") == 0)
        return copy_in_child(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]));

    const QString parent = argc > 1 ? QFile::decodeName(argv[1]) : FixtureDir::default_parent();
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    FixtureDir fixture(QStringLiteral("copy"), parent);
    if (!fixture.is_valid()) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n", qPrintable(parent));
        return 1;
    }
    const QString small = fixture.file_path(QStringLiteral("small"));
    const QString big = fixture.file_path(QStringLiteral("big"));
    if (!make_small_tree(small) || !make_big_files(big)) {
        std::fprintf(stderr, "cannot build the fixture in %s\n", qPrintable(fixture.path()));
        return 1;
    }
    const bool can_drop = PageCache::flush_and_drop();
    std::printf("folder copy in %s, each copy a process of its own; before each: target removed, %s\n",
                qPrintable(fixture.path()),
                can_drop ? "page cache flushed and dropped, source read back in"
                         : "data flushed (dropping the cache is not permitted), source read in");

    const QString baseline = QStringLiteral("cp -r --preserve=mode,timestamps");
    // Keeps extended attributes and ACLs too, as the copy does.
    const QString reference = QStringLiteral("cp -a");
    const Shape shapes[] = {
        {"20,000 files of 4 KB in 200 folders", small, ""},
        {"5 files of 200 MB", big, " (goal: at least 0.95)"},
    };
    bool ok = true;
    for (const Shape &shape : shapes) {
        const QString target = shape.source + QStringLiteral("-copy");
        auto copy_run = [&](const QStringList &command, Figures &f) {
            remove_tree(target);
            PageCache::flush_and_drop();
            PageCache::read_tree(shape.source);
            // Dropping the cache also evicts the programs' own code: Qt's
            // libraries weigh far more than cp's. A file manager is running
            // when it copies, so both programs are started once, untimed.
            run_child({own_executable(), QStringLiteral("--child-nothing")});
            run_child({QStringLiteral("cp"), QStringLiteral("--version")});
            ChildOptions options;
            options.timeout_seconds = 600;
            const ChildRun run = run_child(command, options);
            f = run.figures;
            f[QStringLiteral("time")] = run.seconds;
            f[QStringLiteral("rss_kib")] = run.peak_rss_kib;
            if (!run.ok())
                std::fprintf(stderr, "%s: %s\n%s", qPrintable(command.join(QLatin1Char(' '))),
                             qPrintable(run.failure()), run.errors.constData());
            return run.ok();
        };
        Rounds rounds;
        rounds.add(baseline, [&](Figures &f) {
            return copy_run({QStringLiteral("cp"), QStringLiteral("-r"),
                             QStringLiteral("--preserve=mode,timestamps"), shape.source, target}, f);
        });
        rounds.add(QStringLiteral("Vantrel copy"), [&](Figures &f) {
            return copy_run({own_executable(), QStringLiteral("--child-copy"), shape.source, target}, f);
        });
        rounds.add(reference, [&](Figures &f) {
            return copy_run({QStringLiteral("cp"), QStringLiteral("-a"), shape.source, target}, f);
        });
        ok = rounds.run(round_count) && ok;
        remove_tree(target);

        std::printf("%s: %s\n", shape.label, qPrintable(rounds.description()));
        rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, baseline, 2);
        rounds.print({QStringLiteral("copy_s"), QStringLiteral("the copy alone, inside the process (s)")}, baseline, 2);
        rounds.print({QStringLiteral("rss_kib"), QStringLiteral("peak RSS (MiB)"), 1 / 1024.0, 1}, baseline, 2);
        const Summary ours = rounds.summary(QStringLiteral("Vantrel copy"), QStringLiteral("time"));
        const Summary cp = rounds.summary(baseline, QStringLiteral("time"));
        const Summary cp_a = rounds.summary(reference, QStringLiteral("time"));
        if (ours.count > 0 && cp.count > 0)
            std::printf("  copy speed against cp --preserve=mode,timestamps by median: %.2f x%s\n",
                        cp.median / ours.median, shape.goal);
        if (ours.count > 0 && cp_a.count > 0)
            std::printf("  copy speed against cp -a by median: %.2f x\n", cp_a.median / ours.median);
    }
    return ok ? 0 : 1;
}
