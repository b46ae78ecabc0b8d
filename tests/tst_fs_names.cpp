/*
 * Checks the naming functions in two ways. Tables of strings go through the functions that only
 * compute text, while other tests build real entries in a work directory and compare the path or
 * result that comes back. Candidates are checked first as text for a given attempt number, then
 * through free_path, whose expected answers are the first candidate in that same order with
 * nothing on disk under it. Where Qt's file classes cannot express a path, because it is too long
 * or its bytes are not valid UTF-8, the entries are made and read with system calls.
 */
#include "fs/fileops.h"
#include "fs/filename.h"
#include "fs/freename.h"
#include "fs/itemtext.h"
#include "support/fixturefiles.h"
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Names and texts: base name and extension, the three free-name rules, the size
// and kind texts.
class TestFsNames : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by name alone: the one ending in _data runs first, then
    // the slot without the suffix runs once per row. Rename both together, or the test loses its
    // rows.
    void split_and_free_names_data();
    void split_and_free_names();
    void free_path_takes_first_free_name_data();
    void free_path_takes_first_free_name();
    void free_path_counts_dangling_link_as_taken();
    void free_names_stay_within_the_name_limit_data();
    void free_names_stay_within_the_name_limit();
    void free_path_names_fit_the_volume();
    void free_path_in_a_folder_beyond_the_path_limit();
    void operations_refuse_names_that_are_not_utf8_data();
    void operations_refuse_names_that_are_not_utf8();
    void join_path_adds_one_separator_data();
    void join_path_adds_one_separator();
    void size_texts_data();
    void size_texts();
    void kind_text_data();
    void kind_text();
};

// The extension starts at the last dot and keeps it, so base plus extension always gives the name
// back. Dots that open the name do not count: "..hidden" is all base, while ".a.b" splits into
// ".a" and ".b".
void TestFsNames::split_and_free_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("drop1");
    QTest::addColumn<QString>("drop2");
    QTest::addColumn<QString>("paste1");
    QTest::addColumn<QString>("paste2");
    QTest::addColumn<QString>("paste3");

    // Paste numbers lag one behind the attempt: attempt 1 gives "_Copy" without a number, attempt
    // 2 "_Copy1" and attempt 3 "_Copy2". Drop numbers equal the attempt.
    QTest::newRow("report.pdf") << "report.pdf" << "report" << ".pdf" << "report_1.pdf" << "report_2.pdf"
                                << "report_Copy.pdf" << "report_Copy1.pdf" << "report_Copy2.pdf";
    QTest::newRow("archive.tar.gz") << "archive.tar.gz" << "archive.tar" << ".gz" << "archive.tar_1.gz"
                                    << "archive.tar_2.gz" << "archive.tar_Copy.gz" << "archive.tar_Copy1.gz"
                                    << "archive.tar_Copy2.gz";
    QTest::newRow(".profile") << ".profile" << ".profile" << "" << ".profile_1" << ".profile_2" << ".profile_Copy"
                              << ".profile_Copy1" << ".profile_Copy2";
    QTest::newRow("..hidden") << "..hidden" << "..hidden" << "" << "..hidden_1" << "..hidden_2" << "..hidden_Copy"
                              << "..hidden_Copy1" << "..hidden_Copy2";
    QTest::newRow(".a.b") << ".a.b" << ".a" << ".b" << ".a_1.b" << ".a_2.b" << ".a_Copy.b" << ".a_Copy1.b"
                          << ".a_Copy2.b";
    // A trailing dot is an extension of its own, so the suffix goes in front of it: "a_1." and not
    // "a._1".
    QTest::newRow("a.") << "a." << "a" << "." << "a_1." << "a_2." << "a_Copy." << "a_Copy1." << "a_Copy2.";
    QTest::newRow("README") << "README" << "README" << "" << "README_1" << "README_2" << "README_Copy"
                            << "README_Copy1" << "README_Copy2";
    QTest::newRow("Photos") << "Photos" << "Photos" << "" << "Photos_1" << "Photos_2" << "Photos_Copy"
                            << "Photos_Copy1" << "Photos_Copy2";
    // The functions get only text and cannot tell a folder from a file, so a folder name with a
    // dot is split like a file name.
    QTest::newRow("Photos.2020") << "Photos.2020" << "Photos" << ".2020" << "Photos_1.2020" << "Photos_2.2020"
                                 << "Photos_Copy.2020" << "Photos_Copy1.2020" << "Photos_Copy2.2020";
}

