/*
 * Gives the table and list views the same mouse, drag and drop handling. A press in empty space
 * starts a rubber band, a plain press on a selected item is held back from the base view, and any
 * other press goes to the base view; moves and releases follow that choice. A held press ends as a
 * drag or a click, which may start the rename timer. A hovering drag moves the current item, so
 * the selection is saved first and given back on leave, on drop or when the drag ends. Drops go
 * through carry_out_drop(), which asks before transferring.
 */
#include "views/fileviewbehaviour.h"

#include "views/dragpreview.h"
#include "views/dropdecision.h"
#include "views/dropprompt.h"
#include "views/droptransfer.h"
#include "views/explorerproxymodel.h"
#include "views/shownselection.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

bool adds_to_selection(const QMouseEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
}

constexpr Qt::DropActions transfer_actions = Qt::CopyAction | Qt::MoveAction;

} // namespace

bool offer_file_transfer(QDragMoveEvent *event)
{
    const Qt::DropActions allowed = event->possibleActions() & transfer_actions;
    if (!event->mimeData()->hasUrls() || !allowed) {
        event->ignore();
        return false;
    }
    if (allowed.testFlag(event->proposedAction())) {
        event->acceptProposedAction();
    } else {
        // The proposed action can be one not offered here, such as a link. Move then takes its
        // place if the source permits it, otherwise Copy: a source that allows Copy and Link but
        // proposes Link gets Copy.
        event->setDropAction(allowed.testFlag(Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
        event->accept();
    }
    return true;
}

// On Cancel the event is left as the caller set it, so dropEvent() marks it ignored, with
// IgnoreAction, before calling this.
void carry_out_drop(QWidget *target, QDropEvent *event, const QStringList &sources, const QString &destination,
                    Qt::DropActions allowed)
{
    const DropChoice choice = ask_drop_choice(target, sources, destination, allowed);
    if (choice == DropChoice::Cancel)
        return;
    const bool move = choice == DropChoice::Move;
    // Accepted now; the items follow on the runner, with a box for each that fails.
    transfer_dropped_items(target, move ? DropOperation::Move : DropOperation::Copy, sources, destination);
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

template <typename View>
FileViewBehaviour<View>::FileViewBehaviour(QWidget *parent)
    : View(parent)
    , rename_timer(new QTimer(this))
{
    rename_timer->setSingleShot(true);
    QObject::connect(rename_timer, &QTimer::timeout, this, [this] { rename_held_item(); });
}

template <typename View>
QString FileViewBehaviour<View>::item_path(const QModelIndex &index) const
{
    if (!index.isValid())
        return QString();
    if (const auto *proxy = qobject_cast<const ExplorerProxyModel *>(this->model())) {
        const QFileSystemModel *files = proxy->fileSystemModel();
        return files ? files->filePath(proxy->mapToFileSystem(index)) : QString();
    }
    // A search result keeps its full path with its name.
    return index.siblingAtColumn(0).data(Qt::UserRole).toString();
}

// Empty when the root index is invalid or the model is not the explorer proxy, as with search
// results, which have no single folder.
template <typename View>
QString FileViewBehaviour<View>::shown_folder() const
{
    const QModelIndex root = this->rootIndex();
    const auto *proxy = qobject_cast<const ExplorerProxyModel *>(this->model());
    if (!root.isValid() || !proxy || !proxy->fileSystemModel())
        return QString();
    return proxy->fileSystemModel()->filePath(proxy->mapToFileSystem(root));
}

template <typename View>
bool FileViewBehaviour<View>::band_active() const
{
    return rubberBand && rubberBand->isVisible();
}

template <typename View>
void FileViewBehaviour<View>::mousePressEvent(QMouseEvent *event)
{
    // A new press within the double-click interval calls off a rename that the previous click
    // scheduled.
    rename_timer->stop();
    held_item = QPersistentModelIndex();
    held_down = false;
    // A band that a context menu interrupted would go on from its old corner.
    if (rubberBand)
        rubberBand->hide();
    // No drag is over the view while a button goes down.
    kept_by.clear();

    const QPoint pos = event->position().toPoint();
    const QModelIndex index = this->indexAt(pos);
    if (!index.isValid()) {
        origin = pos;
        if (!rubberBand)
            rubberBand = new QRubberBand(QRubberBand::Rectangle, this->viewport());
        rubberBand->setGeometry(QRect(origin, QSize()));
        rubberBand->show();
        if (!adds_to_selection(event))
            this->clearSelection();
        return;
    }

    QItemSelectionModel *selection = this->selectionModel();
    // Passing this press on would let the base view reduce a multiple selection to one item before
    // a drag of all of them could start. With Ctrl or Shift the base view handles it, since the
    // selection is to change.
    if (selection && selection->isSelected(index) && !adds_to_selection(event)) {
        // The toolkit does not see this press, so it cannot start the drag or
        // report the click that may follow: the view does both itself.
        held_item = index;
        held_at = pos;
        held_down = true;
        return;
    }
    View::mousePressEvent(event);
}

template <typename View>
void FileViewBehaviour<View>::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (band_active()) {
        // Both corners belong to the band; QRect::normalized() would leave them out.
        const QRect band(QPoint(std::min(origin.x(), pos.x()), std::min(origin.y(), pos.y())),
                         QPoint(std::max(origin.x(), pos.x()), std::max(origin.y(), pos.y())));
        rubberBand->setGeometry(band);
        // With Ctrl or Shift each step only adds, so items the band shrinks away from stay
        // selected. Otherwise each step replaces the selection with what the band covers now.
        const QItemSelectionModel::SelectionFlags how =
            adds_to_selection(event) ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
        this->setSelection(band, how | band_row_flags());
        return;
    }
    if (held_down) {
        // The distance is the sum of both offsets: with a start distance of 10, a move of 6 across
        // and 4 down begins the drag.
        if (event->buttons() != Qt::NoButton && this->dragEnabled()
            && (pos - held_at).manhattanLength() >= QApplication::startDragDistance()) {
            // Reset before startDrag(), which returns only once the drag is over; the release that
            // ends a drag must not count as a click.
            held_down = false;
            held_item = QPersistentModelIndex();
            startDrag(this->model() ? this->model()->supportedDragActions() : Qt::IgnoreAction);
        }
        return;
    }
    View::mouseMoveEvent(event);
}

template <typename View>
void FileViewBehaviour<View>::mouseReleaseEvent(QMouseEvent *event)
{
    if (band_active()) {
        rubberBand->hide();
        return;
    }
    if (held_down) {
        held_down = false;
        finish_held_click(event);
        return;
    }
    View::mouseReleaseEvent(event);
}

template <typename View>
void FileViewBehaviour<View>::finish_held_click(QMouseEvent *event)
{
    const QModelIndex index = this->indexAt(event->position().toPoint());
    // Releasing over another item or empty space is no click, so the selection stays as it was.
    // After a real click held_item is kept, because the rename timer and the double-click handler
    // compare against it.
    if (!index.isValid() || index != held_item) {
        held_item = QPersistentModelIndex();
        return;
    }
    // A plain click that started no drag leaves the item alone selected and
    // current, as a click on an unselected item does.
    const bool plain_left = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    QItemSelectionModel *selection = this->selectionModel();
    bool was_alone = false;
    if (plain_left && selection) {
        const QModelIndexList selected = shown_selected_items(this);
        // Read before setCurrentIndex() below, which would make it true for every plain click.
        // Only the row is compared, as the selected index may be in another column.
        was_alone = index == this->currentIndex() && selected.size() == 1
            && selected.constFirst().row() == index.row();
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | band_row_flags());
    }
    if (event->button() == Qt::LeftButton)
        emit this->clicked(index);
    // A click on the one selected item renames it where the view asks for that,
    // once the time for a double-click has passed without one.
    if (plain_left && was_alone && this->editTriggers().testFlag(QAbstractItemView::SelectedClicked))
        rename_timer->start(QApplication::doubleClickInterval());
}

// Runs when the double-click interval has passed. The item may have been removed or deselected, or
// another made current, in the meantime, so all of this is checked again.
template <typename View>
void FileViewBehaviour<View>::rename_held_item()
{
    const QModelIndex index = held_item;
    if (index.isValid() && index == this->currentIndex() && this->selectionModel()
        && this->selectionModel()->isSelected(index))
        this->edit(index);
}

template <typename View>
void FileViewBehaviour<View>::mouseDoubleClickEvent(QMouseEvent *event)
{
    rename_timer->stop();
    // Persistent, because a slot connected to doubleClicked() may change the model; the index is
    // tested again after the signal.
    const QPersistentModelIndex index = this->indexAt(event->position().toPoint());
    if (!index.isValid() || index != held_item) {
        held_item = QPersistentModelIndex();
        View::mouseDoubleClickEvent(event);
        return;
    }
    // The first press of this double-click went to the view alone; the toolkit
    // would take the second for a first press.
    held_item = QPersistentModelIndex();
    emit this->doubleClicked(index);
    // Editing has precedence: activated() is emitted only if no editor opened, and not where the
    // style activates on a single click.
    if (event->button() == Qt::LeftButton && index.isValid()
        && !this->edit(index, QAbstractItemView::DoubleClicked, event)
        && !this->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this))
        emit this->activated(index);
}

