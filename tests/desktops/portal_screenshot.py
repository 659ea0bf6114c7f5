#!/usr/bin/python3
# Saves a picture of the whole screen to FILE through the desktop's screenshot
# portal (non-interactive), for a test's reference picture or its
# MIRVANE_SCREENSHOT. A failed answer is asked again, twice at most: under
# load KWin sometimes fails to write the picture into the portal's pipe
# ("libpng error: Write Error") and the portal answers 1.
# Usage: portal_screenshot.py FILE
import shutil
import sys
from urllib.parse import unquote, urlparse

from gi.repository import Gio, GLib

ATTEMPTS = 3
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
sender = bus.get_unique_name()[1:].replace(".", "_")


def screenshot(attempt):
    token = "mirvane_test_shot_%d" % attempt
    path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender, token)
    loop = GLib.MainLoop()
    answer = {}

    def on_response(connection, sender, object_path, interface, signal, parameters):
        answer["code"], answer["results"] = parameters.unpack()
        loop.quit()

    subscription = bus.signal_subscribe(None, "org.freedesktop.portal.Request", "Response", path, None, 0, on_response)
    bus.call_sync("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                  "org.freedesktop.portal.Screenshot", "Screenshot",
                  GLib.Variant("(sa{sv})", ("", {"handle_token": GLib.Variant("s", token),
                                                "interactive": GLib.Variant("b", False)})),
                  None, Gio.DBusCallFlags.NONE, 60000, None)
    timeout = GLib.timeout_add_seconds(60, loop.quit)
    loop.run()
    if "code" in answer:
        GLib.source_remove(timeout)
    bus.signal_unsubscribe(subscription)
    return answer


for attempt in range(1, ATTEMPTS + 1):
    answer = screenshot(attempt)
    if answer.get("code") == 0:
        shutil.copy(unquote(urlparse(answer["results"]["uri"]).path), sys.argv[1])
        sys.exit(0)
    print("portal_screenshot: attempt %d: no picture: %s" % (attempt, answer), file=sys.stderr)
sys.exit("the portal gave no picture")
