/*
 * Builds trees on disk, runs search_walk() over them and checks which paths it reports, in which
 * order and with what information. The walk has two callback forms, one receiving the path alone
 * and one also an EntryInfo; the walk() helper wraps the first, while tests of the second call
 * search_walk() directly. Order is checked against expected_walk(), a separate and simpler model,
 * and the information walk is then checked against the plain one. The remaining tests cover
 * folders that vanish or cannot be read, the stop flag, great depth, Unicode matching and names
 * that are not UTF-8.
 */
#include "fs/fileops.h"
#include "fs/searchwalk.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"
#include "support/withoutdacoverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// Runs the plain walk to its end, as the flag stays true, and returns the paths in the order
// reported. The also callback runs inside the walk, right after a path is noted, so a test can
// change the tree while the walk is under way.
QStringList walk(const QString &start, const QString &pattern, FsResult *result = nullptr,
                 const std::function<void(const QString &)> &also = {})
{
    std::atomic<bool> running{true};
    QStringList found;
    const FsResult r = search_walk(start, pattern, running, [&](const QString &path) {
        found << path;
        if (also)
            also(path);
    });
    if (result)
        *result = r;
    return found;
}

// The expected order, worked out from Qt's unsorted listing: a folder's own
// matches (its sub-folders', links followed, before the others'), then each real
// sub-folder's tree in listing order.
void expected_walk(const QString &folder, const QString &pattern, QStringList &out)
{
    // QFileInfo::isDir() follows links, so a link to a folder is sorted with the folders, but
    // isSymLink() keeps it out of the list to enter. That also keeps a link cycle from recursing
    // without end.
    QStringList folders, others, enter;
    // System is needed for dangling links, which Qt leaves out of a listing otherwise. The listing
    // is unsorted, so the order is the file system's own and has to be worked out at run time.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        (info.isDir() ? folders : others) << info.fileName();
        if (info.isDir() && !info.isSymLink())
            enter << info.filePath();
    }
    for (const QString &name : folders + others) {
        if (name.toLower().contains(pattern.toLower()))
            out << folder + QLatin1Char('/') + name;
    }
    // Sub-folders are entered only after the folder's own matches are out, so alpha and beta.txt
    // both come before alpha/banana.txt.
    for (const QString &sub : enter)
        expected_walk(sub, pattern, out);
}

} // namespace

class TestFsWalk : public QObject
{
    Q_OBJECT

private slots:
    void order_hidden_and_links();
    // Qt Test runs the slot ending in _data first and then calls its partner once for each row it
    // added.
    void information_read_in_the_walk_data();
    void information_read_in_the_walk();
    void one_separator_after_trailing_one();
    void folder_vanishing_mid_walk_is_skipped();
    void unreadable_folder_is_skipped();
    void stop_flag_data();
    void stop_flag();
    void information_walk_keeps_the_plain_walks_order();
    void tree_five_thousand_levels_deep();
    void unicode_names_data();
    void unicode_names();
    void names_that_are_not_utf8_are_skipped();
};

void TestFsWalk::information_read_in_the_walk_data()
{
    QTest::addColumn<bool>("later");
    QTest::newRow("size and time now") << false;
    // What an entry is comes with the listing; only links are read at once.
    QTest::newRow("size and time later") << true;
}

