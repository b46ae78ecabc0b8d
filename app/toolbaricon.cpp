/*
 * Turns one theme image into a square icon, giving up with an empty one when the path or the
 * picture fails.
 */
#include "app/toolbaricon.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

QIcon load_icon(const QString &base_folder, const QString &name, const QString &default_text)
{
    Q_UNUSED(default_text);
    const QString path = base_folder + QLatin1Char('/') + name;
    QTextStream out(stdout);
    // A link whose target is gone is neither a file nor a folder: not found.
    if (!QFileInfo::exists(path)) {
        out << "DEBUG: Icon file not found: " << path << Qt::endl;
        return QIcon();
    }
    const QPixmap image(path);
    if (image.isNull()) {
        out << "DEBUG: Failed to load pixmap for: " << path << Qt::endl;
        return QIcon();
    }
    // A 40 by 24 image gets a side of 40 and is drawn at (0, 8), unscaled.
    const int side = std::max(image.width(), image.height());
    QPixmap square(side, side);
    square.fill(Qt::transparent);
    {
        // The inner block ends the painter before the icon takes the pixmap.
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap((side - image.width()) / 2, (side - image.height()) / 2, image);
    }
    return QIcon(square);
}
