/*
 * Provokes real failures of copy_item and move_item on disk and compares the text of the FsResult
 * they return. The causes are missing paths, a file used as a folder, a read-only mount and links
 * to nothing, none of which depend on the user's file permissions. The data slots supply the rows,
 * and the slots they belong to build a work folder, run one operation and check the message. The
 * wording of an error comes from error_text(), so the tests fix the layout of a message and not
 * the system's own text.
 */
#include "fs/fileops.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <unistd.h>

// What the paste and drop error boxes show: FsResult::message() after real
// operations. It names the path where the problem is, keeps long lists short,
// and shows control characters in names as escapes.
class TestFsMessages : public QObject
{
    Q_OBJECT

private slots:
    void names_the_path_where_the_problem_is_data();
    void names_the_path_where_the_problem_is();
    void lists_ten_failures_then_counts_the_rest_data();
    void lists_ten_failures_then_counts_the_rest();
    void shows_control_characters_visibly_data();
    void shows_control_characters_visibly();
};

void TestFsMessages::names_the_path_where_the_problem_is_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("source");   // relative to the work folder
    QTest::addColumn<QString>("target");   // relative to the work folder
    QTest::addColumn<QString>("reported"); // relative to the work folder
    QTest::addColumn<int>("error");
    // The file to be copied exists, so the message must name the missing folder and not the target
    // inside it.
    QTest::newRow("copy into a missing folder") << "copy" << "file.txt" << "missing/file.txt" << "missing" << ENOENT;
    QTest::newRow("move into a missing folder") << "move" << "file.txt" << "missing/file.txt" << "missing" << ENOENT;
    // The parent of the target is reported here too, although the obstacle is file.txt one level
    // higher; ENOTDIR tells that a part of the path is not a folder.
    QTest::newRow("copy into a folder below a file") << "copy" << "file.txt" << "file.txt/inner/file.txt"
                                                     << "file.txt/inner" << ENOTDIR;
    QTest::newRow("copy of a missing source") << "copy" << "gone.txt" << "copy.txt" << "gone.txt" << ENOENT;
    QTest::newRow("move of a missing source") << "move" << "gone.txt" << "copy.txt" << "gone.txt" << ENOENT;
    QTest::newRow("move into a read-only volume") << "move" << "file.txt" << "readonly/file.txt" << "readonly"
                                                  << EROFS;
    QTest::newRow("copy of a folder into a read-only volume") << "copy" << "folder" << "readonly/folder"
                                                              << "readonly" << EROFS;
}

void TestFsMessages::names_the_path_where_the_problem_is()
{
    QFETCH(QString, operation);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, reported);
    QFETCH(int, error);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("where"));
    QVERIFY(write_file(work + QStringLiteral("/file.txt"), "content"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/folder/sub")));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/readonly")));
    // Mounted for every row, but a failed mount skips only the rows whose target lies on it; the
    // others need no mount.
    const TestMount mounted = TestMount::tmpfs(work + QStringLiteral("/readonly"), "1m", TestMount::Access::ReadOnly);
    if (target.startsWith(QLatin1String("readonly")))
        SKIP_UNLESS_MOUNTED(mounted);

    const QString from = work + QLatin1Char('/') + source;
    const QString to = work + QLatin1Char('/') + target;
    const FsResult result = operation == QLatin1String("copy") ? copy_item(from, to) : move_item(from, to);
    // The whole message is compared, so a second line or a trailing newline would fail as well.
    QCOMPARE(result.message(), work + QLatin1Char('/') + reported + QStringLiteral(": ") + error_text(error));
    // Holds for the moves too: a move that fails must leave its source in place.
    QCOMPARE(read_file(work + QStringLiteral("/file.txt")), QByteArray("content"));
}

void TestFsMessages::lists_ten_failures_then_counts_the_rest_data()
{
    QTest::addColumn<int>("failures");
    QTest::newRow("three") << 3;
    QTest::newRow("ten") << 10;
    // The first count with a closing line: ten failures and "… and 1 more" make 11 lines.
    // Twenty-five also give 11 lines, ending in "… and 15 more".
    QTest::newRow("eleven") << 11;
    QTest::newRow("twenty-five") << 25;
}

