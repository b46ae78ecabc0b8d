#pragma once

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QTreeView>

// A pane's folder tree. Files dropped onto one of its folders are moved or copied
// there as a drop onto a folder's item in a view is: the folder under the pointer
// is highlighted, the same Move / Copy / Cancel prompt, the same rules. The
// toolkit's drop handling never runs, so the writable model never moves anything
// by itself.
class FolderTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit FolderTreeView(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Hovering marks the target by making it current; the tree's own current
    // folder comes back when the drag leaves or drops.
    void keep_current();
    void give_back_current();

    bool keeping = false;
    QPersistentModelIndex kept_current;
    QItemSelection kept_selection;
};