void TestFsWalk::information_read_in_the_walk()
{
    QFETCH(bool, later);
    // What each match is, read relative to its folder while the walk holds it:
    // links count as what they lead to, and a dangling one as nothing.
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("walk_info"));
    // The sizes 1234 and 7 differ so that information handed to the wrong path would show.
    QVERIFY(make_file(start + QStringLiteral("/m_file"), 1234));
    QVERIFY(make_dir(start + QStringLiteral("/m_folder")));
    QVERIFY(make_file(start + QStringLiteral("/m_folder/m_inner"), 7));
    QVERIFY(QFile::link(start + QStringLiteral("/m_file"), start + QStringLiteral("/m_link")));
    QVERIFY(QFile::link(start + QStringLiteral("/m_folder"), start + QStringLiteral("/m_folder_link")));
    QVERIFY(QFile::link(start + QStringLiteral("/gone"), start + QStringLiteral("/m_dangling")));
    // 2001-09-09 01:46:40.250 UTC
    const struct timespec times[2] = {{1000000000, 250000000}, {1000000000, 250000000}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(start + QStringLiteral("/m_file")).constData(), times, 0) == 0);

    std::atomic<bool> running{true};
    QHash<QString, EntryInfo> found;
    const FsResult result = search_walk(start, QStringLiteral("m_"), running,
                                        [&](const QString &path, const EntryInfo &info) {
                                            // Cuts off the start folder and its slash, leaving
                                            // keys such as "m_folder/m_inner".
                                            found.insert(path.mid(start.size() + 1), info);
                                        },
                                        later ? SearchDetails::Later : SearchDetails::Now);
    QVERIFY(result.ok());
    // m_file, m_folder, m_folder/m_inner and the three links. Entering m_folder_link as well would
    // report m_inner a second time and make seven.
    QCOMPARE(found.size(), 6);

    const EntryInfo file = found.value(QStringLiteral("m_file"));
    QVERIFY(file.exists && !file.is_folder && !file.is_link);
    // details tells whether size and time have been read. For real files and folders that depends
    // on the mode asked for, so the values are compared only when they were read in the walk.
    QCOMPARE(file.details, !later);
    if (!later) {
        QCOMPARE(file.size, 1234);
        // 1000000000 seconds are 1000000000000 ms, and 250000000 ns add 250. A walk that dropped
        // the fraction would fail here.
        QCOMPARE(file.modified_ms, Q_INT64_C(1000000000250));
    }
    const EntryInfo link = found.value(QStringLiteral("m_link"));
    QVERIFY(link.exists && link.is_link && !link.is_folder);
    // Links have their details in both modes, as finding out what they lead to already takes a
    // read. The size and time are those of m_file, not of the link itself.
    QVERIFY(link.details);
    QCOMPARE(link.size, 1234);
    QCOMPARE(link.modified_ms, Q_INT64_C(1000000000250));
    const EntryInfo folder = found.value(QStringLiteral("m_folder"));
    QVERIFY(folder.exists && folder.is_folder && !folder.is_link);
    QCOMPARE(folder.details, !later);
    const EntryInfo folder_link = found.value(QStringLiteral("m_folder_link"));
    QVERIFY(folder_link.exists && folder_link.is_folder && folder_link.is_link);
    QVERIFY(folder_link.details);
    const EntryInfo inner = found.value(QStringLiteral("m_folder/m_inner"));
    QVERIFY(inner.exists && !inner.is_folder);
    if (!later)
        QCOMPARE(inner.size, 7);
    const EntryInfo dangling = found.value(QStringLiteral("m_dangling"));
    // A dangling link is still reported, as a link to nothing: its details count as read and its
    // size is 0.
    QVERIFY(!dangling.exists && dangling.is_link);
    QVERIFY(dangling.details);
    QCOMPARE(dangling.size, 0);
}

void TestFsWalk::order_hidden_and_links()
{
    // The start's own name matches too, and must not be reported.
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("walk_a_start"));
    QVERIFY(make_file(start + QStringLiteral("/beta.txt")));
    QVERIFY(make_file(start + QStringLiteral("/.hidden_a")));
    QVERIFY(make_file(start + QStringLiteral("/plain")));
    QVERIFY(make_dir(start + QStringLiteral("/alpha/gamma")));
    QVERIFY(make_file(start + QStringLiteral("/alpha/banana.txt")));
    QVERIFY(make_file(start + QStringLiteral("/alpha/gamma/data")));
    QVERIFY(make_dir(start + QStringLiteral("/zeta")));
    QVERIFY(make_file(start + QStringLiteral("/zeta/a_inside")));
    QVERIFY(make_dir(start + QStringLiteral("/.cache_a")));
    QVERIFY(make_file(start + QStringLiteral("/.cache_a/deep_a")));
    QVERIFY(QFile::link(start + QStringLiteral("/alpha"), start + QStringLiteral("/link_a")));
    QVERIFY(QFile::link(start + QStringLiteral("/beta.txt"), start + QStringLiteral("/file_link_a")));
    QVERIFY(QFile::link(start + QStringLiteral("/gone"), start + QStringLiteral("/dangling_a")));

    FsResult result;
    // The pattern is upper case and the names are lower case, so the comparison also proves that
    // case is ignored.
    const QStringList found = walk(start, QStringLiteral("A"), &result);
    QVERIFY(result.ok());

    QStringList expected;
    expected_walk(start, QStringLiteral("a"), expected);
    QCOMPARE(found, expected);

    // What the expectation rests on, spelled out.
    QVERIFY(!found.contains(start));
    QVERIFY(found.contains(start + QStringLiteral("/.hidden_a")));
    QVERIFY(found.contains(start + QStringLiteral("/.cache_a/deep_a")));
    QVERIFY(found.contains(start + QStringLiteral("/link_a")));
    QVERIFY(found.contains(start + QStringLiteral("/dangling_a")));
    QVERIFY(found.contains(start + QStringLiteral("/alpha/gamma/data")));
    QVERIFY(!found.filter(QStringLiteral("/link_a/")).size()); // tested, never entered
    // These three hold whatever order the file system lists in: a link to a folder goes with the
    // folders and so before beta.txt, a link to a file goes with the files and so after zeta, and
    // a folder's own matches precede those of its sub-folders.
    QVERIFY(found.indexOf(start + QStringLiteral("/link_a")) < found.indexOf(start + QStringLiteral("/beta.txt")));
    QVERIFY(found.indexOf(start + QStringLiteral("/file_link_a")) > found.indexOf(start + QStringLiteral("/zeta")));
    QVERIFY(found.indexOf(start + QStringLiteral("/alpha/banana.txt"))
            < found.indexOf(start + QStringLiteral("/alpha/gamma/data")));
    // Every entry made above has an "a" in its name: nine in the start folder, two in alpha and
    // one each in alpha/gamma, zeta and .cache_a.
    QCOMPARE(found.size(), 14);
}