// A folder with many links to nothing: each fails alone, the rest is copied.
void TestFsMessages::lists_ten_failures_then_counts_the_rest()
{
    QFETCH(int, failures);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("many"));
    const QString source = work + QStringLiteral("/source");
    QVERIFY(QDir().mkpath(source));
    QVERIFY(write_file(source + QStringLiteral("/good.txt"), "good"));
    // The link target "nowhere" does not exist, so following a link fails with ENOENT. One such
    // link costs one failure and does not end the copy.
    for (int i = 0; i < failures; ++i)
        QVERIFY(::symlink("nowhere", native(source + QStringLiteral("/dangling%1").arg(i)).constData()) == 0);

    const FsResult result = copy_item(source, work + QStringLiteral("/target"));
    QCOMPARE(result.failures().size(), failures);
    const QStringList lines = result.message().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), std::min(failures, 10) + (failures > 10 ? 1 : 0));
    for (int i = 0; i < std::min(failures, 10); ++i) {
        // Lines must come in the order of failures(). Which link comes first is left open, because
        // a folder is not read in a fixed order; hence only the start of the name is checked
        // below.
        QCOMPARE(lines.at(i), result.failures().at(i).path + QStringLiteral(": ") + error_text(ENOENT));
        QVERIFY(lines.at(i).startsWith(source + QStringLiteral("/dangling")));
    }
    if (failures > 10)
        QCOMPARE(lines.constLast(), QStringLiteral("… and %1 more").arg(failures - 10));
    // The good file must arrive even when the links beside it fail.
    QCOMPARE(read_file(work + QStringLiteral("/target/good.txt")), QByteArray("good"));
}

void TestFsMessages::shows_control_characters_visibly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("newline") << "two\nlines" << "two\\nlines";
    QTest::newRow("tab") << "a\tb" << "a\\tb";
    QTest::newRow("carriage return") << "over\rwrite" << "over\\rwrite";
    QTest::newRow("escape") << "\x1b[31mred" << "\\x1B[31mred";
    QTest::newRow("delete") << "del\x7f" << "del\\x7F";
    // The literal is split before the "b" because a hex escape takes in all the hex digits that
    // follow, and b is one of them.
    QTest::newRow("line separator") << QString::fromUtf8("a\xE2\x80\xA8" "b") << "a\\u2028b";
    QTest::newRow("next line") << QString::fromUtf8("a\xC2\x85" "b") << "a\\x85b";
    // Characters that reorder the text around them or take no room.
    QTest::newRow("right-to-left override") << QString::fromUtf8("invoice\xE2\x80\xAE" "fdp.exe") << "invoice\\u202Efdp.exe";
    QTest::newRow("left-to-right embedding and pop") << QString::fromUtf8("\xE2\x80\xAA" "a\xE2\x80\xAC") << "\\u202Aa\\u202C";
    QTest::newRow("isolates") << QString::fromUtf8("\xE2\x81\xA6" "a\xE2\x81\xA9") << "\\u2066a\\u2069";
    QTest::newRow("marks") << QString::fromUtf8("\xE2\x80\x8E" "a\xE2\x80\x8F" "b\xD8\x9C") << "\\u200Ea\\u200Fb\\u061C";
    QTest::newRow("zero width") << QString::fromUtf8("a\xE2\x80\x8B" "b\xE2\x80\x8C" "c\xE2\x80\x8D" "d") << "a\\u200Bb\\u200Cc\\u200Dd";
    QTest::newRow("word joiner and byte order mark") << QString::fromUtf8("a\xEF\xBB\xBF" "b\xE2\x81\xA0" "c") << "a\\uFEFFb\\u2060c";
    QTest::newRow("soft hyphen") << QString::fromUtf8("in\xC2\xAD" "voice") << "in\\xADvoice";
    // QString stores U+E0041 as two UTF-16 units, DB40 and DC41. The expected text has a single
    // escape, so the pair must be joined before it is judged and printed.
    QTest::newRow("tag beyond the first plane") << QString::fromUtf8("a\xF3\xA0\x81\x81" "b") << "a\\U000E0041b";
    // The counterpart: an accented letter and an emoji, which is also a pair of units, must pass
    // unchanged.
    QTest::newRow("plain") << QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80") << QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80");
}

// A name cannot fake lines of a message: it stays on its own line, readable.
void TestFsMessages::shows_control_characters_visibly()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("control"));
    const QString source = work + QLatin1Char('/') + name;
    // A link to nothing is the simplest way to get an error for a name of one's choice, as copying
    // it fails with ENOENT.
    QVERIFY(::symlink("nowhere", native(source).constData()) == 0);

    const FsResult result = copy_item(source, work + QStringLiteral("/copy"));
    // The path in the failure keeps the raw name, so it can still be used to find the file; only
    // message() escapes it.
    QCOMPARE(result.failures().first().path, source);
    QCOMPARE(result.message(), work + QLatin1Char('/') + shown + QStringLiteral(": ") + error_text(ENOENT));
}

VANTREL_TEST_GUILESS_MAIN(TestFsMessages)
#include "tst_fs_messages.moc"
