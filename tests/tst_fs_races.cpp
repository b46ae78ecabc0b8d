#include "fs/fileops.h"
#include "fs/fsprogress.h"
#include "fs/searchwalk.h"
#include "fs/treeremover.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"
#include "fs/fsresult.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <unistd.h>

// A tree changed under a running removal, copy or search: an ancestor of the
// folder being worked on is swapped for a link to another tree. Deep trees make
// the operations give back the descriptors of far ancestors; when they take them
// again they must get the folders they left, never what the path now leads to.

namespace {

// Deeper than the folders an operation keeps open along its path.
constexpr int depth = 100;

// root/a/d/d/.../d, `depth` levels; every level holds s1/, d/ and s2/ (made in
// that order, so that one of them is listed after d whichever way the volume
// lists), a file in each of s1 and s2 named `file`, and a file "needle".
bool make_deep_tree(const QString &root, const QString &file)
{
    QString level = root + QStringLiteral("/a");
    for (int i = 0; i < depth; ++i) {
        for (const char *side : {"s1", "d", "s2"}) {
            if (!QDir().mkpath(level + QLatin1Char('/') + QLatin1String(side)))
                return false;
        }
        if (!write_file(level + QStringLiteral("/s1/") + file, "1") || !write_file(level + QStringLiteral("/s2/") + file, "2")
            || !write_file(level + QStringLiteral("/needle"), "n"))
            return false;
        level += QStringLiteral("/d");
    }
    return true;
}

} // namespace

class TestFsRaces : public QObject
{
    Q_OBJECT

private slots:
    void ancestor_swapped_for_a_link_data();
    void ancestor_swapped_for_a_link();
    void folder_swapped_before_its_removal_is_reported();
};

void TestFsRaces::ancestor_swapped_for_a_link_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("removal") << "remove";
    QTest::newRow("copy") << "copy";
    QTest::newRow("search walk") << "search";
}

void TestFsRaces::ancestor_swapped_for_a_link()
{
    QFETCH(QString, operation);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("swap"));
    // A volume of its own, which lists entries in a fixed order.
    const TestMount mounted = TestMount::tmpfs(work, "64m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString victim = work + QStringLiteral("/victim");
    const QString precious = work + QStringLiteral("/precious");
    QVERIFY(make_deep_tree(victim, QStringLiteral("victim.txt")));
    QVERIFY(make_deep_tree(precious, QStringLiteral("decoy.txt")));
    const QStringList precious_before = list_tree(precious);

    // Deep down, the top folder is renamed and a link to the other tree takes its place.
    bool swapped = false;
    auto swap_when_deep = [&](const QString &path) {
        if (swapped || path.count(QStringLiteral("/d/")) < depth - 5)
            return;
        swapped = true;
        QVERIFY(::rename(native(victim + QStringLiteral("/a")).constData(),
                         native(victim + QStringLiteral("/moved")).constData()) == 0);
        QVERIFY(::symlink("../precious/a", native(victim + QStringLiteral("/a")).constData()) == 0);
    };
    QStringList seen; // what the operation made or found
    if (operation == QLatin1String("remove")) {
        FsProgress progress([&] { swap_when_deep(progress.current_entry()); });
        TreeRemover({}, &progress).remove(victim + QStringLiteral("/a"));
    } else if (operation == QLatin1String("copy")) {
        FsProgress progress([&] { swap_when_deep(progress.current_entry()); });
        copy_item(victim + QStringLiteral("/a"), work + QStringLiteral("/copy"), &progress);
        seen = list_tree(work + QStringLiteral("/copy"));
    } else {
        std::atomic<bool> running{true};
        search_walk(victim + QStringLiteral("/a"), QString(), running, [&](const QString &path) {
            seen << path;
            swap_when_deep(path);
        });
    }
    QVERIFY(swapped);
    QCOMPARE(list_tree(precious), precious_before);
    for (const QString &path : seen)
        QVERIFY2(!path.endsWith(QLatin1String("decoy.txt")), qPrintable(path));
    if (operation != QLatin1String("remove"))
        QVERIFY(seen.filter(QStringLiteral("victim.txt")).size() == 2 * depth);
    else
        QCOMPARE(list_tree(victim + QStringLiteral("/moved")), QStringList());
}

// The removal that ends a move across volumes checks the source folder, then
// opens it: another folder put in its place in between is reported, not emptied.
void TestFsRaces::folder_swapped_before_its_removal_is_reported()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("folderswap"));
    const QString other = work + QStringLiteral("/other");
    QVERIFY(QDir().mkpath(other));
    const TestMount mounted = TestMount::tmpfs(other, "8m");
    SKIP_UNLESS_MOUNTED(mounted);
    const QString source = work + QStringLiteral("/album");
    QVERIFY(QDir().mkpath(source + QStringLiteral("/disc")));
    QVERIFY(write_file(source + QStringLiteral("/disc/track.flac"), "track"));
    // What is put in the source's place: a folder of the user's with the same shape.
    const QString swapped_in = work + QStringLiteral("/mine");
    QVERIFY(QDir().mkpath(swapped_in + QStringLiteral("/disc")));
    QVERIFY(write_file(swapped_in + QStringLiteral("/disc/track.flac"), "mine"));

    bool swapped = false;
    TreeRemover::checked_hook() = [&](const QString &path) {
        if (swapped || path != source)
            return;
        swapped = true;
        QVERIFY(::rename(native(source).constData(), native(work + QStringLiteral("/album moved")).constData()) == 0);
        QVERIFY(::rename(native(swapped_in).constData(), native(source).constData()) == 0);
    };
    const FsResult result = move_item(source, other + QStringLiteral("/album"));
    TreeRemover::checked_hook() = nullptr;

    QVERIFY(swapped);
    QCOMPARE(result.move_state(), FsResult::MoveState::InBothPlaces);
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().constFirst().path, source);
    QCOMPARE(result.failures().constFirst().problem, FsResult::Problem::Replaced);
    QCOMPARE(read_file(source + QStringLiteral("/disc/track.flac")), QByteArray("mine"));
    QCOMPARE(read_file(work + QStringLiteral("/album moved/disc/track.flac")), QByteArray("track"));
    QCOMPARE(read_file(other + QStringLiteral("/album/disc/track.flac")), QByteArray("track"));
}

VANTREL_TEST_GUILESS_MAIN(TestFsRaces)
#include "tst_fs_races.moc"