void TestFsWalk::one_separator_after_trailing_one()
{
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("trailing"));
    QVERIFY(make_dir(start + QStringLiteral("/sub")));
    QVERIFY(make_file(start + QStringLiteral("/sub/hit")));
    // The start is passed with a slash at its end, and the reported path must not read
    // "trailing//sub/hit".
    const QStringList found = walk(start + QLatin1Char('/'), QStringLiteral("hit"));
    QCOMPARE(found, QStringList{start + QStringLiteral("/sub/hit")});
}

void TestFsWalk::folder_vanishing_mid_walk_is_skipped()
{
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("vanish"));
    QVERIFY(make_file(start + QStringLiteral("/trigger_hit")));
    QVERIFY(make_dir(start + QStringLiteral("/victim/inner")));
    QVERIFY(make_file(start + QStringLiteral("/victim/inner/inner_hit")));
    QVERIFY(make_dir(start + QStringLiteral("/keeper")));
    QVERIFY(make_file(start + QStringLiteral("/keeper/kept_hit")));

    // Listed with the start folder, gone by the time the walk gets to it.
    FsResult result;
    // trigger_hit is a match of the start folder itself, so it is reported before any sub-folder
    // is entered. By then victim has been listed, and it is removed before its turn whichever of
    // the two folders comes first. The QVERIFY returns from the lambda only, not from the test.
    const QStringList found = walk(start, QStringLiteral("hit"), &result, [&](const QString &path) {
        if (path.endsWith(QStringLiteral("trigger_hit")))
            QVERIFY(remove_tree(start + QStringLiteral("/victim")).ok());
    });
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(found, (QStringList{start + QStringLiteral("/trigger_hit"), start + QStringLiteral("/keeper/kept_hit")}));
}

void TestFsWalk::unreadable_folder_is_skipped()
{
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("locked"));
    QVERIFY(make_dir(start + QStringLiteral("/locked")));
    QVERIFY(make_file(start + QStringLiteral("/locked/secret_hit")));
    QVERIFY(make_dir(start + QStringLiteral("/open")));
    QVERIFY(make_file(start + QStringLiteral("/open/open_hit")));
    // A second locked folder lies deeper, next to a readable one, to show that the walk goes on
    // with the siblings after being refused.
    QVERIFY(make_dir(start + QStringLiteral("/open/locked_too")));
    QVERIFY(make_file(start + QStringLiteral("/open/locked_too/hidden_hit")));
    QVERIFY(make_dir(start + QStringLiteral("/open/later")));
    QVERIFY(make_file(start + QStringLiteral("/open/later/later_hit")));
    QVERIFY(::chmod(QFile::encodeName(start + QStringLiteral("/locked")).constData(), 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(start + QStringLiteral("/open/locked_too")).constData(), 0) == 0);

    QStringList found;
    FsResult result;
    {
        // Root with CAP_DAC_OVERRIDE reads a folder whatever its mode, so mode 0 hides nothing
        // until that privilege is dropped. The object lives only for this block, which holds just
        // the probe and the walk.
        WithoutDacOverride as_user;
        if (!as_user.active())
            QSKIP("cannot drop the privilege to read any folder, so nothing is unreadable here");
        // Tries the folder directly first. If it still opens, the test has nothing to prove and is
        // skipped rather than failed.
        const int probe = ::open(QFile::encodeName(start + QStringLiteral("/locked")).constData(), O_RDONLY | O_DIRECTORY);
        if (probe >= 0) {
            ::close(probe);
            QSKIP("the locked folder stays readable without the privilege");
        }
        found = walk(start, QStringLiteral("HIT"), &result);
    }
    QVERIFY(result.ok());
    // Which of the two matches comes first depends on the listing order, so the comparison is made
    // on sorted paths.
    found.sort();
    QCOMPARE(found, (QStringList{start + QStringLiteral("/open/later/later_hit"),
                                 start + QStringLiteral("/open/open_hit")}));
}

