#pragma once

#include <QIcon>
#include <QString>

// Loads one toolbar image from an icon theme folder as a square icon: the image is
// centred on a transparent square as wide as its longer side. A missing or
// unreadable file gives an empty icon and a "DEBUG: " line on standard output.
// default_text names the glyph of the command; the button then shows its text alone.
QIcon load_icon(const QString &base_folder, const QString &name, const QString &default_text);
