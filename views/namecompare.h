#pragma once

#include <QStringView>

// Compares two names the way a file list orders them: letters without regard to
// case, runs of digits by their value ("file2" before "file10"). Names that differ
// only in case or in leading zeros still get a fixed order, so the order is total.
// Returns a negative number, zero or a positive number, like QString::compare.
int compare_names(QStringView a, QStringView b);