void TestFsWalk::stop_flag_data()
{
    QTest::addColumn<QStringList>("files");
    // 1 clears the flag inside the first match's callback. 0 never stops the walk, because the
    // count is already 1 when it is first compared.
    QTest::addColumn<int>("stop_after"); // matches; -1: stopped before the walk
    QTest::addColumn<int>("expected");

    // The file would match, so a count of 0 shows that the flag is looked at before anything is
    // reported.
    QTest::newRow("stopped before the start folder") << QStringList{"hit"} << -1 << 0;
    QTest::newRow("before the next name") << QStringList{"hit1", "hit2", "hit3"} << 1 << 1;
    QTest::newRow("before the next name, later") << QStringList{"hit1", "hit2", "hit3"} << 2 << 2;
    // Each folder holds one name: after the first match only folders come next.
    QTest::newRow("before the next folder") << QStringList{"s1/hit", "s2/hit", "s3/hit"} << 1 << 1;
    QTest::newRow("never stopped") << QStringList{"s1/hit", "s2/hit", "s3/hit"} << 0 << 3;
}

void TestFsWalk::stop_flag()
{
    QFETCH(QStringList, files);
    QFETCH(int, stop_after);
    QFETCH(int, expected);
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("stop"));
    for (const QString &file : files) {
        // The parent folder of the file: the start itself for "hit", and s1 below it for "s1/hit".
        QVERIFY(make_dir(QFileInfo(start + QLatin1Char('/') + file).path()));
        QVERIFY(make_file(start + QLatin1Char('/') + file));
    }
    std::atomic<bool> running{stop_after >= 0};
    int count = 0;
    // Clearing the flag in the callback must prevent the next call. With stop_after 1 and three
    // files, the count stays at 1 although two more names match.
    search_walk(start, QStringLiteral("hit"), running, [&](const QString &) {
        if (++count == stop_after)
            running = false;
    });
    QCOMPARE(count, expected);

    // The walk that reads information walks ahead in a thread of its own; what it
    // reports stops all the same.
    running = stop_after >= 0;
    count = 0;
    search_walk(start, QStringLiteral("hit"), running, [&](const QString &, const EntryInfo &) {
        if (++count == stop_after)
            running = false;
    });
    QCOMPARE(count, expected);
}

void TestFsWalk::information_walk_keeps_the_plain_walks_order()
{
    // More folders with matches than the walk may hold open ahead of the reader,
    // with matches both before and after each sub-folder's.
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("walk_info_order"));
    for (int folder = 0; folder < 150; ++folder) {
        const QString dir = start + QStringLiteral("/d%1").arg(folder);
        QVERIFY(make_dir(dir + QStringLiteral("/hit_sub")));
        // Each size is the folder number times ten plus the file number, so d12/hit_3 has 123
        // bytes. No two of these files share a size, which lets the check below notice information
        // that has slipped to a neighbour.
        for (int file = 0; file < 4; ++file)
            QVERIFY(make_file(dir + QStringLiteral("/hit_%1").arg(file), folder * 10 + file));
        QVERIFY(make_file(dir + QStringLiteral("/miss"), 1));
        QVERIFY(make_file(dir + QStringLiteral("/hit_sub/deep_hit"), folder));
    }
    const QStringList plain = walk(start, QStringLiteral("HIT"));
    // Each folder gives six matches: four files, hit_sub and the deep_hit inside it. Neither miss
    // nor the d0 to d149 folders contain the pattern.
    QCOMPARE(plain.size(), 150 * 6);

    std::atomic<bool> running{true};
    QStringList paths;
    QList<EntryInfo> infos;
    // No SearchDetails is passed, and the sizes and times checked below show that the walk must
    // fill them in by default.
    const FsResult result = search_walk(start, QStringLiteral("HIT"), running,
                                        [&](const QString &path, const EntryInfo &info) {
                                            paths << path;
                                            infos << info;
                                        });
    QVERIFY(result.ok());
    QCOMPARE(paths, plain);
    // Both lists grow by one in each callback, so an index means the same match in both. Nothing
    // changes the tree in between, which makes a fresh QFileInfo a fair reference.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QFileInfo file(paths.at(i));
        QCOMPARE(infos.at(i).is_folder, file.isDir());
        QCOMPARE(infos.at(i).size, file.size());
        QCOMPARE(infos.at(i).modified_ms, file.lastModified().toMSecsSinceEpoch());
    }
}