void TestFsNames::split_and_free_names()
{
    QFETCH(QString, name);
    QFETCH(QString, base);
    QFETCH(QString, extension);
    const NameParts parts = split_name(name);
    QCOMPARE(parts.base, base);
    QCOMPARE(parts.extension, extension);

    QFETCH(QString, drop1);
    QFETCH(QString, drop2);
    // Attempt 0 is the unchanged name under all three rules, which lets a search for a free name
    // start with the wanted name itself.
    QCOMPARE(free_name_candidate(name, FreeNameRule::Drop, 0), name);
    QCOMPARE(free_name_candidate(name, FreeNameRule::Drop, 1), drop1);
    QCOMPARE(free_name_candidate(name, FreeNameRule::Drop, 2), drop2);

    QFETCH(QString, paste1);
    QFETCH(QString, paste2);
    QFETCH(QString, paste3);
    QCOMPARE(free_name_candidate(name, FreeNameRule::Paste, 0), name);
    QCOMPARE(free_name_candidate(name, FreeNameRule::Paste, 1), paste1);
    QCOMPARE(free_name_candidate(name, FreeNameRule::Paste, 2), paste2);
    QCOMPARE(free_name_candidate(name, FreeNameRule::Paste, 3), paste3);

    // New Folder numbers the whole name, whatever dots it holds.
    QCOMPARE(free_name_candidate(name, FreeNameRule::NewFolder, 0), name);
    QCOMPARE(free_name_candidate(name, FreeNameRule::NewFolder, 1), name + QStringLiteral(" 1"));
    // The number is written in plain decimal after one space, so "report.pdf" at attempt 12
    // becomes "report.pdf 12", with the extension no longer at the end.
    QCOMPARE(free_name_candidate(name, FreeNameRule::NewFolder, 12), name + QStringLiteral(" 12"));
}

// Here the names depend on what is on disk: "present" lists the entries made before the call. The
// rule travels as an int and is cast back in the test.
void TestFsNames::free_path_takes_first_free_name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");

    const int paste = int(FreeNameRule::Paste);
    const int drop = int(FreeNameRule::Drop);
    const int folder = int(FreeNameRule::NewFolder);
    QTest::newRow("paste free name stays") << "report.pdf" << paste << QStringList() << "report.pdf";
    QTest::newRow("paste taken") << "report.pdf" << paste << QStringList{"report.pdf"} << "report_Copy.pdf";
    QTest::newRow("paste copy taken") << "report.pdf" << paste << QStringList{"report.pdf", "report_Copy.pdf"}
                                      << "report_Copy1.pdf";
    // The search takes the first gap, not one past the highest number: "report.pdf" and
    // "report_Copy.pdf" are taken, "report_Copy1.pdf" is free, and the existing "report_Copy2.pdf"
    // is never reached.
    QTest::newRow("paste gap is reused")
        << "report.pdf" << paste << QStringList{"report.pdf", "report_Copy.pdf", "report_Copy2.pdf"}
        << "report_Copy1.pdf";
    QTest::newRow("paste folder") << "Photos" << paste << QStringList{"Photos/", "Photos_Copy/"} << "Photos_Copy1";
    QTest::newRow("drop taken") << "report.pdf" << drop << QStringList{"report.pdf"} << "report_1.pdf";
    QTest::newRow("drop two taken") << "report.pdf" << drop << QStringList{"report.pdf", "report_1.pdf"}
                                    << "report_2.pdf";
    QTest::newRow("drop dotfile") << ".profile" << drop << QStringList{".profile"} << ".profile_1";
    QTest::newRow("drop folder") << "Photos" << drop << QStringList{"Photos/"} << "Photos_1";
    QTest::newRow("new folder free") << "New Folder" << folder << QStringList() << "New Folder";
    QTest::newRow("new folder gap") << "New Folder" << folder << QStringList{"New Folder/", "New Folder 2/"}
                                    << "New Folder 1";
    // A file in the way counts as much as a folder.
    QTest::newRow("new folder file in the way") << "New Folder" << folder << QStringList{"New Folder", "New Folder 1"}
                                                << "New Folder 2";
}

