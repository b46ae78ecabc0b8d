#pragma once

#include <QString>

class Vantrel;

// A new window in dual view, its left pane on left_folder and its right pane on
// right_folder, both listed; nullptr when a listing never came. Not shown.
Vantrel *open_dual_window(const QString &left_folder, const QString &right_folder);