void TestFsWalk::tree_five_thousand_levels_deep()
{
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("deep"));
    // The path grows to 10,000 characters below the start, beyond Linux's PATH_MAX of 4096, so it
    // cannot be opened as one string. It is also more levels than the usual limit of 1024 open
    // descriptors would let a walk keep open at once.
    const int depth = 5000;
    int fd = ::open(QFile::encodeName(start).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i < depth; ++i) {
        QVERIFY(::mkdirat(fd, "d", 0755) == 0);
        // Opens the new level relative to its parent and then closes the parent, so building the
        // tree holds at most two descriptors at a time.
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(next >= 0);
        fd = next;
    }
    const int file = ::openat(fd, "needle", O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(file >= 0);
    ::close(file);
    ::close(fd);

    FsResult result;
    const QStringList found = walk(start, QStringLiteral("NEEDLE"), &result);
    QVERIFY(result.ok());
    QCOMPARE(found, QStringList{start + QStringLiteral("/d").repeated(depth) + QStringLiteral("/needle")});

    // Removing it must cope with the depth as well.
    const FsResult removed = remove_tree(start + QStringLiteral("/d"));
    // A message may contain the full path, so it is cut to 500 characters for the test log.
    QVERIFY2(removed.ok(), qPrintable(removed.message().left(500)));
    QVERIFY(QDir(start).isEmpty());
}

// Each row gives a search text and the names it must find among those made in unicode_names().
// Taken together they ask for case folding that treats both small sigmas alike but leaves the
// sharp s whole, and for composed and decomposed accents to count as equal.
void TestFsWalk::unicode_names_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80 smile.txt");
    const QString istanbul = QString::fromUtf8("\xC4\xB0stanbul.txt"); // capital I with dot above
    const QString sofia = QString::fromUtf8("\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91.txt");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // would become part of it. The Kelvin sign row is split for the same reason.
    const QString strasse = QString::fromUtf8("stra\xC3\x9F" "e.txt");
    QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80") << QStringList{smile};
    QTest::newRow("newline, any case") << QStringLiteral("E\nB") << QStringList{QStringLiteral("line\nbreak.txt")};
    // Lower-cased, the dotted capital I becomes two characters: i and a combining dot.
    QTest::newRow("dotted I, upper") << QString::fromUtf8("\xC4\xB0STANBUL") << QStringList{istanbul};
    QTest::newRow("dotted I, lowered form") << QString::fromUtf8("i\xCC\x87stan") << QStringList{istanbul};
    // Lower-cased, the name starts with i, a combining dot and then s, so an i directly followed
    // by s does not occur in it.
    QTest::newRow("dotted I is no plain i") << QStringLiteral("istanbul") << QStringList();
    // The match begins after a letter that grows from one character to two when lower-cased.
    QTest::newRow("tail after the longer letter") << QStringLiteral("STANBUL") << QStringList{istanbul};
    QTest::newRow("greek") << QString::fromUtf8("\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1") << QStringList{sofia};
    // Lower-casing keeps the sharp s as one letter, so the double s of the pattern finds nothing
    // to match.
    QTest::newRow("sharp s is lower-cased, not folded") << QStringLiteral("STRASSE") << QStringList();
    QTest::newRow("sharp s") << QString::fromUtf8("\xC3\x9F") << QStringList{strasse};
    // The Kelvin sign lower-cases to an ASCII k, which ASCII names must match.
    QTest::newRow("kelvin sign") << QString::fromUtf8("\xE2\x84\xAA" "elvin") << QStringList{QStringLiteral("Kelvin.txt")};
    QTest::newRow("ascii pattern in non-ascii name") << QStringLiteral("SMILE") << QStringList{smile};
    // The same name in both Unicode forms: composed, and decomposed as macOS hands it out.
    const QString composed = QString::fromUtf8("caf\xC3\xA9.txt");
    // In the expected lists this form comes first, because unicode_names() sorts by code unit: the
    // fourth character is e (U+0065) here and U+00E9 in the composed name.
    const QString decomposed = QString::fromUtf8("cafe\xCC\x81.txt");
    QTest::newRow("composed text finds both forms") << QString::fromUtf8("CAF\xC3\x89") << QStringList{decomposed, composed};
    QTest::newRow("decomposed text finds both forms") << QString::fromUtf8("cafe\xCC\x81") << QStringList{decomposed, composed};
    QTest::newRow("decomposed capital finds both forms") << QString::fromUtf8("E\xCC\x81.TXT") << QStringList{decomposed, composed};
    // The decomposed name does begin with the letters c, a, f, e, but the last one carries a
    // combining accent, so a match may not end between the two.
    QTest::newRow("the bare letter is not the accented one") << QStringLiteral("cafe") << QStringList();
    // Folded, a final sigma is the other sigma, as the capital is.
    QTest::newRow("final sigma") << QString::fromUtf8("\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82")
                                 << QStringList{QString::fromUtf8("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3.txt")};
}

