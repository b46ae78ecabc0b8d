/*
 * Wraps QTemporaryDir, which fills in the XXXXXX to make a unique folder; the parent must already
 * exist, or is_valid() is false.
 */
#include "fixturedir.h"

#include <QDir>

FixtureDir::FixtureDir(const QString &label, const QString &parent)
    : dir(parent + QStringLiteral("/vantrel-bench-") + label + QStringLiteral("-XXXXXX"))
{
}

bool FixtureDir::is_valid() const
{
    return dir.isValid();
}

QString FixtureDir::path() const
{
    return dir.path();
}

QString FixtureDir::file_path(const QString &name) const
{
    return dir.filePath(name);
}

QString FixtureDir::default_parent()
{
    const QString chosen = qEnvironmentVariable("VANTREL_BENCH_DIR");
    // Unset and empty mean the same; cleanPath turns /data/bench/ into /data/bench.
    return chosen.isEmpty() ? QStringLiteral("/var/tmp") : QDir::cleanPath(chosen);
}
