#pragma once

#include "views/fileviewbehaviour.h"

#include <QListView>

// The icon matrix and the ordered list of a pane.
class FileListView : public FileViewBehaviour<QListView>
{
    Q_OBJECT

public:
    explicit FileListView(QWidget *parent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags band_row_flags() const override;
    QModelIndex name_item(const QModelIndex &hovered) const override;
    QModelIndexList drag_items() const override;
};
