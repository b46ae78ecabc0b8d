#pragma once

#include <QFileInfo>
#include <QStringView>

// Whether an entry is one that the views leave out until hidden files are shown,
// as QFileInfo::isHidden has it: a name that begins with a dot; on macOS also an
// entry that carries the system's hidden flag (/Volumes, /private, /usr do).
//
// The name decides first: listing a folder of 100,000 files asks no more than
// each name's first character on Linux. `info_of` gives the entry's QFileInfo and
// is called only where the name leaves the question open, which is never on Linux.
template <typename InfoOf>
bool is_hidden_entry(QStringView name, InfoOf &&info_of)
{
    if (name.startsWith(QLatin1Char('.')))
        return true;
#ifdef Q_OS_DARWIN
    return info_of().isHidden();
#else
    Q_UNUSED(info_of);
    return false;
#endif
}

inline bool is_hidden_entry(const QFileInfo &info)
{
    return is_hidden_entry(info.fileName(), [&info]() -> const QFileInfo & { return info; });
}
