#include "fs/fileops.h"
#include "fs/fsprogress.h"
#include "fs/metadatacalls.h"
#include "support/filetree.h"
#include "support/refusedmetadata.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What a copy does with each file: holes stay holes, set-ID bits go with another
// owner, a file that changes while copied is copied to its current end, content
// stays where a volume refuses metadata, and a long copy reports its progress
// and stops when asked.

namespace {

// Data at the given places of a file of `size` bytes, holes everywhere else.
bool write_sparse(const QString &path, qint64 size, const QList<qint64> &data_at, const QByteArray &data)
{
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    bool ok = fd >= 0 && ::ftruncate(fd, size) == 0;
    for (qint64 at : data_at)
        ok = ok && ::pwrite(fd, data.constData(), size_t(data.size()), at) == data.size();
    return fd >= 0 && ::close(fd) == 0 && ok;
}

QByteArray read_at(const QString &path, off_t at, qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    const int fd = ::open(native(path).constData(), O_RDONLY);
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, bytes.data(), size_t(length), at);
    if (fd >= 0)
        ::close(fd);
    return n == length ? bytes : QByteArray();
}

// Replaces the kernel's copy for one test by one that fails its second call as
// network and FUSE volumes do (EINVAL after some data arrived), or the close of
// written files by one that reports EIO; put back when this goes.
class FailingCalls
{
public:
    enum class Which
    {
        SecondKernelCopy,     // fails with EINVAL
        SecondKernelCopyEnds, // answers 0, as if the file ended there
        Close,
    };
    explicit FailingCalls(Which which)
    {
        calls().store(0);
        MetadataCalls &in_use = metadata_calls();
        if (which == Which::SecondKernelCopy) {
            in_use.copy_range = [](int in, off_t *in_offset, int out, off_t *out_offset, size_t length, unsigned flags) {
                if (calls().fetch_add(1) == 1)
                    return errno = EINVAL, ssize_t(-1);
                return system_metadata_calls().copy_range(in, in_offset, out, out_offset, length, flags);
            };
        } else if (which == Which::SecondKernelCopyEnds) {
            in_use.copy_range = [](int in, off_t *in_offset, int out, off_t *out_offset, size_t length, unsigned flags) {
                if (calls().fetch_add(1) == 1)
                    return ssize_t(0);
                return system_metadata_calls().copy_range(in, in_offset, out, out_offset, length, flags);
            };
        } else {
            in_use.close_file = [](int fd) {
                calls().fetch_add(1);
                ::close(fd);
                return errno = EIO, -1;
            };
        }
    }
    ~FailingCalls() { metadata_calls() = system_metadata_calls(); }
    FailingCalls(const FailingCalls &) = delete;
    FailingCalls &operator=(const FailingCalls &) = delete;

    static std::atomic<int> &calls()
    {
        static std::atomic<int> count{0};
        return count;
    }
};

} // namespace

class TestFsFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void copy_keeps_holes_data();
    void copy_keeps_holes();
    void copy_clears_set_id_bits_for_another_owner_data();
    void copy_clears_set_id_bits_for_another_owner();
    void copy_reads_to_the_current_end_data();
    void copy_reads_to_the_current_end();
    void copy_keeps_content_where_metadata_is_refused_data();
    void copy_keeps_content_where_metadata_is_refused();
    void copy_reports_progress_and_stops_when_cancelled_data();
    void copy_reports_progress_and_stops_when_cancelled();
    void kernel_copy_failing_part_way_gives_the_same_bytes_data();
    void kernel_copy_failing_part_way_gives_the_same_bytes();
    void failing_close_fails_the_copy_data();
    void failing_close_fails_the_copy();
};

void TestFsFileCopy::copy_keeps_holes_data()
{
    QTest::addColumn<QList<qint64>>("data_at");
    const qint64 mib = 1024 * 1024;
    QTest::newRow("data in the middle") << QList<qint64>{512 * mib};
    QTest::newRow("data at the end") << QList<qint64>{1024 * mib - 4096};
    QTest::newRow("data at the start and further on") << QList<qint64>{0, 700 * mib};
}

