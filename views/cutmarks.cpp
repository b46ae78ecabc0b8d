/*
 * Keeps a set of cleaned local paths in step with the clipboard and emits changed() when the set
 * differs. The first instance() call needs a running application, as it becomes the parent.
 */
#include "views/cutmarks.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

const QString gnome_copied_files = QStringLiteral("x-special/gnome-copied-files");
const QString kde_cut_selection = QStringLiteral("application/x-kde-cutselection");

} // namespace

bool marked_as_cut(const QMimeData *data)
{
    if (data->data(kde_cut_selection).trimmed() == "1")
        return true;
    const QByteArray copied = data->data(gnome_copied_files);
    return copied == "cut" || copied.startsWith("cut\n");
}

CutMarks &CutMarks::instance()
{
    // Owned by the application, so it goes before the clipboard does.
    static CutMarks *marks = new CutMarks();
    return *marks;
}

CutMarks::CutMarks()
    : QObject(qApp)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CutMarks::read_clipboard);
    // The signal reports later changes only, so what the clipboard already holds is read here.
    read_clipboard();
}

bool CutMarks::is_cut(const QString &path) const
{
    return paths.contains(path);
}

void CutMarks::read_clipboard()
{
    QSet<QString> now;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasUrls() && marked_as_cut(data)) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                now.insert(QDir::cleanPath(url.toLocalFile()));
        }
    }
    // Clipboard changes that leave the set alone cause no repaint.
    if (now == paths)
        return;
    paths = std::move(now);
    emit changed();
}
