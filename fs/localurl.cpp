#include "fs/localurl.h"

#include <QDir>

#include <unistd.h>

namespace {

// The machine's own name, lower case; empty when the system gives none.
QString own_host_name()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name).toLower();
}

} // namespace

bool host_is_this_machine(const QString &host)
{
    if (host.isEmpty())
        return true;
    const QString asked = host.toLower();
    if (asked == QLatin1String("localhost") || asked == QLatin1String("127.0.0.1") || asked == QLatin1String("::1"))
        return true;
    const QString own = own_host_name();
    if (own.isEmpty())
        return false;
    // "box" and "box.local" are one machine, whichever of the two the system calls itself.
    const QString own_short = own.section(QLatin1Char('.'), 0, 0);
    const QString asked_short = asked.section(QLatin1Char('.'), 0, 0);
    return asked == own || asked == own_short || own == asked_short;
}

QString local_file_path(const QUrl &url)
{
    if (!url.isLocalFile() || !host_is_this_machine(url.host()))
        return QString();
    // toLocalFile() keeps a host as a network path ("//localhost/a"), which
    // cleaning would turn into the local "/localhost/a".
    const QString path = url.path(QUrl::FullyDecoded);
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}