// Entries ending in "/" are made as folders, the others as empty files.
void TestFsNames::free_path_takes_first_free_name()
{
    QFETCH(QString, name);
    QFETCH(int, rule);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    // All rows ask for a directory under the same label, and their expectations hold only if no
    // entry of an earlier row is left in it.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("freepath"));
    for (const QString &entry : present) {
        if (entry.endsWith(QLatin1Char('/'))) {
            // The trailing slash is only a marker in the table, so it is cut off before the folder
            // is made.
            QVERIFY(QDir(dir).mkdir(entry.chopped(1)));
        } else {
            // Opening for writing is what creates the empty file; the destructor closes it at the
            // end of the block.
            QFile f(dir + QLatin1Char('/') + entry);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(free_path(dir, name, FreeNameRule(rule)), dir + QLatin1Char('/') + expected);
}

void TestFsNames::free_path_counts_dangling_link_as_taken()
{
    // A link to nothing still holds the name: writing there would follow it.
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("dangling"));
    // The first argument is what the link points to, and "nowhere" is never created. A check that
    // follows links would find nothing and offer "report.pdf" as free.
    QVERIFY(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/report.pdf")));
    QCOMPARE(free_path(dir, QStringLiteral("report.pdf"), FreeNameRule::Drop), dir + QStringLiteral("/report_1.pdf"));
}

// The limit is 255 bytes of UTF-8, not characters. When a suffix would pass it, the end of the
// base is cut, and the suffix and extension stay complete.
void TestFsNames::free_names_stay_within_the_name_limit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("expected");
    const int paste = int(FreeNameRule::Paste);
    const int drop = int(FreeNameRule::Drop);
    const QString a = QStringLiteral("a");
    const QString e_acute = QString::fromUtf8("\xC3\xA9");        // two bytes
    // A cut counted in QString units could fall between the two halves of this character and leave
    // invalid text.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // four bytes, two UTF-16 units
    const QString txt = QStringLiteral(".txt");
    // 251 + 4 is exactly 255 bytes. "_Copy.txt" takes 9, which leaves 246 for the base.
    QTest::newRow("255 bytes, first paste name") << a.repeated(251) + txt << paste << 1
                                                 << a.repeated(246) + QStringLiteral("_Copy.txt");
    // One more digit costs one more byte of base: 255 - 10 = 245. The cut therefore depends on the
    // attempt and is worked out from the original name.
    QTest::newRow("255 bytes, second paste name") << a.repeated(251) + txt << paste << 2
                                                  << a.repeated(245) + QStringLiteral("_Copy1.txt");
    QTest::newRow("255 bytes, twelfth drop name") << a.repeated(251) + txt << drop << 12
                                                  << a.repeated(248) + QStringLiteral("_12.txt");
    // The base is 250 + 1 bytes and may keep 246, which is 123 two-byte characters. The "x" and
    // the last two of them go.
    QTest::newRow("two-byte characters stay whole") << e_acute.repeated(125) + QStringLiteral("x.txt") << paste << 1
                                                    << e_acute.repeated(123) + QStringLiteral("_Copy.txt");
    // The name has 248 + 6 = 254 bytes. "_1.txt" takes 6 and leaves 249, enough for all 62
    // four-byte characters and the "a", but not the "b".
    QTest::newRow("four-byte characters stay whole") << smile.repeated(62) + QStringLiteral("ab.txt") << drop << 1
                                                     << smile.repeated(62) + QStringLiteral("a_1.txt");
    // 246 bytes are left for the base, but 62 characters need 248. Only 61 fit, and the result is
    // 253 bytes long: room is left unused rather than a character split.
    QTest::newRow("four-byte characters, paste") << smile.repeated(62) + txt << paste << 1
                                                 << smile.repeated(61) + QStringLiteral("_Copy.txt");
    QTest::newRow("new folder") << QStringLiteral("n").repeated(255) << int(FreeNameRule::NewFolder) << 3
                                << QStringLiteral("n").repeated(253) + QStringLiteral(" 3");
}

void TestFsNames::free_names_stay_within_the_name_limit()
{
    QFETCH(QString, name);
    QFETCH(int, rule);
    QFETCH(int, attempt);
    QFETCH(QString, expected);
    const QString candidate = free_name_candidate(name, FreeNameRule(rule), attempt);
    QCOMPARE(candidate, expected);
    // The size is taken after conversion to UTF-8, since QString::size() counts UTF-16 units and
    // would pass names that are too long on disk.
    QVERIFY(candidate.toUtf8().size() <= 255);
}

// The names found can be made: a 255-byte name's copy is made, and made again.
void TestFsNames::free_path_names_fit_the_volume()
{
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("longname"));
    // 250 + 1 + 4 bytes: the name is exactly at the limit, so any suffix forces a cut.
    const QString name = QString::fromUtf8("\xC3\xA9").repeated(125) + QStringLiteral("x.txt");
    QVERIFY(make_file(dir + QLatin1Char('/') + name));
    for (int i = 0; i < 2; ++i) {
        const QString path = free_path(dir, name, FreeNameRule::Paste);
        QVERIFY(path.startsWith(dir + QLatin1Char('/')));
        // The file must exist before the next round, because free_path sees it on disk and moves
        // on from "_Copy" to "_Copy1".
        QVERIFY2(make_file(path), qPrintable(path));
    }
    // The original and two copies. A smaller count would mean that two of the shortened names had
    // fallen together.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 3);
}

