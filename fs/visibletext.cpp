#include "fs/visibletext.h"

namespace {

bool needs_escape(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString visible_text(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !needs_escape(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString out = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!needs_escape(c)) {
            out.append(text.at(i));
            continue;
        }
        switch (c) {
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        default: {
            const bool wide = c > 0xff;
            out.append(wide ? QLatin1String("\\u") : QLatin1String("\\x"));
            out.append(QString::number(uint(c), 16).toUpper().rightJustified(wide ? 4 : 2, QLatin1Char('0')));
        }
        }
    }
    return out;
}