// A 1 GB file with a few KB of data fits a volume with room for the data.
void TestFsFileCopy::copy_keeps_holes()
{
    QFETCH(QList<qint64>, data_at);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("sparse"));
    const TestMount mounted = TestMount::tmpfs(work, "16m");
    SKIP_UNLESS_MOUNTED(mounted);
    const off_t size = 1024 * 1024 * 1024;
    QByteArray data(4096, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char('a' + i % 23);
    const QString source = work + QStringLiteral("/sparse.img");
    QVERIFY(write_sparse(source, size, data_at, data));

    const QString target = work + QStringLiteral("/copy.img");
    const FsResult result = copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    struct stat st;
    QVERIFY(::stat(native(target).constData(), &st) == 0);
    QCOMPARE(st.st_size, size);
    QVERIFY2(qint64(st.st_blocks) * 512 <= 4 * 4096 * data_at.size(), qPrintable(QString::number(st.st_blocks)));
    for (qint64 at : data_at)
        QCOMPARE(read_at(target, off_t(at), data.size()), data);
    QCOMPARE(read_at(target, 256 * 1024 * 1024 + 1000, 8), QByteArray(8, '\0'));
}

void TestFsFileCopy::copy_clears_set_id_bits_for_another_owner_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<uint>("expected");
    QTest::newRow("file of another owner") << false << 1234u << 0u << 04755u << 0755u;
    // The copy keeps the group where it may, and with it the bit.
    QTest::newRow("file of another group") << false << 0u << 1234u << 02755u << 02755u;
    QTest::newRow("file of the copy's owner and group") << false << 0u << 0u << 06755u << 06755u;
    QTest::newRow("folder of another group") << true << 0u << 1234u << 02775u << 02775u;
}

// The copy belongs to whoever copies; set-ID bits would hand that user's rights out.
void TestFsFileCopy::copy_clears_set_id_bits_for_another_owner()
{
    QFETCH(bool, folder);
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(uint, mode);
    QFETCH(uint, expected);
    if (::geteuid() != 0)
        QSKIP("giving the source another owner needs root");
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("setid"));
    const QString source = work + QStringLiteral("/source");
    if (folder)
        QVERIFY(QDir().mkpath(source));
    else
        QVERIFY(write_file(source, "program"));
    // Changing the owner clears the bits, so they are set afterwards.
    QVERIFY(::chown(native(source).constData(), uid, gid) == 0);
    QVERIFY(::chmod(native(source).constData(), mode) == 0);

    const QString target = work + QStringLiteral("/target");
    const FsResult result = copy_item(source, target);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    struct stat st;
    QVERIFY(::stat(native(target).constData(), &st) == 0);
    QCOMPARE(uint(st.st_mode & 07777), expected);
    QCOMPARE(st.st_uid, ::geteuid());
}

void TestFsFileCopy::copy_reads_to_the_current_end_data()
{
    QTest::addColumn<bool>("grow");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<bool>("move");
    QTest::newRow("file grows while copied") << true << false << false;
    QTest::newRow("file shrinks while copied") << false << false << false;
    QTest::newRow("file with holes grows while copied") << true << true << false;
    QTest::newRow("file with holes shrinks while copied") << false << true << false;
    QTest::newRow("file shrinks while moved across volumes") << false << false << true;
}

// A file that grows is held to the end it has when the copy reaches it. One that
// becomes shorter than it was is reported, its copy is not kept, and a move
// leaves it where it is.
void TestFsFileCopy::copy_reads_to_the_current_end()
{
    QFETCH(bool, grow);
    QFETCH(bool, sparse);
    QFETCH(bool, move);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("changing"));
    const QString source = work + QStringLiteral("/log.bin");
    const qint64 mib = 1024 * 1024;
    QByteArray block(mib, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7 + i / 4096);
    if (sparse) {
        QList<qint64> at;
        for (int m = 0; m < 20; ++m) {
            if (m < 10 || m >= 16)
                at << m * mib;
        }
        QVERIFY(write_sparse(source, 20 * mib, at, block));
    } else {
        QVERIFY(write_file(source, block.repeated(20)));
    }
    std::optional<TestMount> volume;
    QString target = work + QStringLiteral("/copy.bin");
    if (move) {
        QVERIFY(QDir().mkpath(work + QStringLiteral("/other")));
        volume.emplace(TestMount::tmpfs(work + QStringLiteral("/other"), "64m"));
        SKIP_UNLESS_MOUNTED(*volume);
        target = work + QStringLiteral("/other/log.bin");
    }

    bool changed = false;
    FsProgress progress([&] {
        if (changed || progress.bytes_done() < 4 * mib)
            return;
        changed = true;
        if (grow) {
            QFile f(source);
            if (f.open(QIODevice::Append))
                f.write(QByteArray(mib + 5, 'g'));
        } else {
            ::truncate(native(source).constData(), 9 * mib + 5);
        }
    });
    const FsResult result = move ? move_item(source, target, &progress) : copy_item(source, target, &progress);
    QVERIFY(changed);
    const QByteArray expected = read_file(source);
    QCOMPARE(expected.size(), grow ? 21 * mib + 5 : 9 * mib + 5);
    if (!grow) {
        QVERIFY(!result.ok());
        QCOMPARE(result.failures().constFirst().path, source);
        QCOMPARE(result.failures().constFirst().problem, FsResult::Problem::ShrankWhileCopied);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 move ? QStringList() : QStringList{QStringLiteral("log.bin")});
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(read_file(target) == expected);
    // Nor does it hold on to room for the size the file had.
    struct stat st;
    QVERIFY(::stat(native(target).constData(), &st) == 0);
    QVERIFY2(qint64(st.st_blocks) * 512 <= expected.size() + mib, qPrintable(QString::number(st.st_blocks)));
}

