/*
 * Checks which folder the Drives command opens. The table test gives drives_folder a user name and
 * a made-up set of existing folders, so every system's layout can be tried on one machine without
 * touching the disk. The last test works out the expected folder from the real disk and
 * environment, then triggers the command in a window and compares the active pane's path.
 */
#include "app/drivesfolder.h"
#include "app/vantrel.h"
#include "pane/explorerpane.h"
#include "support/testenvironment.h"

#include <QAction>
#include <QFileInfo>
#include <QSet>
#include <QTest>

// Where the Drives command goes on each kind of system.
class TestDrivesFolder : public QObject
{
    Q_OBJECT

private slots:
    void first_existing_folder_data();
    void first_existing_folder();
    void command_goes_there_on_this_system();
};

void TestDrivesFolder::first_existing_folder_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("chosen");
    // In order of preference: the user's own folders come before the shared ones.
    const QStringList linux_all{"/run/media/ann", "/media/ann", "/media", "/mnt"};
    QTest::newRow("macOS") << "ann" << (QStringList{"/Volumes"} + linux_all) << "/Volumes";
    QTest::newRow("udisks under /run") << "ann" << linux_all << "/run/media/ann";
    QTest::newRow("udisks under /media") << "ann" << QStringList{"/media/ann", "/media", "/mnt"} << "/media/ann";
    // The folder of another user is passed over although it exists, and the choice falls through
    // to /media.
    QTest::newRow("another user's folder only") << "ann" << QStringList{"/run/media/bob", "/media"} << "/media";
    QTest::newRow("only /mnt") << "ann" << QStringList{"/mnt"} << "/mnt";
    QTest::newRow("none") << "ann" << QStringList() << "";
    // Without a user name the two per-user folders cannot be formed, so the first shared one is
    // chosen.
    QTest::newRow("no user") << "" << linux_all << "/media";
    // The path built from this name is listed as existing and is still not chosen: a name must not
    // lead out of /run/media.
    QTest::newRow("a user name that leads elsewhere") << "../../etc" << QStringList{"/run/media/../../etc", "/mnt"}
                                                      << "/mnt";
}

void TestDrivesFolder::first_existing_folder()
{
    QFETCH(QString, user);
    QFETCH(QStringList, existing);
    QFETCH(QString, chosen);
    const QSet<QString> folders(existing.begin(), existing.end());
    QCOMPARE(drives_folder(user, [&](const QString &path) { return folders.contains(path); }), chosen);
}

void TestDrivesFolder::command_goes_there_on_this_system()
{
    TestEnvironment::clear_settings();
    QString expected;
    // LOGNAME is used when USER is not set at all; a USER that is set but empty stays empty and
    // leaves out the per-user folders.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    QStringList candidates{QStringLiteral("/Volumes")};
    if (!user.isEmpty())
        candidates << QStringLiteral("/run/media/") + user << QStringLiteral("/media/") + user;
    candidates << QStringLiteral("/media") << QStringLiteral("/mnt");
    // The first candidate that is a folder wins, so the order of the list is the rule being
    // tested.
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir()) {
            expected = candidate;
            break;
        }
    }
    if (expected.isEmpty())
        QSKIP("No folder for mounted volumes on this system");
    Vantrel window;
    // Starting from the home folder makes sure the path compared below was set by the command. It
    // is read straight after the trigger, without waiting, so the command has to update it before
    // returning.
    window.active_pane->navigate(TestEnvironment::instance().home());
    window.drives_act->trigger();
    QCOMPARE(window.active_pane->current_path, expected);
}

VANTREL_TEST_MAIN(TestDrivesFolder)
#include "tst_drivesfolder.moc"
