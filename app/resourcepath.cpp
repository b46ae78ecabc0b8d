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

bool holds_icons(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("/icons")).isDir();
}

} // namespace

QString resource_root_for(const QString &exe_dir)
{
#ifdef Q_OS_MACOS
    // Inside Vantrel.app/Contents/MacOS the data lives in Contents/Resources.
    const QString bundle_resources = QDir::cleanPath(exe_dir + QStringLiteral("/../Resources"));
    if (exe_dir.endsWith(QStringLiteral("/Contents/MacOS")) && QFileInfo(bundle_resources).isDir())
        return bundle_resources;
#endif
    // A build runs with icons/ beside it; an installed program keeps them in
    // share/ next to bin/, as the install rules lay them out.
    if (holds_icons(exe_dir))
        return exe_dir;
    const QString installed = QDir::cleanPath(exe_dir + QStringLiteral("/../share/vantrel"));
    if (holds_icons(installed))
        return installed;
    return exe_dir;
}

QString resource_root()
{
    if (!override_root().isEmpty())
        return override_root();
    static const QString root = resource_root_for(QCoreApplication::applicationDirPath());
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
