#pragma once

#include <QByteArray>

// The name an unfinished copy is built under in its target folder: hidden, and
// recognisably Vantrel's and unfinished, ".{name}.vantrel-part", with a number
// before the suffix from the second attempt on (".{name}.1.vantrel-part"). A
// name that would pass 255 bytes is cut, between two UTF-8 characters.
// Such an entry is never removed by a later operation: one left by a run that
// was killed is the user's to look at.
QByteArray part_name(const QByteArray &name, int attempt = 0);
