/*
 * Runs rename, new folder, copy, move and trash on real files in a scratch folder, then has Undoer
 * take the result back and compares the disk before and after. Each test follows one path: the
 * operation, an UndoItem holding the new path, the old path if there is one and a stamp of the
 * entry left behind, then take_back(). The stamp has to come after the operation and before
 * anything interferes, since it stands for what the operation left. One table-driven test crosses
 * the kinds with interferences, and two more cover whole trees through the Trash and across
 * volumes.
 */
#include "fs/fileops.h"
#include "fs/rename.h"
#include "fs/trash.h"
#include "fs/undostep.h"
#include "support/filetree.h"
#include "support/testenvironment.h"
#include "support/testmount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>

// Taking a file operation back: each item only while it is the entry the
// operation left, and only into a free name.

namespace {

// An unset XDG_DATA_HOME and an empty one both lead to ~/.local/share. init() and cleanup() delete
// the returned folder whole, so the environment must name a data folder meant for the tests.
QString trash_folder()
{
    QString data = QFile::decodeName(qgetenv("XDG_DATA_HOME"));
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Trash");
}

} // namespace

class TestFsUndo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a function with
    // data around each of its rows, so no row sees another row's files.
    void init();
    void cleanup();
    void take_back_data();
    void take_back();
    void trash_round_trip_leaves_no_record();
    void move_across_volumes_goes_back();

private:
    QString path(const QString &relative) const { return work + QLatin1Char('/') + relative; }

    // Set afresh by init(). It has no trailing slash, as path() adds one.
    QString work;
};

void TestFsUndo::init()
{
    work = TestEnvironment::instance().make_work_dir(QStringLiteral("undo"));
    // The tests expect the exact name files/a.txt and an empty Trash at the end, so an entry left
    // by an earlier run would fail them.
    QDir(trash_folder()).removeRecursively();
}

void TestFsUndo::cleanup()
{
    QDir(work).removeRecursively();
    QDir(trash_folder()).removeRecursively();
}

void TestFsUndo::take_back_data()
{
    QTest::addColumn<int>("kind_number"); // an UndoKind
    // What happens between the operation and its undo: nothing; the item is
    // written to; it is replaced by an equal file (another inode, the same
    // content and times); it is gone; its old name is taken.
    QTest::addColumn<QString>("meanwhile");

    const struct
    {
        const char *name;
        UndoKind kind;
        // True where the operation takes the item away from a name it had. Only then can that name
        // be taken by something else.
        bool has_old_name;
    } kinds[] = {
        {"rename", UndoKind::Rename, true}, {"new folder", UndoKind::NewFolder, false},
        {"copy", UndoKind::Copy, false},    {"move", UndoKind::Move, true},
        {"trash", UndoKind::Trash, true},
    };
    for (const auto &k : kinds) {
        QStringList faults{"nothing", "changed", "replaced", "gone"};
        if (k.has_old_name)
            faults.append(QStringLiteral("old name taken"));
        // Three kinds with five cases and two with four make 23 rows, such as "move, old name
        // taken".
        for (const QString &fault : faults)
            QTest::addRow("%s, %s", k.name, qPrintable(fault)) << int(k.kind) << fault;
    }
}

