#pragma once

class QKeyEvent;

// The commands that keys give in a pane's views, beyond the toolkit's own.
enum class ViewKey
{
    None,
    Open,
    Up,
    Back,
    Forward,
    First, // the first row
    Last,
    ContextMenu,
    OtherPane,
    CopyToOtherPane,
    MoveToOtherPane,
    NewFolder,
    Trash,
    Cut,
    Refresh,
    CopyPath,
    SelectMatching,
    CalculateSize, // Space: only where folders are selected in the table
};

// What a key press in a view asks for; None leaves it to the view.
ViewKey view_key_for(const QKeyEvent *event);
