#pragma once

class ExplorerPane;
class QObject;

// How a pane reaches the pane beside it without knowing the window that holds
// both: for the keys that switch panes and the transfers to the other pane.
class PaneLink
{
public:
    // The other pane while both are shown, or none.
    virtual ExplorerPane *other_pane(const ExplorerPane *pane) const = 0;

    // The first of `object` and its parents that links panes, or none.
    static const PaneLink *find(const QObject *object);

protected:
    ~PaneLink() = default;
};
