#pragma once

#include <QString>

// A file name or path as it may be shown to the user, in one line of a message,
// a title, a label or a row: what would be invisible or would change how the
// text around it reads becomes an escape. Control characters ("\n", "\t", "\r",
// "\x1B", "\x85"), line and paragraph separators ("\u2028"), bidirectional
// controls ("\u202E"), zero-width characters ("\u200B", "\uFEFF") and every
// other format character ("\u00AD" is shown as "\xAD", "\U000E0041"), so that a
// name can neither fake lines of its own nor read backwards.
QString visible_text(const QString &text);

// Whether visible_text would change `text`.
bool needs_visible_escape(const QString &text);