void TestFsUndo::take_back()
{
    QFETCH(int, kind_number);
    const auto kind = UndoKind(kind_number);
    QFETCH(QString, meanwhile);

    // The operation, with what it left recorded as the window records it.
    const QString original = path("a.txt");
    QVERIFY(QDir(work).mkpath(QStringLiteral("dest")));
    QVERIFY(write_file(original, "the report\n", 0640));
    QVERIFY(set_times(original, 1600000000));
    // Described before the operation, because rename, move and trash take the file away from this
    // path.
    const QString seen_before = describe(original);
    UndoItem item;
    switch (kind) {
    case UndoKind::Rename:
        QVERIFY(rename_item(original, QStringLiteral("b.txt")).ok());
        item.now = path("b.txt");
        item.before = original;
        break;
    // item.before stays empty here and for a copy: there is no old place to go back to, and the
    // checks below test for that.
    case UndoKind::NewFolder:
        item.now = path("dest/New Folder");
        QVERIFY(create_folder(item.now).ok());
        break;
    case UndoKind::Copy:
        item.now = path("dest/a.txt");
        QVERIFY(copy_item(original, item.now).ok());
        break;
    case UndoKind::Move:
        item.now = path("dest/a.txt");
        item.before = original;
        QVERIFY(move_item(original, item.now).ok());
        break;
    case UndoKind::Trash: {
        TrashedItem where;
        QVERIFY(move_to_trash(original, &where).ok());
        QCOMPARE(where.path, trash_folder() + QStringLiteral("/files/a.txt"));
        QCOMPARE(where.info, trash_folder() + QStringLiteral("/info/a.txt.trashinfo"));
        QVERIFY(QFileInfo::exists(where.info));
        item.now = where.path;
        item.before = original;
        item.info = where.info;
        break;
    }
    }
    QCOMPARE(stamp_path(item.now, item.left), 0);
    const bool folder = kind == UndoKind::NewFolder;

    if (meanwhile == QLatin1String("changed")) {
        if (folder) {
            QVERIFY(write_file(item.now + QStringLiteral("/inside.txt"), "mine"));
        } else {
            // Appending keeps the same inode but alters size and time. The QFile closes at the end
            // of this block, so the bytes are on file before describe() and the undo look at it.
            QFile file(item.now);
            QVERIFY(file.open(QIODevice::Append));
            file.write("a line added\n");
        }
    } else if (meanwhile == QLatin1String("replaced")) {
        // Equal to the eye, but another entry: an undo must not take it for the one it left.
        if (folder) {
            QVERIFY(QDir(item.now).removeRecursively());
            QVERIFY(QDir().mkdir(item.now));
        } else {
            QVERIFY(QFile::remove(item.now));
            QVERIFY(write_file(item.now, "the report\n", 0640));
            // Set after the write, which would otherwise leave the current time and make the two
            // files easy to tell apart.
            QVERIFY(set_times(item.now, 1600000000));
        }
    } else if (meanwhile == QLatin1String("gone")) {
        // rmdir() is enough because the folder was made empty and nothing has been put in it in
        // this case.
        QVERIFY(folder ? QDir().rmdir(item.now) : QFile::remove(item.now));
    } else if (meanwhile == QLatin1String("old name taken")) {
        QVERIFY(write_file(item.before, "theirs"));
    }
    // Both descriptions are taken after the interference and before the undo, so a refused undo
    // can be held to having changed nothing. Unless the old name was taken again, the second one
    // shows it as missing.
    const QString seen_now = describe(item.now);
    const QString seen_old_name = item.before.isEmpty() ? QString() : describe(item.before);

    const FsResult result = Undoer(kind).take_back(item);

    // A successful undo empties item.now for all five kinds. What differs is where the entry went:
    // back to item.before, into the Trash for a copy, or nowhere for the new folder.
    if (meanwhile == QLatin1String("nothing")) {
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(describe(item.now), QStringLiteral("missing"));
        if (!item.before.isEmpty())
            QCOMPARE(describe(item.before), seen_before); // content, mode and times as they were
        if (kind == UndoKind::Copy) {
            // Into the Trash, never away for good; the original stays as it was.
            QCOMPARE(describe(trash_folder() + QStringLiteral("/files/a.txt")), seen_now);
            QCOMPARE(describe(original), seen_before);
        }
        // The .trashinfo record must go together with the file, or the Trash would list an item it
        // no longer holds.
        if (kind == UndoKind::Trash)
            QVERIFY(!QFileInfo::exists(item.info));
        return;
    }

    // Nothing moves: the item stays, whatever holds its old name stays, and the result says why.
    QVERIFY(!result.ok());
    QCOMPARE(describe(item.now), seen_now);
    if (!item.before.isEmpty())
        QCOMPARE(describe(item.before), seen_old_name);
    // The QVERIFY above returns from the function when the undo succeeded, so a failure is looked
    // up only after a refusal.
    const FsResult::Failure failure = result.failures().constFirst();
    if (meanwhile == QLatin1String("old name taken")) {
        // The failure names the occupied path rather than the item, since that is what stands in
        // the way.
        QCOMPARE(failure.path, item.before);
        QCOMPARE(failure.error, EEXIST);
        QCOMPARE(read_file(item.before), QByteArray("theirs"));
    } else if (meanwhile == QLatin1String("gone")) {
        QCOMPARE(failure.path, item.now);
        QCOMPARE(failure.error, ENOENT);
    } else if (folder && meanwhile == QLatin1String("changed")) {
        // This case has to be tested before the general one: a new folder that has gained a file
        // is refused with ENOTEMPTY, while one replaced by another empty folder falls through to
        // ChangedDuringMove.
        QCOMPARE(failure.path, item.now);
        QCOMPARE(failure.error, ENOTEMPTY);
        QCOMPARE(read_file(item.now + QStringLiteral("/inside.txt")), QByteArray("mine"));
    } else {
        QCOMPARE(failure.path, item.now);
        QCOMPARE(failure.problem, FsResult::Problem::ChangedDuringMove);
    }
    // After a refusal the record must still be there for the file that stays in the Trash. In the
    // "gone" case the first operand is true, so the record is left untested.
    if (kind == UndoKind::Trash)
        QVERIFY(meanwhile == QLatin1String("gone") || QFileInfo::exists(item.info));
}

