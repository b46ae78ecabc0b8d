/*
 * Each test hands an item to move_to_trash and then reads the disk: the item gone or still there,
 * its content under the Trash's files folder and its .trashinfo record under info. Tests that use
 * the environment's own home share one Trash, so they list info before and after the call and work
 * with the name that was added. Tests that need a special home set it through HomeFolders around
 * that single call. Those for other volumes mount a tmpfs over their work folder, which makes that
 * folder the volume's top.
 */
#include "fs/trash.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

// The desktop's Trash: the home volume's under the data folder, made where it
// is missing and never anywhere else in the home folder; another volume's at
// its top; a Trash that cannot be used leaves the item where it is.

namespace {

// Looks at a link itself, not at its target. The mask keeps the sticky, setuid and setgid bits, so
// a comparison with 0700 also fails if one of them is set. A missing path gives 0, which equals no
// mode expected here.
mode_t mode_of(const QString &path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The environment of one test: HOME and XDG_DATA_HOME as given (an empty data
// folder unsets it), put back when this goes.
class HomeFolders
{
public:
    // The old values are saved in the initializers, before the body overwrites them. The
    // environment belongs to the whole process, so an object of this class should live only as
    // long as the call it is meant for.
    HomeFolders(const QString &home, const QString &data)
        : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("HOME", native(home));
        if (data.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", native(data));
    }
    ~HomeFolders()
    {
        qputenv("HOME", m_home);
        qputenv("XDG_DATA_HOME", m_data);
    }
    // A copy would put the old values back a second time, possibly after something else had
    // changed them.
    HomeFolders(const HomeFolders &) = delete;
    HomeFolders &operator=(const HomeFolders &) = delete;

private:
    QByteArray m_home;
    QByteArray m_data;
};

} // namespace

class TestFsTrash : public QObject
{
    Q_OBJECT

private slots:
    void home_trash_is_made_where_missing_data();
    void home_trash_is_made_where_missing();
    void taken_names_get_another();
    void other_volume_has_its_own_trash();
    void unusable_trash_leaves_the_item();
    void longest_names_are_trashed_data();
    void longest_names_are_trashed();
    void volume_trash_is_judged_on_what_was_opened_data();
    void volume_trash_is_judged_on_what_was_opened();
    void file_without_record_in_the_trash_is_never_replaced();
    void dot_dot_after_a_link_is_resolved_by_the_system();
};

void TestFsTrash::home_trash_is_made_where_missing_data()
{
    QTest::addColumn<QString>("data"); // XDG_DATA_HOME below the home folder, or none
    QTest::addColumn<QString>("trash");
    // With no data folder set, the Trash must be found at the default place below the home folder,
    // and .local and share have to be made on the way.
    QTest::newRow("no .local in the home folder") << "" << ".local/share/Trash";
    QTest::newRow("data folder missing") << "data" << "data/Trash";
}

void TestFsTrash::home_trash_is_made_where_missing()
{
    QFETCH(QString, data);
    QFETCH(QString, trash);
    const QString home = TestEnvironment::instance().make_work_dir(QStringLiteral("bare-home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/docs")));
    // A bait: the home folder has its own "files" with a dup.txt. Code that took the home folder
    // for the Trash would store the item here or see its name as taken.
    QVERIFY(QDir().mkpath(home + QStringLiteral("/files")));
    QVERIFY(write_file(home + QStringLiteral("/files/dup.txt"), "the user's own"));
    const QString item = home + QStringLiteral("/docs/dup.txt");
    QVERIFY(write_file(item, "to the trash"));

    FsResult result;
    {
        // The block ends right after the call, so the checks below run with the usual environment
        // again.
        const HomeFolders folders(home, data.isEmpty() ? QString() : home + QLatin1Char('/') + data);
        result = move_to_trash(item);
    }
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(item));
    const QString base = home + QLatin1Char('/') + trash;
    QCOMPARE(read_file(base + QStringLiteral("/files/dup.txt")), QByteArray("to the trash"));
    // All three folders were made by the call, and each must be closed to other users, since the
    // Trash holds files from private folders.
    for (const QString &folder : QStringList{base, base + QStringLiteral("/files"), base + QStringLiteral("/info")})
        QCOMPARE(mode_of(folder), mode_t(0700));
    // The record has the form of an ini file, so QSettings reads it, with the group and the key
    // joined by a slash.
    const QSettings info(base + QStringLiteral("/info/dup.txt.trashinfo"), QSettings::IniFormat);
    QCOMPARE(info.value(QStringLiteral("Trash Info/Path")).toString(), item);
    const QDateTime deleted =
        QDateTime::fromString(info.value(QStringLiteral("Trash Info/DeletionDate")).toString(), Qt::ISODate);
    QVERIFY(deleted.isValid());
    // The date carries no zone and is read as local time, like the current time it is compared
    // with. Ten minutes either way leave room for a slow run, while a time written in UTC would
    // fail in zones an hour or more away.
    QVERIFY(qAbs(deleted.secsTo(QDateTime::currentDateTime())) < 600);
    // Nothing went into the home folder itself.
    QCOMPARE(QDir(home + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("dup.txt")});
    QCOMPARE(read_file(home + QStringLiteral("/files/dup.txt")), QByteArray("the user's own"));
    // The counterpart of the "files" bait: no record folder may appear beside it.
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/info")));
}

