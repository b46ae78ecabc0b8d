#include "views/fileiconprovider.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutexLocker>

namespace {

// Enough for any real folder's extensions; a folder of unique ones starts over.
constexpr qsizetype most_kinds = 4096;

QString kind_of(const QString &name)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

} // namespace

QString FileIconProvider::type(const QFileInfo &info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info);
    return kind_for_name(info.fileName());
}

QString FileIconProvider::kind_for_name(const QString &name) const
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A name with no dot is its own key ("Makefile", "README"); one starting with
    // a dot names itself too (".bashrc").
    const QString key = dot <= 0 ? name : name.mid(dot);
    {
        const QMutexLocker locker(&kinds_lock);
        const auto found = kinds.constFind(key);
        if (found != kinds.constEnd())
            return *found;
    }
    // Looked up as a name that holds nothing but the extension, so that the kind
    // is the same for every file that has it.
    const QString kind = kind_of(dot <= 0 ? name : QStringLiteral("x") + key);
    const QMutexLocker locker(&kinds_lock);
    if (kinds.size() >= most_kinds)
        kinds.clear();
    kinds.insert(key, kind);
    return kind;
}
