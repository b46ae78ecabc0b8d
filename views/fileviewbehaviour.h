#pragma once

#include <QListView>
#include <QTableView>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// What the pane's table and list views share, written once over the toolkit view
// class `View` (QTableView or QListView): drops of file lists, which never reach
// the model's own drop handling.
template <typename View>
class FileViewBehaviour : public View
{
public:
    explicit FileViewBehaviour(QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

extern template class FileViewBehaviour<QTableView>;
extern template class FileViewBehaviour<QListView>;