// Names that need escaping, twice the same name: each keeps its own record.
void TestFsTrash::taken_names_get_another()
{
    // This Trash is shared with other tests and may already hold items, so nothing below relies on
    // it being empty.
    const QString home = TestEnvironment::instance().home();
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("twice"));
    const QString trash = home + QStringLiteral("/.local/share/Trash");
    QVERIFY(QDir().mkpath(work + QStringLiteral("/one")));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/two")));
    // The spaces and the percent sign must be escaped in the record: "same name 50%.txt" becomes
    // "same%20name%2050%25.txt".
    const QString name = QStringLiteral("same name 50%.txt");
    QVERIFY(write_file(work + QStringLiteral("/one/") + name, "one"));
    QVERIFY(write_file(work + QStringLiteral("/two/") + name, "two"));

    QStringList trashed;
    for (const QString &folder : {QStringLiteral("/one/"), QStringLiteral("/two/")}) {
        const QString item = work + folder + name;
        const QStringList before = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);
        const FsResult result = move_to_trash(item);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QVERIFY(!QFileInfo::exists(item));
        QStringList after = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);
        // Taking away the earlier names leaves the new record, whatever name it was given.
        for (const QString &old : before)
            after.removeOne(old);
        // If the second item had reused the first one's record, no new name would be left here.
        QCOMPARE(after.size(), 1);
        const QString info_path = trash + QStringLiteral("/info/") + after.first();
        QFile info(info_path);
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QByteArray text = info.readAll();
        // The raw text is compared, since QSettings would hide the order of the lines. Slashes are
        // exempt from the escaping and stay as they are.
        const QByteArray head = QByteArray("[Trash Info]\nPath=") + QUrl::toPercentEncoding(item, "/") + "\nDeletionDate=";
        QVERIFY2(text.startsWith(head), text.constData());
        QVERIFY(after.first().endsWith(QLatin1String(".trashinfo")));
        // A record and its file share a name apart from the ending, so cutting off ".trashinfo"
        // gives the name under files.
        const QString stored = after.first().chopped(int(qstrlen(".trashinfo")));
        trashed << read_file(trash + QStringLiteral("/files/") + stored);
    }
    QCOMPARE(trashed, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

void TestFsTrash::other_volume_has_its_own_trash()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("stick"));
    // Mounted over the work folder itself, so everything the test needs is made afterwards; what
    // was there before would be hidden.
    const TestMount stick = TestMount::tmpfs(work, "1m");
    SKIP_UNLESS_MOUNTED(stick);
    QVERIFY(QDir().mkpath(work + QStringLiteral("/photos")));
    const QString item = work + QStringLiteral("/photos/beach.jpg");
    QVERIFY(write_file(item, "beach"));

    const FsResult result = move_to_trash(item);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // A fresh volume has no shared .Trash, so the user's own folder is made at its top, for user
    // 1000 as ".Trash-1000".
    const QString trash = work + QStringLiteral("/.Trash-%1").arg(::getuid());
    QCOMPARE(mode_of(trash), mode_t(0700));
    QCOMPARE(read_file(trash + QStringLiteral("/files/beach.jpg")), QByteArray("beach"));
    const QSettings info(trash + QStringLiteral("/info/beach.jpg.trashinfo"), QSettings::IniFormat);
    // Relative to the volume's top, so that the record holds wherever it is mounted.
    QCOMPARE(info.value(QStringLiteral("Trash Info/Path")).toString(), QStringLiteral("photos/beach.jpg"));
    // The item must not have been copied across to the home volume's Trash instead.
    QVERIFY(!QFileInfo::exists(TestEnvironment::instance().home() + QStringLiteral("/.local/share/Trash/files/beach.jpg")));
}