// Beyond PATH_MAX the folder is reached a piece at a time.
void TestFsNames::free_path_in_a_folder_beyond_the_path_limit()
{
    const QString top = TestEnvironment::instance().make_work_dir(QStringLiteral("deepname"));
    // Qt's own removal stops at the path limit; the program's does not.
    const auto cleanup = qScopeGuard([&] { remove_tree(top); });
    QString deep = top;
    // Each piece stays under the 255-byte name limit, so only the length of the whole path is out
    // of bounds. Twenty levels add 20 * 251 = 5020 bytes, more than Linux's PATH_MAX of 4096.
    const QByteArray piece(250, 'p');
    int fd = ::open(QFile::encodeName(deep).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i < 20; ++i) {
        QVERIFY(::mkdirat(fd, piece.constData(), 0755) == 0);
        // The next level is opened relative to the current one, since a full path would be refused
        // once it is too long. The old descriptor is closed before the check, so that a failure
        // does not leave it open.
        const int next = ::openat(fd, piece.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(next >= 0);
        fd = next;
        deep += QLatin1Char('/') + QString::fromLatin1(piece);
    }
    const int file = ::openat(fd, "x.txt", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ::close(fd);
    QVERIFY(file >= 0);
    ::close(file);
    // Guards the test itself: with a shorter path, the checks below would pass without touching
    // the case they are meant for.
    QVERIFY(QFile::encodeName(deep).size() > PATH_MAX);

    // Both answers are needed. If "path too long" were read as "not there", x.txt would be offered
    // although it exists; if it were read as "taken", y.txt would not come back unchanged.
    QCOMPARE(free_path(deep, QStringLiteral("x.txt"), FreeNameRule::Paste), deep + QStringLiteral("/x_Copy.txt"));
    QCOMPARE(free_path(deep, QStringLiteral("y.txt"), FreeNameRule::Paste), deep + QStringLiteral("/y.txt"));
}

void TestFsNames::operations_refuse_names_that_are_not_utf8_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("given");   // the bytes whose decoded name is handed over
    QTest::addColumn<QByteArray>("lookalike"); // another name that reads the same, if any
    QTest::addColumn<bool>("refused");
    // The byte 0xFF cannot occur in UTF-8 and decodes to U+FFFD. The bytes EF BF BD are the valid
    // encoding of that same character, so the two names differ on disk but are equal as QStrings.
    const QByteArray invalid("a\xff.txt");
    const QByteArray replacement("a\xef\xbf\xbd.txt");
    QTest::newRow("move") << "move" << invalid << replacement << true;
    QTest::newRow("copy") << "copy" << invalid << replacement << true;
    QTest::newRow("remove") << "remove" << invalid << replacement << true;
    // The valid name is refused as well, because its text fits both files and does not say which
    // one is meant.
    QTest::newRow("move, the valid one of the two") << "move" << replacement << invalid << true;
    // The doubtful part may be a parent folder: "x.txt" itself is plain, but two folders read the
    // same.
    QTest::newRow("folder on the way") << "move" << QByteArray("d\xff/x.txt") << QByteArray("d\xef\xbf\xbd/x.txt")
                                       << true;
    // A real U+FFFD that nothing else reads like is just a name.
    QTest::newRow("replacement character alone") << "move" << replacement << QByteArray() << false;
}

// "a\xff.txt" is shown as "a\u{FFFD}.txt", which is also the name of
// "a\xef\xbf\xbd.txt": acting on the text could act on the other file.
void TestFsNames::operations_refuse_names_that_are_not_utf8()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, lookalike);
    QFETCH(bool, refused);
    const QString dir = TestEnvironment::instance().make_work_dir(QStringLiteral("notutf8"));
    // Paths for the system calls are put together as bytes, because a trip through QString would
    // lose the 0xFF.
    const QByteArray folder = QFile::encodeName(dir) + '/';
    // Qt's own removal cannot name these files; the program's can.
    const auto cleanup = qScopeGuard([&] { remove_tree(dir); });
    // Makes the parent folder if the relative name has one, then the file. The result of mkdir is
    // not looked at, as a missing folder makes the open fail. O_EXCL makes planting fail if the
    // name already exists, so the two lookalikes are certain to be separate files.
    auto plant = [&](const QByteArray &relative, const QByteArray &content) {
        const qsizetype slash = relative.indexOf('/');
        if (slash > 0)
            ::mkdir(QByteArray(folder + relative.left(slash)).constData(), 0755);
        const int fd = ::open(QByteArray(folder + relative).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size() && ::close(fd) == 0;
    };
    QVERIFY(plant(given, "given"));
    if (!lookalike.isEmpty())
        QVERIFY(plant(lookalike, "lookalike"));
    // Returns "missing" for a file that cannot be opened or read, so that a lost file shows up in
    // the comparison. The buffer has no terminating zero, hence the explicit length; 32 bytes are
    // more than the longest planted text.
    auto content = [&](const QByteArray &relative) {
        const int fd = ::open(QByteArray(folder + relative).constData(), O_RDONLY);
        char buffer[32];
        const ssize_t n = fd < 0 ? -1 : ::read(fd, buffer, sizeof buffer);
        if (fd >= 0)
            ::close(fd);
        return n < 0 ? QByteArray("missing") : QByteArray(buffer, n);
    };

    // This is the text the program would hold after listing the folder. For an invalid name it no
    // longer encodes back to the bytes on disk.
    const QString path = QFile::decodeName(folder + given);
    const QString target = dir + QStringLiteral("/target.txt");
    FsResult result;
    if (operation == QLatin1String("move"))
        result = move_item(path, target);
    else if (operation == QLatin1String("copy"))
        result = copy_item(path, target);
    else
        result = remove_tree(path);
    // The bystander must keep its content whether or not the operation was refused.
    if (!lookalike.isEmpty())
        QCOMPARE(content(lookalike), QByteArray("lookalike"));
    if (refused) {
        // The message starts with the full path as it was given, even where only a folder on the
        // way is in doubt.
        QCOMPARE(result.message(), path + QStringLiteral(": the name is not valid UTF-8 and could be taken for "
                                                         "another; rename it first"));
        QCOMPARE(result.failures().first().problem, FsResult::Problem::AmbiguousName);
        QCOMPARE(content(given), QByteArray("given"));
        QVERIFY(!QFileInfo::exists(target));
    } else {
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(content("target.txt"), QByteArray("given"));
    }
}

