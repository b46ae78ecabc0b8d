#pragma once

#include <QString>

// A file name or path as it may be shown in one line of a message: control
// characters and line and paragraph separators become escapes ("\n", "\t",
// "\r", "\x1B", "\u2028"), so that a name cannot fake lines of its own.
QString visible_text(const QString &text);