void TestFsTrash::unusable_trash_leaves_the_item()
{
    const QString home = TestEnvironment::instance().make_work_dir(QStringLiteral("blocked-home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/data")));
    // A plain file sits where the Trash folder belongs, so the Trash can be neither made nor
    // opened.
    QVERIFY(write_file(home + QStringLiteral("/data/Trash"), "not a folder"));
    const QString item = home + QStringLiteral("/keep.txt");
    QVERIFY(write_file(item, "stays"));

    FsResult result;
    {
        const HomeFolders folders(home, home + QStringLiteral("/data"));
        result = move_to_trash(item);
    }
    QVERIFY(!result.ok());
    // The message names the path that is in the way, not the item, followed by the system's text.
    QCOMPARE(result.message(), home + QStringLiteral("/data/Trash: ") + error_text(ENOTDIR));
    QCOMPARE(read_file(item), QByteArray("stays"));
    // The full listing shows that no other place was tried: no .local and no .Trash folder
    // appeared in the home folder.
    QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("data"), QStringLiteral("keep.txt")}));
}

void TestFsTrash::longest_names_are_trashed_data()
{
    QTest::addColumn<QString>("name");
    // The longest name Linux allows. The record needs 10 more bytes for ".trashinfo", so at most
    // 245 can be left of the name.
    QTest::newRow("255 ASCII bytes") << QString(255, QLatin1Char('n'));
    // The limit counts bytes, not characters: each of these takes 3 in UTF-8, and 85 times 3 is
    // 255. Only 81 whole ones, 243 bytes, fit beside the record's ending.
    QTest::newRow("85 CJK characters") << QString(85, QChar(0x6587));
    // 246 and 4 make 250 bytes, which is a valid name, but the record's would have 260. The cut
    // has to come out of the part before the extension.
    QTest::newRow("250 bytes with an extension") << QString(246, QLatin1Char('n')) + QStringLiteral(".txt");
}

// The record's name adds ".trashinfo": the stored name is shortened, the
// record keeps the real path.
void TestFsTrash::longest_names_are_trashed()
{
    QFETCH(QString, name);
    const QString home = TestEnvironment::instance().home();
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("long"));
    const QString trash = home + QStringLiteral("/.local/share/Trash");
    const QString item = work + QLatin1Char('/') + name;
    QVERIFY(write_file(item, "long"));
    const QStringList before = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);

    const FsResult result = move_to_trash(item);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(item));
    QStringList after = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);
    for (const QString &old : before)
        after.removeOne(old);
    QCOMPARE(after.size(), 1);
    const QByteArray record = read_file(trash + QStringLiteral("/info/") + after.constFirst());
    // The line breaks on both sides make sure that the path stands there in full, not shortened
    // like the stored name.
    QVERIFY2(record.contains(QByteArray("\nPath=" + QUrl::toPercentEncoding(item, "/") + "\n")), record.constData());
    const QString stored = after.constFirst().chopped(int(qstrlen(".trashinfo")));
    QCOMPARE(read_file(trash + QStringLiteral("/files/") + stored), QByteArray("long"));
    // The extension must survive the cut, so that the stored file keeps its type.
    if (name.endsWith(QLatin1String(".txt")))
        QVERIFY(stored.endsWith(QLatin1String(".txt")));
}

