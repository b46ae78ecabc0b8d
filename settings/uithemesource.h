#pragma once

#include "settings/uitheme.h"

class QObject;

// What panes and delegates read of the window's colour theme without knowing the
// window: the current UI colour theme, or the default theme for an unknown name.
class UiThemeSource
{
public:
    virtual UiTheme current_ui_colors() const = 0;

    // The first of `object` and its parents that is a source, or none.
    static const UiThemeSource *find(const QObject *object);

protected:
    ~UiThemeSource() = default;
};

// The current colours as seen from `object`; the default theme where no window
// above it carries a theme.
UiTheme ui_colors_for(const QObject *object);
