#include "fs/visibletext.h"

namespace {

bool needs_escape(char32_t c)
{
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029)
        return true;
    // Bidirectional controls, zero-width characters, the byte order mark and the
    // rest of Unicode's format characters; all of them are invisible or reorder.
    return c >= 0xa0 && QChar::category(c) == QChar::Other_Format;
}

// The code point at `i` and how many UTF-16 units it takes; a lone surrogate is
// taken as it stands.
char32_t code_point_at(const QString &text, qsizetype i, int &units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    units = 1;
    return c.unicode();
}

void append_escape(QString &out, char32_t c)
{
    switch (c) {
    case U'\n':
        out.append(QLatin1String("\\n"));
        return;
    case U'\t':
        out.append(QLatin1String("\\t"));
        return;
    case U'\r':
        out.append(QLatin1String("\\r"));
        return;
    default:
        break;
    }
    const int digits = c > 0xffff ? 8 : c > 0xff ? 4 : 2;
    out.append(c > 0xffff ? QLatin1String("\\U") : c > 0xff ? QLatin1String("\\u") : QLatin1String("\\x"));
    out.append(QString::number(uint(c), 16).toUpper().rightJustified(digits, QLatin1Char('0')));
}

// Where the first character to escape starts, or the text's size.
qsizetype first_escape(const QString &text)
{
    int units = 1;
    for (qsizetype i = 0; i < text.size(); i += units) {
        if (needs_escape(code_point_at(text, i, units)))
            return i;
    }
    return text.size();
}

} // namespace

bool needs_visible_escape(const QString &text)
{
    return first_escape(text) < text.size();
}

QString visible_text(const QString &text)
{
    const qsizetype first = first_escape(text);
    if (first == text.size())
        return text;
    QString out = text.left(first);
    int units = 1;
    for (qsizetype i = first; i < text.size(); i += units) {
        const char32_t c = code_point_at(text, i, units);
        if (needs_escape(c))
            append_escape(out, c);
        else
            out.append(text.mid(i, units));
    }
    return out;
}
