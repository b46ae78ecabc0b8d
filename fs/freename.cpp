#include "fs/freename.h"

#include "fs/filename.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The longest name most file systems take, in bytes of UTF-8.
constexpr qsizetype name_max = 255;

qsizetype utf8_length(const QString &text)
{
    return text.toUtf8().size();
}

// The start of `text` that fits in `bytes` bytes of UTF-8, ending between two characters.
QString fit(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

// `base` + `suffix` + `extension`, the base cut short where the whole would be too long.
QString within_limit(const QString &base, const QString &suffix, const QString &extension)
{
    const qsizetype room = name_max - utf8_length(suffix) - utf8_length(extension);
    const qsizetype base_length = utf8_length(base);
    if (base_length <= room)
        return base + suffix + extension;
    if (room >= 1)
        return fit(base, room) + suffix + extension;
    // An extension that leaves no room at all is cut instead.
    const QString kept_base = fit(base, 1);
    return kept_base + suffix + fit(extension, name_max - utf8_length(kept_base) - utf8_length(suffix));
}

} // namespace

QString free_name_candidate(const QString &name, FreeNameRule rule, int attempt)
{
    if (attempt <= 0)
        return name;
    if (rule == FreeNameRule::NewFolder)
        return within_limit(name, QLatin1Char(' ') + QString::number(attempt), QString());
    const NameParts parts = split_name(name);
    if (rule == FreeNameRule::Drop)
        return within_limit(parts.base, QLatin1Char('_') + QString::number(attempt), parts.extension);
    const QString number = attempt == 1 ? QString() : QString::number(attempt - 1);
    return within_limit(parts.base, QStringLiteral("_Copy") + number, parts.extension);
}

QString free_path(const QString &folder, const QString &name, FreeNameRule rule)
{
    // Asked relative to the folder, so a folder path of any length works.
    UniqueFd dir(open_folder_handle(QFile::encodeName(folder)));
    if (!dir.valid())
        return join_path(folder, name); // the operation on it will say why
    return join_path(folder, free_name_candidate(name, rule, free_attempt_at(dir.get(), name, rule)));
}

int free_attempt_at(int dir, const QString &name, FreeNameRule rule, int first_attempt)
{
    for (int attempt = std::max(0, first_attempt);; ++attempt) {
        const QString candidate = free_name_candidate(name, rule, attempt);
        struct stat st;
        if (::fstatat(dir, QFile::encodeName(candidate).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return attempt; // free, or the operation itself will say why it is not reachable
    }
}

QString join_path(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
