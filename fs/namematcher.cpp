#include "fs/namematcher.h"

#include "fs/namekey.h"

#include <cstring>

NameMatcher::NameMatcher(const QString &pattern)
    : m_key(name_key(pattern))
    , m_key_utf8(m_key.toUtf8())
{
}

bool NameMatcher::matches(const QString &name) const
{
    return name_key(name).contains(m_key);
}

bool NameMatcher::matches(const char *name, size_t length) const
{
    const size_t needle = size_t(m_key_utf8.size());
    if (needle == 0)
        return true;
    // An ASCII name's key is its ASCII lower case, of the same length, and a
    // substring of valid UTF-8 bytes is a substring of its characters, so bytes
    // are enough.
    unsigned char lowered[256];
    if (length > sizeof lowered)
        return matches_unicode(name, length);
    const auto *in = reinterpret_cast<const unsigned char *>(name);
    unsigned char high = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        high |= c;
        lowered[i] = c + ((unsigned char)(c - 'A') < 26u ? 32 : 0);
    }
    if (high & 0x80)
        return matches_unicode(name, length);
    if (length < needle)
        return false;
    return ::memmem(lowered, length, m_key_utf8.constData(), needle) != nullptr;
}

bool NameMatcher::matches_unicode(const char *name, size_t length) const
{
    return matches(QString::fromUtf8(name, qsizetype(length)));
}
