/*
 * Measures how well two colours contrast and picks a legible text colour for a background.
 */
#include "settings/colourcontrast.h"

#include <cmath>

namespace {

double channel(double c)
{
    // Turns an sRGB channel from 0 to 1 into linear light: 0.5 gives about 0.214.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double contrast_ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so argument order doesn't matter. Black and white give 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QString readable_text_colour(const QString &preferred, const QString &background)
{
    const QColor back(background);
    if (contrast_ratio(QColor(preferred), back) >= 4.5)
        return preferred;
    // A tie goes to black.
    return contrast_ratio(Qt::black, back) >= contrast_ratio(Qt::white, back) ? QStringLiteral("#000000")
                                                                            : QStringLiteral("#ffffff");
}

QString selected_text_colour(const QString &selection)
{
    return readable_text_colour(QStringLiteral("#ffffff"), selection);
}
