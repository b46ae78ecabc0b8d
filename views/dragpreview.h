#pragma once

#include <QPixmap>
#include <QPoint>

class QIcon;
class QString;

// The image a drag of items carries: the first item's icon and name on a
// translucent rounded card, with a blue badge counting the items when there are
// two or more. The cursor holds it by the icon's centre.
class DragPreview
{
public:
    static constexpr int icon_size = 64;
    static constexpr int padding = 12;
    static constexpr int name_width_limit = 180;
    static constexpr int badge_size = 22;
    static constexpr int badge_margin = 4;

    // `device_pixel_ratio` of the screen the drag starts on; sizes are in its
    // device-independent pixels.
    DragPreview(const QString &name, const QIcon &icon, int count, qreal device_pixel_ratio = 1.0);

    QPixmap pixmap() const;
    QPoint hot_spot() const;

private:
    QPixmap m_pixmap;
    QPoint m_hot_spot;
};
