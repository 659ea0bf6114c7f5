#!/usr/bin/python3
# Answers a dialog of the desktop's through the accessibility bus, as a user
# would, or says that none came:
#   share_dialog.py gnome share|cancel SECONDS  GNOME's "Screen Share": the
#       first monitor chosen, then Share (or Cancel)
#   share_dialog.py kde screen SECONDS          KDE's "Screen Sharing": its
#       contents' size and the screen's entry "W H X Y EW EH" (window-relative;
#       the entry takes a pointer's click, which the test gives)
#   share_dialog.py kde share|cancel SECONDS    then its Share (or Cancel)
#   share_dialog.py gnome-shortcuts add|cancel SECONDS  GNOME 48's "Add
#       Keyboard Shortcuts", asked before a program binds global shortcuts:
#       the shortcuts it offers, "DESCRIPTION|KEYS" a line, then Add (or Cancel)
#   share_dialog.py DESKTOP absent SECONDS      0 when no dialog came in that time
import sys
import time

import pyatspi

desktop, what, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
# GNOME 43 titles its dialog "Screen Share", GNOME 48 "Share Screen".
APP, TITLES = {"gnome": ("xdg-desktop-portal-gnome", ("Screen Share", "Share Screen")),
               "kde": ("xdg-desktop-portal-kde", ("Screen Sharing",)),
               "gnome-shortcuts": ("gnome-control-center-global-shortcuts-provider",
                                   ("Add Keyboard Shortcuts",))}[desktop]


def find_all(accessible, wanted, found, depth=0):
    if accessible is None or depth > 40:
        return found
    try:
        if wanted(accessible):
            found.append(accessible)
        for i in range(accessible.childCount):
            find_all(accessible.getChildAtIndex(i), wanted, found, depth + 1)
    except Exception:  # an object that went away meanwhile
        pass
    return found


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def dialog():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            frames = find_all(app, lambda a: a.getRoleName() == "frame" and a.name in TITLES and showing(a), [])
            if frames:
                return frames[0]
    return None


def button(frame, label):
    # GTK 3 says "push button", GTK 4 "button".
    return find_all(frame, lambda a: a.getRoleName() in ("push button", "button")
                    and a.name.replace("_", "").startswith(label), [])[0]


def press(control):
    action = control.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


end = time.time() + seconds
frame = dialog()
while frame is None and time.time() < end:
    time.sleep(0.3)
    frame = dialog()
if what == "absent":
    sys.exit("a dialog came up: " + frame.name if frame is not None else 0)
if frame is None:
    sys.exit("no dialog came up")
if what == "cancel":
    press(button(frame, "Cancel"))
elif what == "add":
    # The list fills once the dialog has read the shortcuts already stored.
    items = find_all(frame, lambda a: a.getRoleName() == "list item", [])
    while not items and time.time() < end:
        time.sleep(0.3)
        items = find_all(frame, lambda a: a.getRoleName() == "list item", [])
    for item in items:
        print("|".join(label.name for label in find_all(item, lambda a: a.getRoleName() == "label", [])))
    press(button(frame, "Add"))
elif what == "screen":
    # The first entry makes a new virtual screen; the last is the real one.
    # Plasma 5.27 lists them as list items, 6.3 as buttons (the new virtual
    # screen, a region, then each screen), the dialog's own buttons aside.
    entries = find_all(frame, lambda a: a.getRoleName() == "list item" and showing(a), []) \
        or find_all(frame, lambda a: a.getRoleName() in ("push button", "button") and showing(a)
                    and a.name not in ("Share", "Cancel"), [])
    if not entries:
        sys.exit("no screen entry in the dialog: " + "; ".join(
            "%s|%s" % (a.getRoleName(), a.name) for a in find_all(frame, showing, [])))
    _, _, width, height = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print(width, height, *entries[-1].queryComponent().getExtents(pyatspi.WINDOW_COORDS))
else:
    # GNOME's Share is enabled once a monitor is chosen; KDE's once the
    # screen's entry was clicked.
    # (GNOME 48 has chosen its only monitor already.)
    if desktop == "gnome":
        lists = find_all(frame, lambda a: a.getRoleName() == "list", [])
        if lists:
            lists[0].querySelection().selectChild(0)
    share = button(frame, "Share")
    while not share.getState().contains(pyatspi.STATE_SENSITIVE) and time.time() < end:
        time.sleep(0.1)
    press(share)
