// A move of 1,000 small files (4 KB each) from one tmpfs volume to another, as
// the pane moves a drop of that many items, against `mv` of the same files to
// the same folder in the same run. Moves across volumes copy, flush the copies
// to the disk and only then remove the sources: Vantrel's batch flushes once for
// all items; moving each item on its own (one flush each) runs beside it for
// reference. Every move is a child process of its own; before each one the
// target is emptied and the source files made anew, untimed.
// Usage: bench_fs_move [parent folder] [rounds]

#include "fs/fileops.h"
#include "fs/movebatch.h"
#include "harness.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mount.h>
#endif

namespace {

constexpr int file_count = 1000;

QStringList item_names()
{
    QStringList names;
    for (int i = 0; i < file_count; ++i)
        names << QStringLiteral("item%1.dat").arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

bool make_items(const QString &folder)
{
    QByteArray content(4096, 'm');
    int n = 0;
    for (const QString &name : item_names()) {
        content[0] = char('a' + n++ % 26);
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

// Removes what a folder holds, not the folder, which is a mount point here.
void empty_folder(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        remove_tree(folder + QLatin1Char('/') + name);
}

// The child modes: every item moved into `to`, in one batch or each on its own.
int move_in_child(const QString &from, const QString &to, bool batch)
{
    int failures = 0;
    auto report = [&failures](const FsResult &result) {
        if (!result.ok() && failures++ < 3)
            std::fprintf(stderr, "move failed:\n%s\n", qPrintable(result.message()));
    };
    if (batch) {
        MoveBatch moves;
        for (const QString &name : item_names())
            moves.move(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
        for (const FsResult &result : moves.finish())
            report(result);
    } else {
        for (const QString &name : item_names())
            report(move_item(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name));
    }
    return failures == 0 ? 0 : 1;
}

// A tmpfs of its own at `dir`, unmounted when this goes.
class Volume
{
public:
    explicit Volume(const QString &dir) : m_dir(QFile::encodeName(dir))
    {
#ifdef __linux__
        m_mounted = ::mount("tmpfs", m_dir.constData(), "tmpfs", 0, "size=64m") == 0;
        m_error = m_mounted ? 0 : errno;
#else
        m_error = ENOTSUP;
#endif
    }
    ~Volume()
    {
#ifdef __linux__
        if (m_mounted)
            ::umount2(m_dir.constData(), MNT_DETACH);
#endif
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }

private:
    QByteArray m_dir;
    bool m_mounted = false;
    int m_error = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && (std::strcmp(argv[1], "--child-batch") == 0 || std::strcmp(argv[1], "--child-each") == 0))
        return move_in_child(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                             std::strcmp(argv[1], "--child-batch") == 0);

    const QString parent = argc > 1 ? QFile::decodeName(argv[1]) : FixtureDir::default_parent();
    const int round_count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    FixtureDir fixture(QStringLiteral("move"), parent);
    const QString from = fixture.file_path(QStringLiteral("from"));
    const QString to = fixture.file_path(QStringLiteral("to"));
    if (!fixture.is_valid() || !QDir().mkpath(from) || !QDir().mkpath(to)) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n", qPrintable(parent));
        return 1;
    }
    const Volume from_volume(from);
    const Volume to_volume(to);
    if (!from_volume.mounted() || !to_volume.mounted()) {
        std::fprintf(stderr, "cannot mount the two tmpfs volumes (%s): this benchmark needs root\n",
                     std::strerror(from_volume.mounted() ? to_volume.error() : from_volume.error()));
        return 1;
    }
    std::printf("move of %d files of 4 KB between two tmpfs volumes in %s, each move a process of its own\n",
                file_count, qPrintable(fixture.path()));

    const QStringList names = item_names();
    auto move_run = [&](const QStringList &command, Figures &f) {
        empty_folder(to);
        empty_folder(from);
        if (!make_items(from)) {
            std::fprintf(stderr, "cannot make the items in %s\n", qPrintable(from));
            return false;
        }
        ChildOptions options;
        options.timeout_seconds = 300;
        options.working_folder = from;
        const ChildRun run = run_child(command, options);
        f[QStringLiteral("time")] = run.seconds;
        f[QStringLiteral("rss_kib")] = run.peak_rss_kib;
        const bool moved = run.ok() && QDir(to).entryList(QDir::Files).size() == file_count && QDir(from).isEmpty();
        if (!moved)
            std::fprintf(stderr, "%s: %s\n%s", qPrintable(command.first()),
                         run.ok() ? "not every item was moved" : qPrintable(run.failure()), run.errors.constData());
        return moved;
    };
    const QString baseline = QStringLiteral("mv");
    Rounds rounds;
    rounds.add(baseline, [&](Figures &f) {
        // Relative names, as a shell's glob would give them.
        return move_run(QStringList{QStringLiteral("mv")} + names + QStringList{to}, f);
    });
    rounds.add(QStringLiteral("Vantrel batch (one flush)"), [&](Figures &f) {
        return move_run({own_executable(), QStringLiteral("--child-batch"), from, to}, f);
    });
    rounds.add(QStringLiteral("Vantrel item by item (reference)"), [&](Figures &f) {
        return move_run({own_executable(), QStringLiteral("--child-each"), from, to}, f);
    });
    const bool ok = rounds.run(round_count, 1);

    std::printf("%d files of 4 KB: %s\n", file_count, qPrintable(rounds.description()));
    rounds.print({QStringLiteral("time"), QStringLiteral("time (s)")}, baseline, 2);
    rounds.print({QStringLiteral("rss_kib"), QStringLiteral("peak RSS (MiB)"), 1 / 1024.0, 1}, baseline, 2);
    const Summary ours = rounds.summary(QStringLiteral("Vantrel batch (one flush)"), QStringLiteral("time"));
    const Summary mv = rounds.summary(baseline, QStringLiteral("time"));
    if (ours.count > 0 && mv.count > 0)
        std::printf("  batch move time against mv by median: %.2f x (goal: at most 2.00)\n", ours.median / mv.median);
    empty_folder(from);
    empty_folder(to);
    return ok ? 0 : 1;
}
