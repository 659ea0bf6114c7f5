#!/usr/bin/python3
# Saves a picture of the whole screen to FILE through the desktop's screenshot
# portal (non-interactive), for a test's MIRVANE_SCREENSHOT.
# Usage: portal_screenshot.py FILE
import shutil
import sys
from urllib.parse import unquote, urlparse

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
token = "mirvane_test_shot"
path = "/org/freedesktop/portal/desktop/request/%s/%s" % (bus.get_unique_name()[1:].replace(".", "_"), token)
loop = GLib.MainLoop()
answer = {}


def on_response(connection, sender, object_path, interface, signal, parameters):
    answer["code"], answer["results"] = parameters.unpack()
    loop.quit()


bus.signal_subscribe(None, "org.freedesktop.portal.Request", "Response", path, None, 0, on_response)
bus.call_sync("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Screenshot",
              "Screenshot", GLib.Variant("(sa{sv})", ("", {"handle_token": GLib.Variant("s", token),
                                                         "interactive": GLib.Variant("b", False)})),
              None, Gio.DBusCallFlags.NONE, 60000, None)
GLib.timeout_add_seconds(60, loop.quit)
loop.run()
if answer.get("code") != 0:
    sys.exit("the portal gave no picture: %s" % answer)
shutil.copy(unquote(urlparse(answer["results"]["uri"]).path), sys.argv[1])
