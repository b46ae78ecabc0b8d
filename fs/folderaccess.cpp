#include "fs/folderaccess.h"

#include "fs/posixio.h"
#include "fs/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

int folder_listing_error(const QString &path)
{
    // Opening for reading is what a listing needs first; the model lists on
    // its own thread and says nothing when it is refused.
    UniqueFd fd(open_path(QFile::encodeName(path), O_RDONLY | O_DIRECTORY));
    return fd.valid() ? 0 : errno;
}
