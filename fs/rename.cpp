#include "fs/rename.h"

#include "fs/fstext.h"
#include "fs/fsresult.h"
#include "fs/pathchecks.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"
#include "fs/visibletext.h"

#include <QAtomicInteger>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// Renames within the folder open at `dir` without ever replacing `to`. 0 or errno.
int rename_no_replace(int dir, const char *from, const char *to)
{
    return rename_without_replacing(dir, from, dir, to);
}

// Whether `to` is only another spelling of the entry `from`, on a volume that
// ignores case: both names lead to one item that has no second name (a folder
// cannot have one), or the names differ only in case.
bool same_entry(int dir, const QByteArray &from, const QByteArray &to, bool differ_in_case_only)
{
    struct stat a;
    struct stat b;
    if (::fstatat(dir, from.constData(), &a, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstatat(dir, to.constData(), &b, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (a.st_dev != b.st_dev || a.st_ino != b.st_ino)
        return false;
    return S_ISDIR(a.st_mode) || a.st_nlink == 1 || differ_in_case_only;
}

// Gives the entry `from` the spelling `to` of its own name.
int change_spelling(int dir, const QByteArray &from, const QByteArray &to)
{
#if defined(__APPLE__)
    // The system renames an entry onto another spelling of itself in place.
    return ::renameat(dir, from.constData(), dir, to.constData()) == 0 ? 0 : errno;
#else
    // Linux takes such a rename for one onto the entry itself and leaves the
    // name as it was: the name goes through a free one in between.
    static QAtomicInteger<unsigned> counter;
    const QByteArray between = QByteArrayLiteral(".vantrel-rename-") + QByteArray::number(qint64(::getpid()))
        + '-' + QByteArray::number(counter.fetchAndAddRelaxed(1));
    if (const int error = rename_no_replace(dir, from.constData(), between.constData()))
        return error;
    const int error = rename_no_replace(dir, between.constData(), to.constData());
    if (error != 0)
        rename_no_replace(dir, between.constData(), from.constData());
    return error;
#endif
}

} // namespace

RenameResult::RenameResult(Problem problem, int error)
    : m_problem(problem)
    , m_error(error)
{
}

bool RenameResult::ok() const
{
    return m_problem == Problem::None;
}

RenameResult::Problem RenameResult::problem() const
{
    return m_problem;
}

int RenameResult::error() const
{
    return m_error;
}

QString RenameResult::message(const QString &path, const QString &new_name) const
{
    const QString old_name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    switch (m_problem) {
    case Problem::None:
        return QString();
    case Problem::EmptyName:
        return FsText::tr("A name cannot be empty.");
    case Problem::Separator:
        return FsText::tr("A name cannot contain '/'.");
    case Problem::DotName:
        return FsText::tr("A name cannot be '.' or '..'.");
    case Problem::NulCharacter:
        return FsText::tr("A name cannot contain the character '\\x00'.");
    case Problem::Exists:
        return FsText::tr("A file named '%1' already exists.").arg(visible_text(new_name));
    case Problem::AmbiguousName:
        return FsText::tr("'%1' cannot be renamed here: its name is not valid UTF-8 and reads like another item's.")
            .arg(visible_text(old_name));
    case Problem::System:
        break;
    }
    return FsText::tr("Could not rename '%1' to '%2': %3")
        .arg(visible_text(old_name), visible_text(new_name), system_error_text(m_error));
}

RenameResult rename_item(const QString &path, const QString &new_name)
{
    using Problem = RenameResult::Problem;
    if (new_name.isEmpty())
        return Problem::EmptyName;
    if (new_name.contains(QLatin1Char('/')))
        return Problem::Separator;
    if (new_name == QLatin1String(".") || new_name == QLatin1String(".."))
        return Problem::DotName;
    if (new_name.contains(QChar(0)))
        return Problem::NulCharacter;

    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
    const QString old_name = path.mid(slash + 1);
    if (old_name == new_name)
        return Problem::None;
    if (old_name.isEmpty() || old_name == QLatin1String("..") || old_name == QLatin1String("."))
        return {Problem::System, EINVAL};
    if (!path_is_unambiguous(path))
        return Problem::AmbiguousName;

    UniqueFd dir(open_folder_handle(QFile::encodeName(folder)));
    if (!dir.valid())
        return {Problem::System, errno};
    const QByteArray from = QFile::encodeName(old_name);
    const QByteArray to = QFile::encodeName(new_name);
    int error = rename_no_replace(dir.get(), from.constData(), to.constData());
    if (error == EEXIST
        && same_entry(dir.get(), from, to, old_name.compare(new_name, Qt::CaseInsensitive) == 0))
        error = change_spelling(dir.get(), from, to);
    if (error == 0)
        return Problem::None;
    return error == EEXIST ? RenameResult(Problem::Exists) : RenameResult(Problem::System, error);
}
