/*
 * Draws the whole drag image once, in the constructor, and keeps it with its hot spot for the two
 * getters. The text is measured first, because the card's size depends on it.
 */
#include "views/dragpreview.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace {

// Asked for by name; where the family is missing the toolkit picks a near one.
const QString preview_family = QStringLiteral("Inter");

const QColor card_fill(255, 255, 255, 180);
const QColor card_outline(0, 122, 255, 100);
const QColor name_colour(30, 30, 30);
const QColor badge_fill(0, 122, 255);

} // namespace

DragPreview::DragPreview(const QString &name, const QIcon &icon, int count, qreal device_pixel_ratio)
{
    QFont name_font(preview_family, 11);
    name_font.setWeight(QFont::Normal);
    const QFontMetrics metrics(name_font);
    // Cutting in the middle keeps the start of the name and its extension.
    const QString shown = metrics.elidedText(name, Qt::ElideMiddle, name_width_limit);
    const int text_width = metrics.horizontalAdvance(shown);

    // A short name gives 64 + 24 = 88, a name 180 wide gives 204.
    const int width = std::max(icon_size, text_width) + 2 * padding;
    const int height = icon_size + metrics.height() + 3 * padding;

    // Allocated in device pixels: a width of 88 at ratio 2 takes 176. Once the ratio is set, the
    // painter works in device-independent units.
    m_pixmap = QPixmap(QSize(width, height) * device_pixel_ratio);
    m_pixmap.setDevicePixelRatio(device_pixel_ratio);
    // A new pixmap has undefined content, which would show around the rounded corners.
    m_pixmap.fill(Qt::transparent);

    QPainter painter(&m_pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Half a pixel in, so that the whole outline lies on the card.
    painter.setPen(QPen(card_outline, 1));
    painter.setBrush(card_fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 10, 10);

    icon.paint(&painter, QRect((width - icon_size) / 2, padding, icon_size, icon_size));

    painter.setFont(name_font);
    painter.setPen(name_colour);
    // drawText() at a point expects the baseline, hence the added ascent.
    painter.drawText(QPoint((width - text_width) / 2, icon_size + 2 * padding + metrics.ascent()), shown);

    if (count > 1) {
        const QRect badge(width - badge_size - badge_margin, badge_margin, badge_size, badge_size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge_fill);
        painter.drawEllipse(badge);
        QFont badge_font(preview_family, 9);
        badge_font.setBold(true);
        painter.setFont(badge_font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(count));
    }
    painter.end();

    // The icon's centre: 12 + 32 = 44 from the top.
    m_hot_spot = QPoint(width / 2, padding + icon_size / 2);
}

QPixmap DragPreview::pixmap() const
{
    return m_pixmap;
}

QPoint DragPreview::hot_spot() const
{
    return m_hot_spot;
}
