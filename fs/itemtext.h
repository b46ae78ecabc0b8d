#pragma once

#include <QString>

// Texts that describe an item in the search results and the Properties dialog.

// Search results' size: one decimal and a unit up to "GB"; empty from 1024 GB on.
QString search_size_text(qint64 bytes);

// Properties dialog's size: two decimals and a unit up to " PB", however large.
QString format_size(qint64 bytes);

// Search results' kind: "Folder", or the upper-cased text after the name's last dot
// (also when that dot comes first; nothing without a dot) followed by " File".
QString search_kind_text(const QString &name, bool is_folder);
