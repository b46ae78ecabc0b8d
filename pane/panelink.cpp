/*
 * Finds the nearest PaneLink by cross-casting an object and then each parent in turn.
 */
#include "pane/panelink.h"

#include <QObject>

const PaneLink *PaneLink::find(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent()) {
        if (const auto *link = dynamic_cast<const PaneLink *>(o))
            return link;
    }
    return nullptr;
}