void TestFsTrash::volume_trash_is_judged_on_what_was_opened_data()
{
    QTest::addColumn<QString>("setup");
    // The test puts the user's number in for %1, so for user 1000 the first row means
    // ".Trash/1000".
    QTest::addColumn<QString>("used"); // the Trash the item went to, or "" where refused
    QTest::newRow("shared .Trash of root, sticky") << "shared root" << ".Trash/%1";
    // An unsuitable shared folder is no failure: the item goes to the user's own folder at the
    // volume's top instead.
    QTest::newRow("shared .Trash of another user") << "shared other" << ".Trash-%1";
    QTest::newRow("shared .Trash a link to a sticky folder") << "shared link" << ".Trash-%1";
    // Here nothing is left to fall back on, so the call has to fail.
    QTest::newRow(".Trash-UID of another user") << "own other" << "";
}

// A volume's Trash is used only where the folder opened is the one checked:
// sticky, not a link and of root or the user for the shared one, the user's
// own for .Trash-UID; a refusal gives its own reason.
void TestFsTrash::volume_trash_is_judged_on_what_was_opened()
{
    QFETCH(QString, setup);
    QFETCH(QString, used);
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("judged"));
    const TestMount stick = TestMount::tmpfs(work, "1m");
    SKIP_UNLESS_MOUNTED(stick);
    const QString uid = QString::number(::geteuid());
    const QByteArray shared = native(work + QStringLiteral("/.Trash"));
    if (setup.startsWith(QLatin1String("shared"))) {
        // For the link row the sticky folder is made under another name and .Trash only points to
        // it. Its mode and owner are right, so being a link is the one reason to turn it down.
        const QByteArray real = setup == QLatin1String("shared link") ? native(work + QStringLiteral("/elsewhere")) : shared;
        QVERIFY(::mkdir(real.constData(), 0777) == 0);
        // The mode given to mkdir is reduced by the umask; chmod sets all the bits, the sticky one
        // included, exactly as written.
        QVERIFY(::chmod(real.constData(), 01777) == 0);
        // Giving a folder to another user takes privileges, so without them the test stops here
        // instead of checking the wrong setup.
        QVERIFY(::chown(real.constData(), setup == QLatin1String("shared other") ? 4242 : 0, 0) == 0);
        if (real != shared)
            QVERIFY(::symlink(real.constData(), shared.constData()) == 0);
    } else {
        const QByteArray own = native(work + QStringLiteral("/.Trash-") + uid);
        QVERIFY(::mkdir(own.constData(), 0700) == 0);
        // The mode is the expected 0700 and only the owner is wrong, so the refusal must come from
        // looking at the owner.
        QVERIFY(::chown(own.constData(), 4242, 4242) == 0);
    }
    QVERIFY(QDir().mkpath(work + QStringLiteral("/photos")));
    const QString item = work + QStringLiteral("/photos/beach.jpg");
    QVERIFY(write_file(item, "beach"));

    const FsResult result = move_to_trash(item);
    if (used.isEmpty()) {
        // The reason belongs to the folder that was refused and names it, rather than being a
        // general failure to trash the item.
        QCOMPARE(result.message(), work + QStringLiteral("/.Trash-") + uid + QStringLiteral(": ") + error_text(EPERM));
        QCOMPARE(read_file(item), QByteArray("beach"));
        // The refused folder must stay empty: its owner is checked before files or info are made
        // in it.
        QCOMPARE(QDir(work + QStringLiteral("/.Trash-") + uid).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(read_file(work + QLatin1Char('/') + used.arg(uid) + QStringLiteral("/files/beach.jpg")), QByteArray("beach"));
    // Shows for the link row that the link was not followed, not even to make the user's folder
    // behind it.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/elsewhere/") + uid));
}

// A file in the Trash's files folder without a record, left by a crash or
// another program, is not the name of a new item.
void TestFsTrash::file_without_record_in_the_trash_is_never_replaced()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("unrecorded"));
    const TestMount stick = TestMount::tmpfs(work, "1m");
    SKIP_UNLESS_MOUNTED(stick);
    const QString trash = work + QStringLiteral("/.Trash-%1").arg(::geteuid());
    QVERIFY(QDir().mkpath(trash + QStringLiteral("/files")));
    QVERIFY(QDir().mkpath(trash + QStringLiteral("/info")));
    // mkpath leaves the mode to the umask; this gives the prepared folder the mode that a Trash
    // made by the call itself has.
    QVERIFY(::chmod(native(trash).constData(), 0700) == 0);
    // There is no record for this name, so a look at info alone would take "beach.jpg" for free,
    // and a plain rename onto it would destroy this file without an error.
    QVERIFY(write_file(trash + QStringLiteral("/files/beach.jpg"), "left behind"));
    const QString item = work + QStringLiteral("/beach.jpg");
    QVERIFY(write_file(item, "beach"));

    const FsResult result = move_to_trash(item);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(read_file(trash + QStringLiteral("/files/beach.jpg")), QByteArray("left behind"));
    // The number goes before the extension: "beach.jpg" is taken, so the next name tried is
    // "beach_1.jpg".
    QCOMPARE(read_file(trash + QStringLiteral("/files/beach_1.jpg")), QByteArray("beach"));
    // Just one record may exist. One for "beach.jpg", left over from trying that name first, would
    // wrongly describe the file that was already there.
    QCOMPARE(QDir(trash + QStringLiteral("/info")).entryList(QDir::Files), QStringList{"beach_1.jpg.trashinfo"});
}

