#!/usr/bin/python3
# Drives a GNOME Shell session from outside for the desktop tests: the pointer
# and keyboard through Mutter's remote desktop interface (the session it opens
# lasts as long as this process), and the shell's Eval for looking inside.
# One command a line on stdin, one answer a line on stdout:
#   move X Y | press | release | key KEYSYM | chord KEYCODE... | eval JS
#       ->  ok | = JSON | error TEXT
# (chord: the keys, evdev codes, pressed in order and released in reverse,
# as fingers type Ctrl+F5.)
import json
import sys
import time

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
BUTTON_LEFT = 272  # BTN_LEFT


def call(path, interface, method, args=None, reply="()", dest="org.gnome.Mutter.RemoteDesktop"):
    return bus.call_sync(dest, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 60000, None)


session = call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession",
               reply="(o)").unpack()[0]
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
call(session, SESSION, "Start")
# Relative motion is exact; a long move to the bottom-right corner gives a
# known place to count from.
call(session, SESSION, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (100000.0, 100000.0)))
position = None


def shell_eval(code):
    ok, result = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                               GLib.Variant("(s)", (code,)), GLib.VariantType("(bs)"),
                               Gio.DBusCallFlags.NONE, 60000, None).unpack()
    if not ok:
        raise RuntimeError(result)
    return result or "null"


def pointer_now():
    x, y = json.loads(shell_eval("global.get_pointer().slice(0, 2)"))
    return float(x), float(y)


print("ready", flush=True)
for line in sys.stdin:
    command, _, rest = line.strip().partition(" ")
    try:
        if command == "move":
            x, y = (float(v) for v in rest.split())
            cx, cy = pointer_now()
            call(session, SESSION, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (x - cx, y - cy)))
            # The motion is applied in the shell's own time: wait (up to 30 s) to see it.
            for _ in range(300):
                if pointer_now() == (x, y):
                    break
                time.sleep(0.1)
            answer = "ok" if pointer_now() == (x, y) else "error the pointer is at %s %s" % pointer_now()
        elif command in ("press", "release"):
            call(session, SESSION, "NotifyPointerButton", GLib.Variant("(ib)", (BUTTON_LEFT, command == "press")))
            answer = "ok"
        elif command == "key":
            keysym = int(rest, 0)
            for down in (True, False):
                call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, down)))
            answer = "ok"
        elif command == "chord":
            codes = [int(v, 0) for v in rest.split()]
            for code in codes:
                call(session, SESSION, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, True)))
            for code in reversed(codes):
                call(session, SESSION, "NotifyKeyboardKeycode", GLib.Variant("(ub)", (code, False)))
            answer = "ok"
        elif command == "eval":
            answer = "= " + shell_eval(rest)
        else:
            answer = "error unknown command"
    except Exception as error:  # the test reads the reason
        answer = "error " + str(error).replace("\n", " ")
    print(answer, flush=True)
