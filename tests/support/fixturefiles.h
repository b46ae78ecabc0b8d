#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// Small builders for the files and folders that tests set up.

// An empty file, or one of the given size.
bool make_file(const QString &path, qint64 size = 0);
// A folder with every missing parent.
bool make_dir(const QString &path);
// A PNG of one colour.
bool write_image(const QString &path, QSize size, const QColor &colour);

// The toolbar's image files, in the order of its actions.
extern const QStringList toolbar_icon_files;
// An icon theme under root/icons/theme: one 16x16 image per toolbar command, each
// in the colour that colour_of gives for its file name.
bool make_icon_theme(const QString &root, const QString &theme,
                     const std::function<QColor(const QString &file)> &colour_of);
