#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The search's name test: the full Unicode lower case of the pattern is a
// substring of the full Unicode lower case of the name.
class NameMatcher
{
public:
    explicit NameMatcher(const QString &pattern);

    bool matches(const QString &name) const;
    // A name in the file system's bytes (UTF-8). Pure ASCII names, nearly all of
    // them, are tested on the bytes without building a string.
    bool matches(const char *name, size_t length) const;

private:
    bool matches_unicode(const char *name, size_t length) const;

    QString m_lower;
    QByteArray m_lower_utf8;
};