void TestFsFileCopy::copy_keeps_content_where_metadata_is_refused_data()
{
    QTest::addColumn<bool>("refuse_mode");
    QTest::addColumn<bool>("refuse_times");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("text");
    QTest::newRow("permissions refused") << true << false << int(FsResult::Problem::PermissionsNotKept)
                                         << "copied, but its permissions could not be kept";
    QTest::newRow("times refused") << false << true << int(FsResult::Problem::TimesNotKept)
                                   << "copied, but its times could not be kept";
}

// Many FAT, exFAT and network volumes answer chmod with EPERM: the copies are
// whole all the same, so they stay, and the user learns what was not kept.
void TestFsFileCopy::copy_keeps_content_where_metadata_is_refused()
{
    QFETCH(bool, refuse_mode);
    QFETCH(bool, refuse_times);
    QFETCH(int, problem);
    QFETCH(QString, text);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("refused"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/sub")));
    QVERIFY(write_file(source + QStringLiteral("/a.txt"), "alpha"));
    const QByteArray big(70000, 'b');
    QVERIFY(write_file(source + QStringLiteral("/sub/b.bin"), big));

    const QString target = work + QStringLiteral("/target");
    FsResult result;
    {
        const RefusedMetadata refused(refuse_mode, refuse_times);
        result = copy_item(source, target);
    }
    QCOMPARE(read_file(target + QStringLiteral("/a.txt")), QByteArray("alpha"));
    QVERIFY(read_file(target + QStringLiteral("/sub/b.bin")) == big);
    QStringList paths;
    for (const FsResult::Failure &f : result.failures()) {
        QCOMPARE(int(f.problem), problem);
        QCOMPARE(f.error, EPERM);
        paths << f.path;
    }
    paths.sort();
    QCOMPARE(paths, (QStringList{target, target + QStringLiteral("/a.txt"), target + QStringLiteral("/sub"),
                                 target + QStringLiteral("/sub/b.bin")}));
    QVERIFY2(result.message().split(QLatin1Char('\n')).contains(target + QStringLiteral("/a.txt: ") + text),
             qPrintable(result.message()));
}

void TestFsFileCopy::copy_reports_progress_and_stops_when_cancelled_data()
{
    QTest::addColumn<bool>("within_big_file");
    QTest::newRow("between files") << false;
    QTest::newRow("within a large file") << true;
}

// Whatever was finished stays, the file being written goes, nothing else is
// touched, and the result tells a stop from a failure.
void TestFsFileCopy::copy_reports_progress_and_stops_when_cancelled()
{
    QFETCH(bool, within_big_file);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("cancel"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source));
    QMap<QString, QByteArray> contents;
    for (int i = 0; i < 4; ++i)
        contents.insert(QStringLiteral("small%1.txt").arg(i), QByteArray(100 + i, char('a' + i)));
    contents.insert(QStringLiteral("big.bin"), QByteArray(20 * 1024 * 1024, 'B'));
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        QVERIFY(write_file(source + QLatin1Char('/') + it.key(), it.value()));

    QStringList seen;
    FsProgress progress([&] {
        const QString current = progress.current_entry();
        if (seen.isEmpty() || seen.constLast() != current)
            seen << current;
        const bool in_big = current.endsWith(QLatin1String("/big.bin"));
        if (within_big_file ? in_big : progress.entries_done() == 2)
            progress.cancel();
    });
    const QString target = work + QStringLiteral("/target");
    const FsResult result = copy_item(source, target, &progress);
    QVERIFY(result.cancelled());
    QVERIFY(!result.ok());
    QVERIFY(result.failures().isEmpty());
    QCOMPARE(result.message(), QStringLiteral("Cancelled."));

    // The unfinished folder would look complete under the source's name: it goes
    // whole, and the source stays as it was.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(list_tree(source), QStringList(contents.keys()));
    for (const QString &path : seen)
        QVERIFY2(path.startsWith(source + QLatin1Char('/')), qPrintable(path));
    QVERIFY(seen.size() >= 2);
    const qint64 finished = contents.value(QFileInfo(seen.at(0)).fileName()).size()
                            + contents.value(QFileInfo(seen.at(1)).fileName()).size();
    if (within_big_file) {
        QVERIFY(seen.constLast().endsWith(QLatin1String("/big.bin")));
        QVERIFY(progress.bytes_done() > 0);
    } else {
        QCOMPARE(progress.bytes_done(), finished);
    }
}

