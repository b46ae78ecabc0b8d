#pragma once

#include <QWidget>
#include <QWindow>

// The toolkit's entry for a close that the window manager asks for (a click on
// the title bar's close button). Unlike QWidget::close(), which always reaches
// the window, the toolkit drops this one while a modal window blocks the window.
// Declared here because its header is not installed with the public ones; the
// function itself is exported by QtGui and has kept this form since Qt 5.
class Q_GUI_EXPORT QWindowSystemInterface
{
public:
    struct SynchronousDelivery
    {
    };
    template<typename Delivery>
    static bool handleCloseEvent(QWindow *window);
};

// Asks to close the window as its close button does; whether the close was accepted.
inline bool close_as_window_manager(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    return handle && QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
}
