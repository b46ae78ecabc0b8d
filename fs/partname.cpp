/*
 * Builds the temporary name from its end: the tail is fixed first, and the original name gets
 * whatever room is left.
 */
#include "fs/partname.h"

namespace {

constexpr qsizetype name_max = 255;
const char part_suffix[] = ".vantrel-part";

// `name` cut to at most `bytes`, never inside a UTF-8 character.
QByteArray cut_utf8(const QByteArray &name, qsizetype bytes)
{
    if (name.size() <= bytes)
        return name;
    qsizetype end = bytes;
    while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

} // namespace

QByteArray part_name(const QByteArray &name, int attempt)
{
    QByteArray tail;
    if (attempt > 0)
        tail.append('.').append(QByteArray::number(attempt));
    tail.append(part_suffix);
    QByteArray part(1, '.');
    // Without a number the tail takes 13 bytes, which leaves 241 for the name.
    part.append(cut_utf8(name, name_max - 1 - tail.size())).append(tail);
    return part;
}
