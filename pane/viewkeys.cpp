/*
 * Maps a key press to a pane command by its key and modifiers, with differences for macOS chosen
 * at compile time. It keeps no state and leaves the event as it is; the caller acts on the result.
 */
#include "pane/viewkeys.h"

#include <QKeyEvent>

ViewKey view_key_for(const QKeyEvent *event)
{
    // Enter on the keypad is Enter all the same.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // These compare the whole modifier set, so one extra modifier is enough to fail: Shift+Enter
    // is neither plain nor a command and gives None.
    const bool plain = mods == Qt::NoModifier;
    const bool shift_only = mods == Qt::ShiftModifier;
    // Qt's ControlModifier is the Command key on macOS.
    const bool command = mods == Qt::ControlModifier;

    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain ? ViewKey::Open : ViewKey::None;
    case Qt::Key_Backspace:
        if (plain)
            return ViewKey::Up;
#ifdef Q_OS_MACOS
        if (command)
            return ViewKey::Trash;
#endif
        return ViewKey::None;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // On macOS Command+Up goes to the parent and Command+Down opens, while Option, with or
        // without Shift, jumps to the first or last row. Elsewhere just Alt+Up is taken. Plain
        // arrows give None, so the view moves its own current row.
        const bool up = key == Qt::Key_Up;
#ifdef Q_OS_MACOS
        if (command)
            return up ? ViewKey::Up : ViewKey::Open;
        if (mods == Qt::AltModifier || mods == (Qt::AltModifier | Qt::ShiftModifier))
            return up ? ViewKey::First : ViewKey::Last;
#else
        if (mods == Qt::AltModifier && up)
            return ViewKey::Up;
#endif
        return ViewKey::None;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
#ifndef Q_OS_MACOS
        // Alt+Left and Alt+Right are taken outside macOS only; there the brackets with Command do
        // the same.
        if (mods == Qt::AltModifier)
            return key == Qt::Key_Left ? ViewKey::Back : ViewKey::Forward;
#endif
        return ViewKey::None;
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
#ifdef Q_OS_MACOS
        if (command)
            return key == Qt::Key_BracketLeft ? ViewKey::Back : ViewKey::Forward;
#endif
        return ViewKey::None;
    // Dedicated navigation keys count whatever modifiers are held.
    case Qt::Key_Back:
        return ViewKey::Back;
    case Qt::Key_Forward:
        return ViewKey::Forward;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Masking out Ctrl and Shift leaves zero when no other modifier is held: Ctrl+Shift+End
        // gives Last, but Alt+Home keeps the Alt bit and gives None.
        if (!(mods & ~(Qt::ControlModifier | Qt::ShiftModifier)))
            return key == Qt::Key_Home ? ViewKey::First : ViewKey::Last;
        return ViewKey::None;
    case Qt::Key_F10:
        return shift_only ? ViewKey::ContextMenu : ViewKey::None;
    case Qt::Key_Menu:
        return plain ? ViewKey::ContextMenu : ViewKey::None;
    case Qt::Key_Tab:
        return plain || shift_only ? ViewKey::OtherPane : ViewKey::None;
    // Qt usually reports Shift+Tab as Key_Backtab rather than as Key_Tab with Shift, so both keys
    // are handled alike. Ctrl+Tab gives None.
    case Qt::Key_Backtab:
        return plain || shift_only ? ViewKey::OtherPane : ViewKey::None;
    case Qt::Key_F5:
        return plain ? ViewKey::CopyToOtherPane : ViewKey::None;
    case Qt::Key_F6:
        return plain ? ViewKey::MoveToOtherPane : ViewKey::None;
    case Qt::Key_F7:
        return plain ? ViewKey::NewFolder : ViewKey::None;
    case Qt::Key_N:
#ifdef Q_OS_MACOS
        // Shift+Command+N is an addition to F7 on macOS; elsewhere N is left to the view.
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            return ViewKey::NewFolder;
#endif
        return ViewKey::None;
    case Qt::Key_F8:
        return plain ? ViewKey::Trash : ViewKey::None;
    case Qt::Key_X:
        return command ? ViewKey::Cut : ViewKey::None;
    case Qt::Key_R:
        return command ? ViewKey::Refresh : ViewKey::None;
    case Qt::Key_C:
        // Ctrl+Alt+C, which is Option-Command-C on macOS.
        return mods == (Qt::ControlModifier | Qt::AltModifier) ? ViewKey::CopyPath : ViewKey::None;
    case Qt::Key_S:
        return command ? ViewKey::SelectMatching : ViewKey::None;
    case Qt::Key_Space:
        return plain ? ViewKey::CalculateSize : ViewKey::None;
    default:
        return ViewKey::None;
    }
}
