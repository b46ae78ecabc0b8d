#pragma once

#include <QString>
#include <QTemporaryDir>

// A benchmark's own temporary folder, removed with everything in it when this
// object goes. It lives under a parent of the benchmark's choosing, by default
// $VANTREL_BENCH_DIR or else /var/tmp: never directly in /tmp, a busy folder
// that the file-system model would be watching too.
class FixtureDir
{
public:
    explicit FixtureDir(const QString &label, const QString &parent = default_parent());

    bool is_valid() const;
    QString path() const;
    QString file_path(const QString &name) const;

    static QString default_parent();

private:
    QTemporaryDir dir;
};
