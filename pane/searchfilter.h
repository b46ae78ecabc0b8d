#pragma once

#include <QRegularExpression>
#include <QString>

// What the search field's text lets through in the current folder when "Rec." is
// not ticked: a name containing a plain text in any case, a whole name matching a
// text with "*" or "?", or a name ending in ".TYPE" for "filetype:TYPE". The texts
// are name keys (fs/namekey.h), to be matched against the keys of names.
struct SearchFilter
{
    bool is_pattern = false;
    QString fixed;              // when not a pattern; empty lets everything through
    QRegularExpression pattern; // when a pattern; case-insensitive, always valid
};

// An invalid wildcard text gives a pattern that matches no name.
SearchFilter search_filter_for(const QString &text);

// Whether a name passes the filter, as the folder's filter would judge it.
bool search_filter_matches(const SearchFilter &filter, const QString &name);
