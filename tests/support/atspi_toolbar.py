"""Starts a program and prints, one a line, the names that the platform's
accessibility bus (AT-SPI) announces for the buttons of its tool bars.

    atspi_toolbar.py PROGRAM APPLICATION-NAME

Run it in a session bus with a display (dbus-run-session, xvfb-run). Exits 0
with the names, 77 when the bus or the application never shows up (a reason on
standard error), 1 on other failures.
"""
import os
import subprocess
import sys
import time

import pyatspi


def find_application(name, deadline):
    while time.time() < deadline:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.name == name:
                    return app
        except Exception:  # the bus may still be starting
            pass
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def toolbar_button_names(app):
    names = []
    for node in walk(app):
        if node.getRole() != pyatspi.ROLE_TOOL_BAR:
            continue
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or child.getRole() not in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON):
                continue
            # The toolbar's own overflow button stays hidden while all fit.
            if child.getState().contains(pyatspi.STATE_VISIBLE):
                names.append(child.name)
    return names


def main():
    program, app_name = sys.argv[1], sys.argv[2]
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = find_application(app_name, time.time() + 60)
        if app is None:
            print("the application never showed up on the accessibility bus", file=sys.stderr)
            return 77
        deadline = time.time() + 30
        names = []
        while time.time() < deadline:
            names = toolbar_button_names(app)
            if names:
                break
            time.sleep(0.3)
        for name in names:
            print("button: " + name)
        return 0
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


if __name__ == "__main__":
    sys.exit(main())
