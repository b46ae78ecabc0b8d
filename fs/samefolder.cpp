/*
 * Looks up each path's identity with stat, by descriptor where the path is too long, and compares
 * the two only when both lookups succeed.
 */
#include "fs/samefolder.h"

#include "fs/fileidentity.h"
#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool folder_identity(const QString &path, FileIdentity &identity)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        if (errno != ENAMETOOLONG)
            return false;
        // Too long for one call: opened a piece at a time.
        UniqueFd fd(open_path(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
            return false;
    }
    // A plain stat succeeds on files too; only the long way has ruled them out, through
    // O_DIRECTORY.
    if (!S_ISDIR(st.st_mode))
        return false;
    identity = FileIdentity::of(st);
    return true;
}

} // namespace

bool same_folder(const QString &a, const QString &b)
{
    FileIdentity first;
    FileIdentity second;
    // Stops at the first failure, so identities left unset are never compared.
    return !a.isEmpty() && !b.isEmpty() && folder_identity(a, first) && folder_identity(b, second)
        && first == second;
}