// "link/../x.txt" is the x.txt beside the link's target, as the system reads
// it, never the one beside the link that a cleaning of the text would name.
void TestFsTrash::dot_dot_after_a_link_is_resolved_by_the_system()
{
    const QString work = TestEnvironment::instance().make_work_dir(QStringLiteral("dotdot"));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/lx/real/inner")));
    QVERIFY(write_file(work + QStringLiteral("/lx/x.txt"), "beside the link"));
    QVERIFY(write_file(work + QStringLiteral("/lx/real/x.txt"), "beside the target"));
    // The target is relative to the link's own folder, so it leads to lx/real/inner, and ".." from
    // there is lx/real.
    QVERIFY(::symlink("real/inner", native(work + QStringLiteral("/lx/link")).constData()) == 0);
    const QString trash = TestEnvironment::instance().home() + QStringLiteral("/.local/share/Trash");
    const QStringList before = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);

    // Cleaned as text this path would become lx/x.txt, the wrong file. The two files differ in
    // content, so the checks can tell which one was taken.
    const FsResult result = move_to_trash(work + QStringLiteral("/lx/link/../x.txt"));
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(read_file(work + QStringLiteral("/lx/x.txt")), QByteArray("beside the link"));
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/lx/real/x.txt")));
    QStringList after = QDir(trash + QStringLiteral("/info")).entryList(QDir::Files);
    for (const QString &old : before)
        after.removeOne(old);
    QCOMPARE(after.size(), 1);
    const QSettings info(trash + QStringLiteral("/info/") + after.constFirst(), QSettings::IniFormat);
    // The record holds the resolved path, without the link or "..", so it still names the right
    // place if the link is changed later.
    QCOMPARE(info.value(QStringLiteral("Trash Info/Path")).toString(), work + QStringLiteral("/lx/real/x.txt"));
}

VANTREL_TEST_GUILESS_MAIN(TestFsTrash)
#include "tst_fs_trash.moc"
