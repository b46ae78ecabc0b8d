#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The search's name test: the pattern's key is a substring of the name's key
// (name_key: either Unicode form, any letter case).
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

    QString m_key;
    QByteArray m_key_utf8;
};
