/*
 * Builds small test fixtures on disk, from single files up to a complete toolbar icon theme, and
 * reports failure through a bool instead of stopping the test.
 */
#include "support/fixturefiles.h"

#include <QDir>
#include <QFile>
#include <QImage>

bool make_file(const QString &path, qint64 size)
{
    QFile f(path);
    // Opening for writing empties an existing file, and resize then sets the length without the
    // test supplying any content.
    return f.open(QIODevice::WriteOnly) && f.resize(size);
}

bool make_dir(const QString &path)
{
    return QDir().mkpath(path);
}

bool write_image(const QString &path, QSize size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it must be filled before saving.
    image.fill(colour);
    // The format is given explicitly, so the file name's extension does not decide it.
    return image.save(path, "PNG");
}

const QStringList toolbar_icon_files = {
    QStringLiteral("icon_back.png"),     QStringLiteral("icon_forward.png"),
    QStringLiteral("icon_up.png"),       QStringLiteral("icon_home.png"),
    QStringLiteral("icon_drive.png"),    QStringLiteral("icon_refresh.png"),
    QStringLiteral("icon_split.png"),    QStringLiteral("icon_view.png"),
    QStringLiteral("icon_list_order.png"), QStringLiteral("icon_settings.png"),
    QStringLiteral("icon_about.png"),
};

bool make_icon_theme(const QString &root, const QString &theme,
                     const std::function<QColor(const QString &file)> &colour_of)
{
    const QString folder = root + QStringLiteral("/icons/") + theme;
    if (!QDir().mkpath(folder))
        return false;
    // Stops at the first image that fails, leaving those already written in place. The callback
    // must not be empty, as calling an empty std::function throws.
    for (const QString &file : toolbar_icon_files) {
        if (!write_image(folder + QLatin1Char('/') + file, QSize(16, 16), colour_of(file)))
            return false;
    }
    return true;
}
