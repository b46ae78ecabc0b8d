#include "pane/searchfilter.h"

#include "fs/namekey.h"

namespace {

QRegularExpression insensitive(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

SearchFilter pattern_filter(QRegularExpression pattern)
{
    SearchFilter filter;
    filter.is_pattern = true;
    // An invalid expression would be matched with a warning on every row; this one
    // is valid and fails at once.
    filter.pattern = pattern.isValid() ? std::move(pattern) : insensitive(QStringLiteral("(?!)"));
    return filter;
}

} // namespace

SearchFilter search_filter_for(const QString &text)
{
    static const QString type_prefix = QStringLiteral("filetype:");
    if (text.startsWith(type_prefix, Qt::CaseInsensitive)) {
        const QString type = name_key(text.mid(text.indexOf(QLatin1Char(':')) + 1).trimmed());
        if (type.isEmpty())
            return SearchFilter();
        return pattern_filter(insensitive(QStringLiteral("\\.") + QRegularExpression::escape(type) + QLatin1Char('$')));
    }
    // The proxy tests each name's key against these, so they are keys too.
    const QString key = name_key(text);
    if (key.contains(QLatin1Char('*')) || key.contains(QLatin1Char('?')))
        return pattern_filter(insensitive(QRegularExpression::wildcardToRegularExpression(key)));
    SearchFilter filter;
    filter.fixed = key;
    return filter;
}

bool search_filter_matches(const SearchFilter &filter, const QString &name)
{
    const QString key = name_key(name);
    if (filter.is_pattern)
        return filter.pattern.match(key).hasMatch();
    return key.contains(filter.fixed);
}
