#!/usr/bin/env python3
"""Reads a program's accessibility the way a screen reader does, through the
AT-SPI bus of the session.

  atspi_reader.py listen APP   prints, one a line and as they come, the focus
                               events of APP's objects:
                                 focus ROLE|NAME
                                 focused 1|0 ROLE|NAME   (state-changed:focused)
                               after "ready" once it listens.
  atspi_reader.py focused APP  prints ROLE|NAME for every object of APP whose
                               state says FOCUSED, then "end"; nothing and
                               status 1 while APP is not on the bus.
  atspi_reader.py named APP ROLE
                               prints the name of every object of APP in that
                               role (a status bar says its message so), then
                               "end"; status 1 as above.
  atspi_reader.py places APP ROLE NAME
                               prints "X Y W H", on the screen, of every
                               showing object of APP in that role and of
                               that name, then "end"; status 1 as above.
"""
import sys

import pyatspi


def role_name(accessible):
    """The role's name as at-spi2-core 2.46 (Debian 12) spells it. In 2.56
    (Debian 13) the push button role has an alias, ATSPI_ROLE_BUTTON, of the
    same value, and libatspi names the role "button" after it: the role is
    the same, only its name changed."""
    if accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return "push button"
    return accessible.getRoleName()


def describe(accessible):
    try:
        return "%s|%s" % (role_name(accessible), accessible.name or "")
    except Exception:  # the object went away meanwhile
        return "gone|"


def application_of(accessible):
    try:
        return accessible.getApplication().name
    except Exception:
        return None


def listen(app):
    def on_event(event):
        if application_of(event.source) != app:
            return
        if event.type.startswith("focus"):
            print("focus " + describe(event.source), flush=True)
        else:
            print("focused %d %s" % (event.detail1, describe(event.source)), flush=True)

    pyatspi.Registry.registerEventListener(on_event, "focus:", "object:state-changed:focused")
    print("ready", flush=True)
    pyatspi.Registry.start()


def read_tree(app, say):
    """Calls say(object) for every object of APP; say prints what it finds."""
    # Every application of that name: a program that ended may stay listed
    # for a while beside the one that runs.
    desktop = pyatspi.Registry.getDesktop(0)
    applications = [a for a in desktop if a is not None and a.name == app]
    if not applications:
        return 1

    def walk(accessible, depth):
        if accessible is None or depth > 30:
            return
        try:
            say(accessible)
            children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
        except Exception:
            return  # gone while it was read (a closed menu, an ended program)
        for child in children:
            walk(child, depth + 1)

    for application in applications:
        walk(application, 0)
    print("end")
    return 0


def focused(app):
    def say(accessible):
        if accessible.getState().contains(pyatspi.STATE_FOCUSED):
            print(describe(accessible))
    return read_tree(app, say)


def named(app, role):
    def say(accessible):
        if role_name(accessible) == role:
            print(accessible.name or "")
    return read_tree(app, say)


def places(app, role, name):
    def say(accessible):
        if role_name(accessible) == role and accessible.name == name \
                and accessible.getState().contains(pyatspi.STATE_SHOWING):
            print("%d %d %d %d" % tuple(accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
    return read_tree(app, say)


def press(app, role, name):
    found = []

    def say(accessible):
        if role_name(accessible) == role and accessible.name == name \
                and accessible.getState().contains(pyatspi.STATE_SHOWING):
            found.append(accessible)
    if read_tree(app, say) != 0 or not found:
        return 1
    action = found[0].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)
    return 0


if __name__ == "__main__":
    commands = {"listen": (2, listen), "focused": (2, focused), "named": (3, named), "places": (4, places),
                "press": (4, press)}
    if len(sys.argv) < 2 or sys.argv[1] not in commands or len(sys.argv) != commands[sys.argv[1]][0] + 1:
        sys.exit(__doc__)
    sys.exit(commands[sys.argv[1]][1](*sys.argv[2:]))
