#pragma once

#include <QString>

// The six colours of one UI colour theme, each "#" and six hex digits.
struct UiTheme
{
    QString window;
    QString view_bg;
    QString border;
    QString selection;
    QString header_bg;
    QString header_text;
};
