#pragma once

#include <QString>

#include <functional>

class Vantrel;
class QWidget;

// What a user of the window meets, opened one after another the way a user
// opens them, so that a test can look at each while it is shown: the main
// window in dual view, the settings dialog, a file's context menu, a message
// box (the question before the Trash, answered No), the drop prompt,
// Properties, the About box and the progress dialog of a paste held in the
// middle of a large file. Each is closed again without acting.
//
// `work` is an empty folder for the files the surfaces show. `visit` gets each
// surface's name and its top widget while it is shown; it must not close it.
// Returns the names of the surfaces visited, in order.
using SurfaceVisit = std::function<void(const QString &surface, QWidget *top)>;
QStringList visit_surfaces(Vantrel *window, const QString &work, const SurfaceVisit &visit);

// The names visit_surfaces visits, in order.
QStringList surface_names();