// A folder with its contents comes back from the Trash whole, and the Trash
// holds nothing of it afterwards.
void TestFsUndo::trash_round_trip_leaves_no_record()
{
    const QString folder = path("Projects");
    QVERIFY(QDir(work).mkpath(QStringLiteral("Projects/sub")));
    QVERIFY(write_file(folder + QStringLiteral("/sub/notes.txt"), "notes"));
    QVERIFY(write_file(folder + QStringLiteral("/plan.txt"), "plan"));
    // Listed once before the folder leaves, so that both descriptions cover the same entries.
    const QStringList inside = list_tree(folder);
    const QMap<QString, QString> before = describe_tree(folder, inside);

    TrashedItem where;
    QVERIFY(move_to_trash(folder, &where).ok());
    UndoItem item;
    item.now = where.path;
    item.before = folder;
    item.info = where.info;
    QCOMPARE(stamp_path(item.now, item.left), 0);
    const FsResult result = Undoer(UndoKind::Trash).take_back(item);
    QVERIFY2(result.ok(), qPrintable(result.message()));

    QCOMPARE(describe_tree(folder, inside), before);
    // Hidden entries are asked for too, so a leftover dot file would also count.
    QCOMPARE(QDir(trash_folder() + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(trash_folder() + QStringLiteral("/info")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

// A move onto another volume goes back the same way: the tree whole at its
// old place, nothing left on the other volume.
void TestFsUndo::move_across_volumes_goes_back()
{
    QVERIFY(QDir(work).mkpath(QStringLiteral("other")));
    // rename(2) cannot cross file systems, so both the move and its undo have to copy the data and
    // remove the source.
    const TestMount mount = TestMount::tmpfs(path("other"), "8m");
    SKIP_UNLESS_MOUNTED(mount);
    QVERIFY(QDir(work).mkpath(QStringLiteral("Projects/sub")));
    QVERIFY(write_file(path("Projects/sub/notes.txt"), "notes", 0600));
    // Old, fixed times and the 0600 mode make it visible if a copy in either direction fails to
    // carry them over.
    QVERIFY(set_times(path("Projects/sub/notes.txt"), 1500000000));
    QVERIFY(write_file(path("report.txt"), "report"));
    QVERIFY(set_times(path("report.txt"), 1400000000));
    const QStringList names{"Projects", "report.txt"};
    const QStringList inside = list_tree(path("Projects"));
    const QMap<QString, QString> tree_before = describe_tree(path("Projects"), inside);
    const QString file_before = describe(path("report.txt"));

    QList<UndoItem> items;
    for (const QString &name : names) {
        UndoItem item;
        item.before = path(name);
        item.now = path("other/") + name;
        QVERIFY(move_item(item.before, item.now).ok());
        QCOMPARE(stamp_path(item.now, item.left), 0);
        items.append(item);
    }
    // One Undoer takes back both items, a folder and a single file, where take_back() makes a new
    // one for its single item.
    Undoer undoer(UndoKind::Move);
    for (const UndoItem &item : items) {
        const FsResult result = undoer.take_back(item);
        QVERIFY2(result.ok(), qPrintable(result.message()));
    }
    QCOMPARE(describe_tree(path("Projects"), inside), tree_before);
    QCOMPARE(describe(path("report.txt")), file_before);
    QCOMPARE(list_tree(path("other")), QStringList());
}

// The class is declared in a .cpp file, so its moc output has to be included after it.
VANTREL_TEST_GUILESS_MAIN(TestFsUndo)
#include "tst_fs_undo.moc"
