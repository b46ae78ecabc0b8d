/*
 * Divides a splitter's width into two starting sizes by fixed shares.
 */
#include "settings/initiallayout.h"

QList<int> initial_pane_sizes(int width)
{
    return {width / 2, width / 2};
}

QList<int> initial_inner_sizes(int width)
{
    return {static_cast<int>(width * 0.25), static_cast<int>(width * 0.75)};
}