void TestFsWalk::unicode_names()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("unicode"));
    // All ten files exist for each row, so a pattern that finds too much fails as well; plain.txt
    // is expected by no row. The two accented names must stay separate files, which needs a file
    // system that does not normalise names.
    const QStringList names{
        QString::fromUtf8("\xF0\x9F\x98\x80 smile.txt"), QStringLiteral("line\nbreak.txt"),
        QString::fromUtf8("\xC4\xB0stanbul.txt"),     QString::fromUtf8("\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91.txt"),
        QString::fromUtf8("stra\xC3\x9F" "e.txt"),    QStringLiteral("Kelvin.txt"),
        QStringLiteral("plain.txt"),                  QString::fromUtf8("caf\xC3\xA9.txt"),
        QString::fromUtf8("cafe\xCC\x81.txt"),        QString::fromUtf8("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3.txt"),
    };
    for (const QString &name : names)
        QVERIFY(make_file(start + QLatin1Char('/') + name));
    QStringList found = walk(start, pattern);
    for (QString &path : found) {
        // Checked before the cut, since remove() takes off that many characters whatever they are.
        QVERIFY(path.startsWith(start + QLatin1Char('/')));
        path.remove(0, start.size() + 1);
    }
    found.sort();
    QCOMPARE(found, expected);
}

// "a\xff.txt" reads as "a\u{FFFD}.txt", the name of another file: reporting it,
// or anything below a folder named so, would send the user to the wrong file.
void TestFsWalk::names_that_are_not_utf8_are_skipped()
{
    const QString start = TestEnvironment::instance().make_work_dir(QStringLiteral("notutf8"));
    // Kept as bytes for the POSIX calls below, because a QString cannot carry a lone \xff through
    // to the file system.
    const QByteArray folder = QFile::encodeName(start) + '/';
    // Qt's own removal cannot name these files; the program's can.
    const auto cleanup = qScopeGuard([&] { remove_tree(start); });
    // close() fails on the -1 of a failed open(), so the one comparison covers both calls.
    QVERIFY(::close(::open(QByteArray(folder + "a\xff.txt").constData(), O_WRONLY | O_CREAT, 0644)) == 0);
    // These three bytes are U+FFFD in proper UTF-8. This file really has the name that the one
    // above only appears to have, so it is the one that must be found.
    QVERIFY(::close(::open(QByteArray(folder + "a\xef\xbf\xbd.txt").constData(), O_WRONLY | O_CREAT, 0644)) == 0);
    // The folder's own name has no "a", but the file inside does. If the walk entered the folder,
    // that file would turn up in the result.
    QVERIFY(::mkdir(QByteArray(folder + "b\xff").constData(), 0755) == 0);
    QVERIFY(::close(::open(QByteArray(folder + "b\xff/a_inner.txt").constData(), O_WRONLY | O_CREAT, 0644)) == 0);

    FsResult result;
    QCOMPARE(walk(start, QStringLiteral("a"), &result), QStringList{start + QString::fromUtf8("/a\xef\xbf\xbd.txt")});
    // Names left out for their encoding do not count as failures of the walk.
    QVERIFY(result.ok());
    // A start that could be another folder is refused.
    walk(QFile::decodeName(folder + "b\xff"), QStringLiteral("a"), &result);
    QCOMPARE(result.failures().size(), 1);
    QCOMPARE(result.failures().first().problem, FsResult::Problem::AmbiguousName);
}

VANTREL_TEST_GUILESS_MAIN(TestFsWalk)
#include "tst_fs_walk.moc"
