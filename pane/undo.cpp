// Undo in a pane: the key and the menu item take back the window's latest file
// operation, whichever pane made it.
#include "pane/explorerpane.h"

#include "views/undostack.h"

void ExplorerPane::undo_last()
{
    if (UndoStack *stack = UndoStack::of(this))
        stack->undo(this);
}
