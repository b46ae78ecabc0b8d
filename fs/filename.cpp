/*
 * Splits a name so that base and extension joined give it back unchanged.
 */
#include "fs/filename.h"

NameParts split_name(const QString &name)
{
    qsizetype leading = 0;
    while (leading < name.size() && name.at(leading) == QLatin1Char('.'))
        ++leading;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot, -1 lands here too.
    if (dot < leading)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}