// A separator is added only where the folder does not already end in one. The root is the everyday
// case: "/" and "usr" must not become "//usr".
void TestFsNames::join_path_adds_one_separator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("root") << "/" << "usr" << "/usr";
    QTest::newRow("folder") << "/home/ann" << "a.txt" << "/home/ann/a.txt";
    QTest::newRow("trailing separator") << "/home/ann/" << "a.txt" << "/home/ann/a.txt";
}

void TestFsNames::join_path_adds_one_separator()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(join_path(folder, name), joined);
}

void TestFsNames::size_texts_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("properties");

    // The constants are qint64 so that the products are computed in 64 bits; as int, 1024 * GB
    // would overflow.
    const qint64 KB = 1024, MB = KB * KB, GB = MB * KB, TB = GB * KB, PB = TB * KB;
    QTest::newRow("0") << qint64(0) << "0.0 B" << "0.00 B";
    QTest::newRow("1023") << qint64(1023) << "1023.0 B" << "1023.00 B";
    QTest::newRow("1024") << KB << "1.0 KB" << "1.00 KB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB" << "1.50 KB";
    // The unit is chosen from the byte count before rounding: 1048575 / 1024 is 1023.999, still
    // KB, and rounds to "1024.0" instead of moving up to "1.0 MB".
    QTest::newRow("1048575 rounds up") << MB - 1 << "1024.0 KB" << "1024.00 KB";
    QTest::newRow("1048576") << MB << "1.0 MB" << "1.00 MB";
    QTest::newRow("just below 1024 GB") << 1024 * GB - 1 << "1024.0 GB" << "1024.00 GB";
    // From 1024 GB on, the search text is empty, while the properties text goes on to TB and PB.
    QTest::newRow("1024 GB") << 1024 * GB << "" << "1.00 TB";
    QTest::newRow("1 TB") << TB << "" << "1.00 TB";
    QTest::newRow("1024 TB") << 1024 * TB << "" << "1.00 PB";
    // PB is the last unit, so the number simply grows past 1024. 3072 PB is 3 * 2^60 bytes, which
    // still fits in a qint64.
    QTest::newRow("3072 PB") << 3072 * PB << "" << "3072.00 PB";
}

