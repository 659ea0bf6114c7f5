#!/usr/bin/python3
# Answers the desktop's screen share dialog through the accessibility bus, as
# a user would: GNOME's "Screen Share" (the first monitor chosen, then Share
# or Cancel), or says that none came.
#   share_dialog.py share|cancel SECONDS   -> 0 once answered, 1 when no dialog came
#   share_dialog.py absent SECONDS         -> 0 when no dialog came in that time
import sys
import time

import pyatspi

what, seconds = sys.argv[1], float(sys.argv[2])


def find(accessible, wanted, depth=0):
    if accessible is None or depth > 40:
        return None
    try:
        if wanted(accessible):
            return accessible
        for i in range(accessible.childCount):
            found = find(accessible.getChildAtIndex(i), wanted, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away meanwhile
        pass
    return None


def dialog():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "xdg-desktop-portal-gnome":
            frame = find(app, lambda a: a.getRoleName() == "frame" and a.name == "Screen Share"
                         and a.getState().contains(pyatspi.STATE_SHOWING))
            if frame is not None:
                return frame
    return None


def button(frame, label):
    return find(frame, lambda a: a.getRoleName() == "push button" and a.name.replace("_", "").startswith(label))


end = time.time() + seconds
frame = dialog()
while frame is None and time.time() < end:
    time.sleep(0.3)
    frame = dialog()
if what == "absent":
    sys.exit("a share dialog came up" if frame is not None else 0)
if frame is None:
    sys.exit("no share dialog came up")
if what == "cancel":
    button(frame, "Cancel").queryAction().doAction(0)
    sys.exit(0)
# Share is enabled once a monitor is chosen.
frame_list = find(frame, lambda a: a.getRoleName() == "list")
frame_list.querySelection().selectChild(0)
share = button(frame, "Share")
while not share.getState().contains(pyatspi.STATE_SENSITIVE) and time.time() < end:
    time.sleep(0.1)
share.queryAction().doAction(0)
