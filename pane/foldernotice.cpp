/*
 * Looks up a folder's listing error, turns the error number into a sentence and shows it on a
 * label laid over the given widget. A folder without an error yields an empty line, which hides
 * the label.
 */
#include "pane/foldernotice.h"

#include "fs/folderaccess.h"

#include <QEvent>

#include <cerrno>

FolderNotice::FolderNotice(QWidget *over)
    : QLabel(over)
{
    setObjectName(QStringLiteral("folderNotice"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setMargin(20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("background: transparent;"));
    over->installEventFilter(this);
    setGeometry(over->rect());
    hide();
}

QString FolderNotice::text_for(int error)
{
    switch (error) {
    case 0:
        return QString();
    case EACCES:
    case EPERM:
        return tr("You don't have permission to see the contents of this folder.");
    case ENOENT:
    case ENOTDIR:
        return tr("This folder no longer exists.");
    default:
        return tr("The contents of this folder cannot be read: %1").arg(qt_error_string(error));
    }
}

void FolderNotice::show_for(const QString &folder)
{
    const QString line = text_for(folder_listing_error(folder));
    setText(line);
    setVisible(!line.isEmpty());
    // Sibling widgets stacked above the label would otherwise hide the line.
    if (!line.isEmpty())
        raise();
}

bool FolderNotice::eventFilter(QObject *watched, QEvent *event)
{
    // No layout manages the label here, so without this it would keep its old size when the parent
    // is resized.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QLabel::eventFilter(watched, event);
}
