#pragma once

#include "settings/uitheme.h"

#include <QString>

class QWidget;

// The main window's style sheet for an effective theme (the UI colour theme with
// the font colour as its text colour).
QString window_style_sheet(const UiTheme &theme);

// A pane's own sheet: the active pane's tree and table get a 2 px blue border, the
// other pane's a faint 1 px one, whatever the UI colour theme.
QString pane_border_style_sheet(bool active);

// Sets a style sheet unless the widget has that very sheet already: re-polishing a
// widget and everything below it is the costliest part of restyling the window.
void set_style_sheet(QWidget *widget, const QString &sheet);
