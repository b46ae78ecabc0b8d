#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

class QToolBar;
class QWidget;

// Keyboard access to the toolbar, whose buttons a click never focuses: a key of
// the window puts the focus on the first enabled button; there Tab and Right
// move to the next, Shift+Tab and Left to the previous; Tab past the last button,
// Shift+Tab before the first and Escape give the focus back to the way out.
class ToolbarKeys : public QObject
{
    Q_OBJECT

public:
    // way_out names the widget that takes the focus when it leaves the toolbar.
    ToolbarKeys(QToolBar *toolbar, QWidget *window, std::function<QWidget *()> way_out);

    // The key that moves the focus to the toolbar: F10, on macOS Control+F5.
    static QKeySequence focus_key();

    // Makes the button of an action added to the toolbar reachable.
    void take_button(QWidget *button);
    // Focuses the first enabled button; false when none is.
    bool focus_first();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shown, enabled buttons in their order.
    QList<QWidget *> reachable() const;
    void step(QWidget *from, int direction, bool wrap);

    QToolBar *toolbar;
    std::function<QWidget *()> way_out;
};
