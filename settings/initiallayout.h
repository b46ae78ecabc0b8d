#pragma once

#include <QList>

// The first start's splitter proportions, from a splitter's width in pixels.
// Both panes get half, remainder dropped: 1001 gives 500 and 500.
QList<int> initial_pane_sizes(int width);
// The tree a quarter and the views three quarters, each truncated: 1001 gives 250 and 750.
QList<int> initial_inner_sizes(int width);
