/*
 * Runs a Python script against the built program inside two nested wrappers, one giving a display
 * and one a session bus, and compares the names the script prints with the expected ones, order
 * included. The child gets a copied environment whose home and runtime folders are work
 * directories. A missing tool, or a script that reports no bus, ends in a skip; a wrong name, a
 * crash or another exit code is a failure.
 */
#include "support/testenvironment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Starts the built program on a virtual display with a session bus of its own
// and asks the platform's accessibility bus, as a screen reader would, what its
// toolbar's buttons are called.
class TestAtspi : public QObject
{
    Q_OBJECT

private slots:
    void toolbar_buttons_are_announced_by_name();
};

void TestAtspi::toolbar_buttons_are_announced_by_name()
{
#ifndef Q_OS_LINUX
    QSKIP("The accessibility bus checked here is Linux's (AT-SPI)");
#endif
    // Debian's own Python, where python3-pyatspi installs.
    const QString python = QStringLiteral("/usr/bin/python3");
    // The file check comes first, so the trial import runs only where there is an interpreter; a
    // failed import exits non-zero, which skips the test.
    if (!QFileInfo(python).isExecutable()
        || QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}) != 0)
        QSKIP("python3-pyatspi is not installed (apt-get install python3-pyatspi)");
    const QString xvfb_run = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString dbus_run = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (xvfb_run.isEmpty() || dbus_run.isEmpty())
        QSKIP("needs xvfb-run and dbus-run-session (apt-get install xvfb dbus)");

    const QString home = TestEnvironment::instance().make_work_dir(QStringLiteral("home"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), TestEnvironment::instance().make_work_dir(QStringLiteral("runtime")));
    // The expected names are English. LANGUAGE can outrank LANG when translations are picked, so
    // it is removed as well.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));
    // The program must not reach the display or bus of the desktop the test was started from; the
    // wrappers set new ones.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

    QProcess check;
    check.setProcessEnvironment(env);
    check.start(xvfb_run, {QStringLiteral("-a"), dbus_run, QStringLiteral("--"), python,
                           QStringLiteral(VANTREL_ATSPI_SCRIPT), QStringLiteral(VANTREL_PROGRAM),
                           QStringLiteral("Vantrel")});
    QVERIFY2(check.waitForFinished(180000), "the check did not finish");
    const QString out = QString::fromUtf8(check.readAllStandardOutput());
    const QString err = QString::fromUtf8(check.readAllStandardError());
    // Has to come before the check for exit code 0, which would turn this skip into a failure.
    if (check.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("no accessibility bus: ") + err.trimmed()));
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0, qPrintable(out + err));

    // An empty store shows the icon matrix.
    // The bus's own daemons write to the same output.
    QStringList names;
    // The prefix is 8 characters long: "button: Back" becomes "Back", and lines without it are
    // dropped.
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("button: ")))
            names.append(line.mid(8));
    }
    QCOMPARE(names, (QStringList{"Back", "Forward", "Up", "Home", "Drives", "Refresh", "Split", "View: Matrix", "Settings",
                                 "About"}));
}

VANTREL_TEST_GUILESS_MAIN(TestAtspi)
#include "tst_atspi.moc"
