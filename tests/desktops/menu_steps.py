#!/usr/bin/python3
# How many presses of Down bring a tray menu, just opened from the keyboard's
# point of view (nothing chosen yet), to the entry LABEL: the entries the
# keys pass over are the visible, enabled, non-separator ones of the top
# level, as the item's menu lists them over D-Bus right now.
# Usage: menu_steps.py SERVICE MENU_PATH LABEL   (status 1: no such entry, or disabled)
import sys

from gi.repository import Gio, GLib

service, path, label = sys.argv[1:4]
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(method, args, reply):
    return bus.call_sync(service, path, "com.canonical.dbusmenu", method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 30000, None).unpack()


call("AboutToShow", GLib.Variant("(i)", (0,)), "(b)")  # the program's own opening handler runs first
_, (_, _, children) = call("GetLayout", GLib.Variant("(iias)", (0, 1, [])), "(u(ia{sv}av))")
steps = 0
for _, properties, _ in children:
    if properties.get("type") == "separator" or not properties.get("visible", True):
        continue
    if not properties.get("enabled", True):
        if properties.get("label") == label:
            sys.exit("'%s' is disabled" % label)
        continue
    steps += 1
    if properties.get("label") == label:
        print(steps)
        sys.exit(0)
sys.exit("no entry '%s'" % label)
