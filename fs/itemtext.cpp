/*
 * Makes the size and kind texts for items. Both size texts share one scaling loop and differ in
 * decimals, largest unit and what happens beyond it.
 */
#include "fs/itemtext.h"

#include "fs/fstext.h"
#include <QLatin1String>

namespace {

const char *const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};

// Divides by 1024 until the value is below 1024 or the last allowed unit is reached.
QString scaled(qint64 bytes, int decimals, int last_unit, bool beyond_is_empty)
{
    double value = double(bytes);
    for (int unit = 0; unit <= last_unit; ++unit) {
        // Compared before rounding, so 1048575 bytes give "1024.0 KB" with one decimal, not "1.0
        // MB".
        if (value < 1024.0 || (unit == last_unit && !beyond_is_empty))
            return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
        value /= 1024.0;
    }
    return QString();
}

} // namespace

QString search_size_text(qint64 bytes)
{
    return scaled(bytes, 1, 3, true);
}

QString format_size(qint64 bytes)
{
    return scaled(bytes, 2, 5, false);
}

QString search_kind_text(const QString &name, bool is_folder)
{
    if (is_folder)
        return FsText::tr("Folder");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "GZ File"; "README" gives " File", with the leading space.
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    return FsText::tr("%1 File").arg(suffix.toUpper());
}
