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
    // Selects the items whose rectangles the given one crosses; the toolkit's list
    // selects nothing for a rectangle that reaches past its last item, as a band
    // from the empty space below the items does.
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;

    QItemSelectionModel::SelectionFlags band_row_flags() const override;
    QModelIndex name_item(const QModelIndex &hovered) const override;
};
