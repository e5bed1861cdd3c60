"""What a test needs to drive a window over the accessibility bus: wait,
find by role and description, states, text, value, press, toggle.

Calls to a program that stopped answering fail after 2 s instead of the
bus's own 25 s time-out. The program's answers are read afresh at every
poll (the library's cache is dropped first)."""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

Atspi.set_timeout(2000, -1)


class Timeout(AssertionError):
    pass


def wait(what, check, seconds=30.0, interval=0.05):
    """Polls check() until it gives something true and returns that."""
    end = time.monotonic() + seconds
    last_error = None
    while True:
        try:
            result = check()
            if result:
                return result
        except Exception as error:  # the program may be busy or still starting
            last_error = error
        if time.monotonic() > end:
            raise Timeout("waited %.0f s for %s%s" % (seconds, what,
                          "" if last_error is None else " (last error: %s)" % last_error))
        time.sleep(interval)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    return [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]


def find_window(title, pid=None):
    """The top-level window with this title, of the process pid if given."""
    for app in applications():
        if app is None or (pid is not None and app.get_process_id() != pid):
            continue
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.name == title:
                return window
    return None


def children(node):
    node.clear_cache()
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def walk(node):
    for child in children(node):
        yield child
        yield from walk(child)


def find(root, role=None, description=None, name=None):
    """The first descendant with this role (pyatspi.ROLE_*), description
    (a control identifier) and name; None when there is none."""
    for node in walk(root):
        if role is not None and node.getRole() != role:
            continue
        if description is not None and node.description != str(description):
            continue
        if name is not None and node.name != name:
            continue
        return node
    return None


def control(root, ident, seconds=10.0):
    """The control with this identifier; fails when there is none."""
    return wait("control %s on the bus" % ident, lambda: find(root, description=ident), seconds)


def states(node):
    node.clear_cache()
    return set(node.getState().getStates())


def enabled(node):
    return pyatspi.STATE_ENABLED in states(node)


def checked(node):
    return pyatspi.STATE_CHECKED in states(node)


def text(node):
    """The whole text of an edit box; a label's text is its name."""
    node.clear_cache()
    try:
        t = node.queryText()
    except NotImplementedError:
        return node.name
    return t.getText(0, -1)


def value(node):
    return node.queryValue().currentValue


def act(node, *names):
    """Runs the first of the named actions the control offers. The program
    carries it out a little later: poll for its effect."""
    action = node.queryAction()
    offered = [action.getName(i) for i in range(action.nActions)]
    for wanted in names:
        if wanted in offered:
            return action.doAction(offered.index(wanted))
    raise AssertionError("%s offers none of %s (has %s)" % (node.name, names, offered))


def press(node):
    return act(node, "Press", "press", "click")


def toggle(node):
    return act(node, "Toggle", "toggle", "Press", "press", "click")