void TestFsNames::size_texts()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, search);
    QFETCH(QString, properties);
    QCOMPARE(search_size_text(bytes), search);
    QCOMPARE(format_size(bytes), properties);
}

// The kind is the upper-cased text after the last dot, followed by " File"; the folder flag
// overrides the name. With nothing after the dot, or no dot at all, the leading space remains.
void TestFsNames::kind_text_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "Photos.2020" << true << "Folder";
    QTest::newRow("one dot") << "report.pdf" << false << "PDF File";
    QTest::newRow("several dots") << "archive.tar.gz" << false << "GZ File";
    // Here a leading dot does count, unlike in split_name, which gives ".profile" no extension.
    // The two rules are separate, and one cannot stand in for the other.
    QTest::newRow("leading dot only") << ".profile" << false << "PROFILE File";
    QTest::newRow("two leading dots") << "..hidden" << false << "HIDDEN File";
    QTest::newRow("trailing dot") << "a." << false << " File";
    QTest::newRow("no dot") << "README" << false << " File";
    QTest::newRow("mixed case") << "photo.JpEg" << false << "JPEG File";
}

void TestFsNames::kind_text()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, kind);
    QCOMPARE(search_kind_text(name, folder), kind);
}

// The Q_OBJECT class is defined in a .cpp and not in a header, so its moc output is included at
// the end, where the class is complete.
VANTREL_TEST_GUILESS_MAIN(TestFsNames)
#include "tst_fs_names.moc"
