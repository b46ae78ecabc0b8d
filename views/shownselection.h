#pragma once

#include <QModelIndexList>

class QAbstractItemView;

// The one rule for what a view's file commands act on: the selected indexes
// that the view shows, that is those below its root, in its shown columns and
// rows. A selection left behind in another folder, or the folder shown itself,
// never counts.

// One index per selected cell that the view shows (in the table four per whole
// row), in the order the selection model lists them.
QModelIndexList shown_selected_indexes(const QAbstractItemView *view);

// One index per selected item that the view shows, the one holding its name
// (column 0 of a table row, a list's model column), in the order the selection
// model lists them.
QModelIndexList shown_selected_items(const QAbstractItemView *view);
