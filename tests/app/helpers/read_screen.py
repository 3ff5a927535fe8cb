#!/usr/bin/python3
"""What a screen reader finds in a running program's page, through AT-SPI.

  read_screen.py page PID TITLE           the showing page TITLE of the program PID, as JSON
  read_screen.py press PID TITLE NAME     presses the page's push button NAME through the Action
                                          interface: "pressed", "refused" or "no such button"
  read_screen.py tabs PID TITLE WINDOW N  focuses the page's X window WINDOW and presses Tab N
                                          times: the focused object before and after each, JSON

The program must run with the accessibility bridge (GNOME_ACCESSIBILITY=1) on the same D-Bus
session bus. A page's objects are listed depth first, each with its role, name, states,
interfaces, text, action names and the names of the objects it labels or is labelled by.
"""
import json
import subprocess
import sys
import time

import pyatspi

STATES = {
    "focusable": pyatspi.STATE_FOCUSABLE,
    "focused": pyatspi.STATE_FOCUSED,
    "enabled": pyatspi.STATE_ENABLED,
    "showing": pyatspi.STATE_SHOWING,
}
RELATIONS = {
    "labelled_by": pyatspi.RELATION_LABELLED_BY,
    "label_for": pyatspi.RELATION_LABEL_FOR,
}


def page(pid, title):
    """The showing top-level window of the program with that title, waiting a while for it."""
    end = time.time() + 10
    while True:
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != pid:
                continue
            for window in application:
                if (window is not None and window.name == title
                        and window.getState().contains(pyatspi.STATE_SHOWING)):
                    return window
        if time.time() > end:
            sys.exit("no showing window %r of process %d" % (title, pid))
        time.sleep(0.1)


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def describe(accessible):
    interfaces = pyatspi.listInterfaces(accessible)
    states = accessible.getState()
    entry = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "states": [name for name, state in STATES.items() if states.contains(state)],
        "interfaces": sorted(interfaces),
    }
    if "Text" in interfaces:
        entry["text"] = accessible.queryText().getText(0, -1)
    if "Action" in interfaces:
        action = accessible.queryAction()
        entry["actions"] = [action.getName(i) for i in range(action.nActions)]
    for key, kind in RELATIONS.items():
        for relation in accessible.getRelationSet():
            if relation.getRelationType() == kind:
                entry[key] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return entry


def focused(window):
    for accessible in descendants(window):
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            return accessible
    return None


def focus_entry(accessible):
    return {"role": accessible.getRoleName(), "name": accessible.name} if accessible else None


def show_page(pid, title):
    window = page(pid, title)
    print(json.dumps({"title": window.name,
                      "objects": [describe(a) for a in descendants(window)]}))


def press(pid, title, name):
    for accessible in descendants(page(pid, title)):
        if accessible.getRoleName() == "push button" and accessible.name == name:
            print("pressed" if accessible.queryAction().doAction(0) else "refused")
            return
    print("no such button")


def tabs(pid, title, window_id, count):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=True)
    window = page(pid, title)
    current = focused(window)
    visited = [focus_entry(current)]
    for _ in range(count):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        # The object that has the focus once it has moved on; on its way nothing may have it.
        end = time.time() + 5
        after = focused(window)
        while (after is None or after == current) and time.time() < end:
            time.sleep(0.05)
            after = focused(window)
        current = after
        visited.append(focus_entry(current))
    print(json.dumps(visited))


def main(arguments):
    command, pid, title = arguments[0], int(arguments[1]), arguments[2]
    if command == "page":
        show_page(pid, title)
    elif command == "press":
        press(pid, title, arguments[3])
    elif command == "tabs":
        tabs(pid, title, arguments[3], int(arguments[4]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