template <typename View>
bool FileViewBehaviour<View>::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && rubberBand)
        rubberBand->hide();
    return View::viewportEvent(event);
}

// Sorted by row, so the topmost item comes first and gives the drag preview its name and icon.
template <typename View>
QModelIndexList FileViewBehaviour<View>::drag_items() const
{
    QModelIndexList items = shown_selected_items(this);
    std::sort(items.begin(), items.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return items;
}

template <typename View>
void FileViewBehaviour<View>::keep_selection_for_drag()
{
    QItemSelectionModel *selection = this->selectionModel();
    // The first save wins. This is called again on each drag move, when the current item may
    // already be the hovered one, and saving that would lose the user's selection.
    if (kept_by || !selection)
        return;
    kept_selection = selection->selection();
    kept_current = selection->currentIndex();
    kept_by = selection;
}

template <typename View>
void FileViewBehaviour<View>::give_back_selection()
{
    QItemSelectionModel *selection = this->selectionModel();
    // The saved indexes belong to the selection model they were read from. If the view has been
    // given another one during the drag, they are not applied.
    const bool same_model = kept_by && kept_by.data() == selection;
    kept_by.clear();
    if (!same_model)
        return;
    // NoUpdate moves the current item without touching the selection, which the next call restores
    // as a whole.
    selection->setCurrentIndex(kept_current, QItemSelectionModel::NoUpdate);
    selection->select(kept_selection, QItemSelectionModel::ClearAndSelect);
    kept_selection.clear();
    kept_current = QPersistentModelIndex();
}

template <typename View>
void FileViewBehaviour<View>::startDrag(Qt::DropActions supportedActions)
{
    const auto *proxy = qobject_cast<const ExplorerProxyModel *>(this->model());
    const QFileSystemModel *files = proxy ? proxy->fileSystemModel() : nullptr;
    // Without the explorer proxy there is no file-system model to take paths from, so no drag
    // starts.
    if (!files)
        return;

    QList<QUrl> urls;
    QString name;
    QIcon icon;
    for (const QModelIndex &index : drag_items()) {
        const QModelIndex source = proxy->mapToFileSystem(index);
        const QString path = files->filePath(source);
        if (path.isEmpty())
            continue;
        urls.append(QUrl::fromLocalFile(path));
        if (urls.size() == 1) {
            // The text after the last slash: "/docs/a.txt" gives "a.txt". The path "/" gives an
            // empty name, and the drag then goes without a preview.
            name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            icon = files->fileIcon(source);
        }
    }
    if (urls.isEmpty())
        return;

    auto *data = new QMimeData();
    data->setUrls(urls);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (!name.isEmpty() && !icon.isNull()) {
        const DragPreview preview(name, icon, int(urls.size()), this->devicePixelRatioF());
        drag->setPixmap(preview.pixmap());
        drag->setHotSpot(preview.hot_spot());
    }
    // Saved before exec(), since the drag can hover over this same view and move its current item.
    // If a drop or leave here has already given the selection back, the call after exec() does
    // nothing.
    keep_selection_for_drag();
    drag->exec(supportedActions, Qt::MoveAction);
    give_back_selection();
}

// The toolkit's drag handlers are never called: they would hand the drop to the
// writable file-system model, which moves files without asking.
template <typename View>
void FileViewBehaviour<View>::dragEnterEvent(QDragEnterEvent *event)
{
    if (offer_file_transfer(event))
        keep_selection_for_drag();
}

template <typename View>
void FileViewBehaviour<View>::dragMoveEvent(QDragMoveEvent *event)
{
    if (!offer_file_transfer(event))
        return;
    // Must come before setCurrentIndex(), which can change the selection as well as the current
    // item.
    keep_selection_for_drag();
    const QModelIndex hovered = this->indexAt(event->position().toPoint());
    if (hovered.isValid())
        this->setCurrentIndex(hovered);
}

template <typename View>
void FileViewBehaviour<View>::dragLeaveEvent(QDragLeaveEvent *event)
{
    give_back_selection();
    event->accept();
}

// The source learns the action actually carried out, or IgnoreAction: a source
// told Move deletes its originals.
template <typename View>
void FileViewBehaviour<View>::dropEvent(QDropEvent *event)
{
    // Given back first, so that the user's own selection shows again while the drop question is
    // open. The event then starts out refused, and each early return below leaves it so.
    give_back_selection();
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    const Qt::DropActions allowed = event->possibleActions() & transfer_actions;
    if (!event->mimeData()->hasUrls() || !allowed)
        return;

    const QModelIndex hovered = this->indexAt(event->position().toPoint());
    const QString destination =
        drop_destination(item_path(name_item(hovered)), shown_folder(), QDir::homePath());
    const QStringList sources = drop_sources(event->mimeData()->urls());
    if (sources.isEmpty() || all_lie_in(sources, destination))
        return;

    carry_out_drop(this, event, sources, destination, allowed);
}

// The member bodies are in this source file, so each base view in use has to be instantiated here;
// a further one without its own line would fail to link.
template class FileViewBehaviour<QTableView>;
template class FileViewBehaviour<QListView>;
