#include "app/resourcepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &override_root()
{
    static QString root;
    return root;
}

QString default_root()
{
    const QString exe_dir = QCoreApplication::applicationDirPath();
#ifdef Q_OS_MACOS
    // Inside Vantrel.app/Contents/MacOS the data lives in Contents/Resources.
    const QString bundle_resources = QDir::cleanPath(exe_dir + QStringLiteral("/../Resources"));
    if (exe_dir.endsWith(QStringLiteral("/Contents/MacOS")) && QFileInfo(bundle_resources).isDir())
        return bundle_resources;
#endif
    return exe_dir;
}

} // namespace

QString resource_root()
{
    if (!override_root().isEmpty())
        return override_root();
    static const QString root = default_root();
    return root;
}

QString get_resource_path(const QString &relative_path)
{
    return resource_root() + QLatin1Char('/') + relative_path;
}

void set_resource_root_override(const QString &root)
{
    override_root() = root;
}
