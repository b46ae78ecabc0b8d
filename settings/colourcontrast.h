#pragma once

#include <QColor>
#include <QString>

// The contrast ratio of two colours as the web's accessibility guidelines define
// it: 1 for equal colours up to 21 for black on white. Text needs 4.5 to read well.
double contrast_ratio(const QColor &a, const QColor &b);

// `preferred` where it reads well on `background`, else whichever of black and
// white reads better.
QString readable_text_colour(const QString &preferred, const QString &background);

// The text colour of a selected row or menu item on the theme's `selection`
// colour: white where it reads, black elsewhere.
QString selected_text_colour(const QString &selection);
