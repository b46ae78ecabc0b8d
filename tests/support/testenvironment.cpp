/*
 * Builds a private home in a temporary folder and points the environment variables at it.
 * Everything depends on the order: the variables must be set before Qt or the program looks up a
 * folder, so instance() is called first in main. The folder lasts as long as the one static
 * object, until the process ends.
 */
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

TestEnvironment::TestEnvironment()
    : root(QDir::tempPath() + QStringLiteral("/vantrel-test-XXXXXX"))
{
    const QString base = root.path();
    const struct { const char *var; const char *sub; } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
    };
    for (const auto &f : folders) {
        const QString path = base + QLatin1Char('/') + QLatin1String(f.sub);
        QDir().mkpath(path);
        qputenv(f.var, path.toLocal8Bit());
    }
    const QString runtime = base + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    // The runtime folder must belong to its user alone (mode 0700); Qt complains about wider
    // permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
}

QString TestEnvironment::home() const
{
    return root.path() + QStringLiteral("/home");
}

QString TestEnvironment::make_work_dir(const QString &name) const
{
    QDir homeDir(home());
    QString candidate = name;
    // With "work" and "work1" already there, the loop ends at "work2", so tests that ask for the
    // same name get separate folders.
    for (int i = 1; homeDir.exists(candidate); ++i)
        candidate = name + QString::number(i);
    homeDir.mkpath(candidate);
    return homeDir.filePath(candidate);
}

void TestEnvironment::clear_settings()
{
    QSettings settings(QStringLiteral("Calderwick"), QStringLiteral("Vantrel"));
    settings.clear();
    // Writes the removal to the file now, so that settings objects made later do not read old
    // keys.
    settings.sync();
}

TestEnvironment &TestEnvironment::instance()
{
    static TestEnvironment env;
    return env;
}
