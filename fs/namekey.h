#pragma once

#include <QString>
#include <QStringView>

// The form in which names are compared for a filter or a search, so that one
// name matches whichever Unicode form (composed or decomposed, as macOS volumes
// hand them out) and whichever letter case it is given in: its canonical
// decomposition, lower-cased in full (a capital I with a dot above gives i and a
// combining dot), case-folded (a final sigma meets the other sigma), composed
// again (NFC). An ASCII name is only lower-cased.
QString name_key(const QString &name);

// A name that name_key leaves as it is but for ASCII letter case.
bool is_ascii_name(QStringView name);
