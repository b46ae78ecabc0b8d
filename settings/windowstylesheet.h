#pragma once

#include "settings/uitheme.h"

#include <QString>

// The main window's style sheet for an effective theme (the UI colour theme with
// the font colour as its text colour).
QString window_style_sheet(const UiTheme &theme);
