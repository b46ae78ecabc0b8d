#pragma once

#include <QString>

// A file name split at its extension. The extension keeps its dot and may be empty.
struct NameParts
{
    QString base;
    QString extension;
};

// The one rule for base name and extension used throughout the program: the
// extension starts at the last dot, unless that dot belongs to the run of
// leading dots ("archive.tar.gz" -> ".gz", ".profile" -> none, "a." -> ".").
NameParts split_name(const QString &name);
