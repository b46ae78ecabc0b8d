#include "views/namecompare.h"

#include <QString>

namespace {

bool is_digit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + ('a' - 'A')) : u;
    return c.toCaseFolded().unicode();
}

// Past the end counts: nothing there composes with what comes before.
bool ascii_at(QStringView s, qsizetype i)
{
    return i >= s.size() || s[i].unicode() < 0x80;
}

// The comparison of compare_names. Without `composed`, it gives up, setting
// `unicode`, wherever the names' composed (NFC) forms could compare otherwise:
// at a character outside ASCII, or where one follows the deciding character
// and could compose with it.
int compare_forms(QStringView a, QStringView b, bool composed, bool &unicode)
{
    const auto give_up = [&] {
        unicode = true;
        return 0;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    // Decides between names equal but for case or leading zeros.
    int tie = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const qsizetype a_start = i;
            const qsizetype b_start = j;
            while (i < a.size() && a[i].unicode() == '0')
                ++i;
            while (j < b.size() && b[j].unicode() == '0')
                ++j;
            const qsizetype a_digits = i;
            const qsizetype b_digits = j;
            while (i < a.size() && is_digit(a[i]))
                ++i;
            while (j < b.size() && is_digit(b[j]))
                ++j;
            // Without leading zeros, the longer run is the larger number.
            const qsizetype a_len = i - a_digits;
            const qsizetype b_len = j - b_digits;
            if (a_len != b_len)
                return a_len < b_len ? -1 : 1;
            for (qsizetype k = 0; k < a_len; ++k) {
                if (a[a_digits + k] != b[b_digits + k])
                    return a[a_digits + k].unicode() < b[b_digits + k].unicode() ? -1 : 1;
            }
            // Same value: fewer leading zeros first.
            if (tie == 0 && (a_digits - a_start) != (b_digits - b_start))
                tie = (a_digits - a_start) < (b_digits - b_start) ? -1 : 1;
            continue;
        }
        if (!composed && (!ascii_at(a, i) || !ascii_at(b, j)))
            return give_up();
        const char16_t ca = folded(a[i]);
        const char16_t cb = folded(b[j]);
        if (ca != cb) {
            if (!composed && (!ascii_at(a, i + 1) || !ascii_at(b, j + 1)))
                return give_up();
            return ca < cb ? -1 : 1;
        }
        if (tie == 0 && a[i] != b[j])
            tie = a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (!composed && (!ascii_at(a, i) || !ascii_at(b, j)))
        return give_up();
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return tie;
}

} // namespace

int compare_names(QStringView a, QStringView b)
{
    bool unicode = false;
    const int ascii = compare_forms(a, b, false, unicode);
    if (!unicode)
        return ascii;
    // Composed, the two forms of one name compare alike and so stand together; the
    // code units of the names as given keep the order total.
    const QString ca = a.toString().normalized(QString::NormalizationForm_C);
    const QString cb = b.toString().normalized(QString::NormalizationForm_C);
    const int result = compare_forms(ca, cb, true, unicode);
    return result != 0 ? result : a.compare(b);
}
