#pragma once

#include "support/fixturefiles.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

// Icon themes for toolbar tests in which each image has a colour of its own, so
// that an action's icon tells which theme and file it came from.

constexpr int midnight_tag = 40;
constexpr int nordic_tag = 160;

inline QColor file_colour(int theme_tag, const QString &file)
{
    const int i = static_cast<int>(toolbar_icon_files.indexOf(file));
    return QColor(theme_tag, 10 + i * 20, 250 - i * 20);
}

inline bool make_icon_theme(const QString &root, const QString &theme, int theme_tag)
{
    return make_icon_theme(root, theme, [theme_tag](const QString &file) { return file_colour(theme_tag, file); });
}

// The colour at the centre of the image the icon shows; invalid for an empty icon.
inline QColor centre_colour(const QIcon &icon)
{
    if (icon.isNull())
        return QColor();
    const QImage image = icon.pixmap(QSize(48, 48)).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The lines a theme without its images prints: one per toolbar image, of the two
// view images only the one the current view shows.
inline QStringList expected_missing_lines(const QString &root, const QString &theme, const QString &view_file)
{
    QStringList lines;
    for (const QString &file : toolbar_icon_files) {
        if (file == QLatin1String("icon_view.png") || file == QLatin1String("icon_list_order.png")) {
            if (file != view_file)
                continue;
        }
        lines << QStringLiteral("DEBUG: Icon file not found: ") + root + QStringLiteral("/icons/") + theme
                     + QLatin1Char('/') + file;
    }
    return lines;
}