void TestFsFileCopy::kernel_copy_failing_part_way_gives_the_same_bytes_data()
{
    QTest::addColumn<bool>("holes");
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("move");
    const int fails = int(FailingCalls::Which::SecondKernelCopy);
    const int ends = int(FailingCalls::Which::SecondKernelCopyEnds);
    QTest::newRow("dense file, kernel copy fails") << false << fails << false;
    QTest::newRow("file with holes, kernel copy fails") << true << fails << false;
    QTest::newRow("dense file, kernel copy ends early") << false << ends << false;
    QTest::newRow("file with holes, kernel copy ends early") << true << ends << false;
    QTest::newRow("move, kernel copy ends early") << false << ends << true;
}

// A 22 MiB image whose kernel copy fails, or answers that it is at the end,
// after the first 8 MiB: copied again from the start, or read on from there,
// never continued at an offset that another call moved, never cut short, and
// its holes only where the source has them.
void TestFsFileCopy::kernel_copy_failing_part_way_gives_the_same_bytes()
{
    QFETCH(bool, holes);
    QFETCH(int, which);
    QFETCH(bool, move);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("kernelcopy"));
    const QString source = work + QStringLiteral("/image.raw");
    const qint64 mib = 1024 * 1024;
    QByteArray data(9 * mib, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 4093) & 0xff);
    if (holes) {
        QVERIFY(write_sparse(source, 22 * mib, {0, 13 * mib}, data));
        struct stat st;
        QVERIFY(::stat(native(source).constData(), &st) == 0);
        if (qint64(st.st_blocks) * 512 >= st.st_size)
            QSKIP("this volume keeps no holes");
    } else {
        QVERIFY(write_file(source, data + data + data.left(4 * mib)));
    }
    const QByteArray expected = read_file(source);
    QCOMPARE(expected.size(), 22 * mib);

    // A move that copies: into a second folder of the same file system, whose
    // rename is refused by a mount of its own.
    std::optional<TestMount> volume;
    QString target = work + QStringLiteral("/copy.raw");
    if (move) {
        QVERIFY(QDir().mkpath(work + QStringLiteral("/other")));
        volume.emplace(TestMount::bind(work + QStringLiteral("/other"), work + QStringLiteral("/other")));
        SKIP_UNLESS_MOUNTED(*volume);
        target = work + QStringLiteral("/other/image.raw");
    }
    FsResult result;
    {
        const FailingCalls failing{FailingCalls::Which(which)};
        result = move ? move_item(source, target) : copy_item(source, target);
        if (FailingCalls::calls() < 2)
            QSKIP("the kernel's copy is not used between these files");
    }
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(read_file(target) == expected);
    if (holes) {
        struct stat st;
        QVERIFY(::stat(native(target).constData(), &st) == 0);
        QVERIFY2(qint64(st.st_blocks) * 512 >= 18 * mib, qPrintable(QString::number(st.st_blocks)));
    }
}

void TestFsFileCopy::failing_close_fails_the_copy_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("copy of a file") << "copy";
    QTest::newRow("move across volumes") << "move";
}

// A network volume may report a failed write only at close.
void TestFsFileCopy::failing_close_fails_the_copy()
{
    QFETCH(QString, operation);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("closing"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const bool move = operation == QLatin1String("move");
    std::optional<TestMount> mounted;
    if (move) {
        mounted.emplace(TestMount::tmpfs(other, "8m"));
        SKIP_UNLESS_MOUNTED(*mounted);
    }
    const QString source = work + QStringLiteral("/report.txt");
    QVERIFY(write_file(source, "quarterly figures"));

    const QString target = other + QStringLiteral("/report.txt");
    FsResult result;
    {
        const FailingCalls failing(FailingCalls::Which::Close);
        result = move ? move_item(source, target) : copy_item(source, target);
        QVERIFY(FailingCalls::calls() > 0);
    }
    QVERIFY(!result.ok());
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().path, target);
    QCOMPARE(result.failures().first().error, EIO);
    QCOMPARE(result.message(), target + QStringLiteral(": ") + error_text(EIO));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(read_file(source), QByteArray("quarterly figures"));
}

VANTREL_TEST_GUILESS_MAIN(TestFsFileCopy)
#include "tst_fs_filecopy.moc"
