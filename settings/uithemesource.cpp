/*
 * Finds the UI colours that apply to an object by climbing its QObject parents to the nearest
 * theme source, with the built-in default as the last resort.
 */
#include "settings/uithemesource.h"

#include "settings/uithemetable.h"

#include <QObject>

const UiThemeSource *UiThemeSource::find(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent()) {
        // UiThemeSource is no QObject, so only dynamic_cast can cross from the object to that
        // second base class.
        if (const auto *source = dynamic_cast<const UiThemeSource *>(o))
            return source;
    }
    return nullptr;
}

UiTheme ui_colors_for(const QObject *object)
{
    if (const UiThemeSource *source = UiThemeSource::find(object))
        return source->current_ui_colors();
    return UiThemeTable::builtin().theme_or_default(UiThemeTable::default_name);
}
