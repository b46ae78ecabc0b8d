#include "fs/trash.h"

#include <QFile>

bool move_to_trash(const QString &path)
{
    return QFile::moveToTrash(path);
}
