#pragma once

#include "views/fileviewbehaviour.h"

#include <QTableView>

// The detailed table of a pane: whole rows are selected, dragged and dropped on.
class FileTableView : public FileViewBehaviour<QTableView>
{
    Q_OBJECT

public:
    explicit FileTableView(QWidget *parent = nullptr);

protected:
    // Also takes a rectangle that begins outside every cell, as a band from empty
    // space does: the rows and columns it crosses are selected.
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    // Home and End go to the first and last row, in the current column, as in
    // the lists, instead of to the first and last column of the row.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

    QItemSelectionModel::SelectionFlags band_row_flags() const override;
    QModelIndex name_item(const QModelIndex &hovered) const override;
};
