#include "fs/namekey.h"

bool is_ascii_name(QStringView name)
{
    char16_t high = 0;
    for (const QChar c : name)
        high |= c.unicode();
    return high < 0x80;
}

QString name_key(const QString &name)
{
    if (is_ascii_name(name))
        return name.toLower();
    // Folding the decomposed form keeps a letter and its marks apart until they
    // are composed again, so both forms of one name fold alike.
    return name.normalized(QString::NormalizationForm_D).toLower().toCaseFolded().normalized(
        QString::NormalizationForm_C);
}
