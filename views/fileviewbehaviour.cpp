#include "views/fileviewbehaviour.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QTableView>

template <typename View>
FileViewBehaviour<View>::FileViewBehaviour(QWidget *parent)
    : View(parent)
{
}

// The toolkit's handlers are never called: they would hand the drop to the
// writable file-system model, which moves files without asking.
template <typename View>
void FileViewBehaviour<View>::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

template <typename View>
void FileViewBehaviour<View>::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QModelIndex hovered = this->indexAt(event->position().toPoint());
    if (hovered.isValid())
        this->setCurrentIndex(hovered);
}

template <typename View>
void FileViewBehaviour<View>::dropEvent(QDropEvent *event)
{
    event->ignore();
}

template class FileViewBehaviour<QTableView>;
template class FileViewBehaviour<QListView>;
