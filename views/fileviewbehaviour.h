#pragma once

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QTableView>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QRubberBand;
class QTimer;

// Accepts a drag of files with an action that a drop can carry out: the proposed
// one where it is Move or Copy, otherwise the first of them that the source allows.
// False, and the drag refused, for anything else. Shared with the folder tree.
bool offer_file_transfer(QDragMoveEvent *event);
// Asks Move / Copy / Cancel for a drop of `sources` into `destination` and starts
// the transfer; the event then carries the action taken. Shared with the folder tree.
void carry_out_drop(QWidget *target, QDropEvent *event, const QStringList &sources, const QString &destination,
                    Qt::DropActions allowed);

// What the pane's table and list views share, written once over the toolkit view
// class `View` (QTableView or QListView): a rubber band from empty space, dragging
// the selected items out as file URLs with a drawn preview, and drops of file
// lists with the Move / Copy prompt. The toolkit's drop handling never runs, so the
// writable file-system model never moves anything by itself.
template <typename View>
class FileViewBehaviour : public View
{
public:
    explicit FileViewBehaviour(QWidget *parent = nullptr);

    // The full path of an item of this view: a file-system item, or a search result.
    QString item_path(const QModelIndex &index) const;

protected:
    // A press on empty space starts a band; a press on a selected item keeps the
    // selection and the current item, and may start a drag of the whole selection.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

    void startDrag(Qt::DropActions supportedActions) override;

    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // A context menu opens on the press that started a band: the band goes.
    bool viewportEvent(QEvent *event) override;

    // Where the views differ.
    // Added to the band's selection flags: whole rows in the table.
    virtual QItemSelectionModel::SelectionFlags band_row_flags() const = 0;
    // The item that stands for the hovered one: in the table, its row's name.
    virtual QModelIndex name_item(const QModelIndex &hovered) const = 0;

    QRubberBand *rubberBand = nullptr;
    QPoint origin;

private:
    bool band_active() const;
    // The selected items to drag, one per file, in the order the view shows them.
    QModelIndexList drag_items() const;
    // The folder the view shows, or an empty string.
    QString shown_folder() const;
    // The click that ends a press on a selected item, which the toolkit never saw.
    void finish_held_click(QMouseEvent *event);
    void rename_held_item();
    // Hovering during a drag marks the target by selecting it; the selection and
    // current item that the drag found are given back when it leaves or drops.
    void keep_selection_for_drag();
    void give_back_selection();

    // A press on a selected item that the toolkit did not see: where it was, and
    // whether the button is still down.
    QPersistentModelIndex held_item;
    QPoint held_at;
    bool held_down = false;
    // Renames a selected item clicked once more, unless a double-click follows.
    QTimer *rename_timer = nullptr;
    // What keep_selection_for_drag() found; `kept_by` is the selection model it
    // belongs to, null while nothing is kept.
    QItemSelection kept_selection;
    QPersistentModelIndex kept_current;
    QPointer<QItemSelectionModel> kept_by;
};

extern template class FileViewBehaviour<QTableView>;
extern template class FileViewBehaviour<QListView>;
