#!/usr/bin/env bash
# Mirvane's tray icon and menu under a real X server and a real notification
# area: the icon docks, a press on it opens the menu, "Cacher Mirvane" hides
# the window, Control+F5 pressed in another program shows it again, a close
# request hides it and the program keeps running, "Presse-papier" is chosen
# only while the clipboard holds a picture (another program's PNG counts), and
# "Quitter" saves, ends with 0 and leaves Control+F5 free.
# Usage: test_tray_menu.sh PATH/TO/mirvane PATH/TO/hot_key_probe PATH/TO/close_request
set -u

program=${1:?usage: test_tray_menu.sh MIRVANE HOT_KEY_PROBE CLOSE_REQUEST}
probe=${2:?usage: test_tray_menu.sh MIRVANE HOT_KEY_PROBE CLOSE_REQUEST}
close_request=${3:?usage: test_tray_menu.sh MIRVANE HOT_KEY_PROBE CLOSE_REQUEST}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo trayer xclip xmessage import convert compare
start_xvfb
start_tray_host

prepare_mirvane "$program"
open_mirvane_at 20 40 240 250

# The menu is drawn where there was none.
import -window root "$work/before.png"
tray_menu 3
read -r mx my mw mh < <(id_geometry "$(popup_open Mirvane)")
import -window root "$work/menu.png"
crop() { convert "$1" -crop "${mw}x${mh}+${mx}+${my}" +repage "$2"; }
crop "$work/before.png" "$work/before-crop.png"
crop "$work/menu.png" "$work/menu-crop.png"
changed=$(compare -metric AE "$work/before-crop.png" "$work/menu-crop.png" null: 2>&1)
(( ${changed%% *} > mw * mh / 4 )) || fail "the screen shows no menu where its window is ($changed pixels changed)"
menu_keys Escape

# Without a picture on the clipboard, "Presse-papier" is passed over: the
# third item is "Loupe".
tray_menu 3 Down Down Down Return
wait_for_window Loupe
"$close_request" "$(top_windows Loupe)" || fail "no close request could be sent to the loupe"
wait_until eval '[[ -z $(top_windows Loupe) ]]' || fail "the loupe did not close"

# "Cacher Mirvane" unmaps the window.
tray_menu 3 Down Return
wait_until id_state "$main" IsUnMapped || fail "Cacher Mirvane did not hide the window"

# Control+F5 with another program's window focused shows it again.
xmessage -geometry +300+300 autre >/dev/null 2>&1 &
bg_pids+=($!)
wait_for_window xmessage
other=$(top_windows xmessage)
focus_window "$other"
xdotool key ctrl+F5
wait_until id_state "$main" IsViewable || fail "Control+F5 did not show the window"

# A close request (the close box) hides the window and the program stays.
"$close_request" "$main" || fail "no close request could be sent"
wait_until id_state "$main" IsUnMapped || fail "a close request did not hide the window"
sleep 0.3
kill -0 "$mirvane_pid" 2>/dev/null || fail "a close request ended the program"
xdotool key ctrl+F5
wait_until id_state "$main" IsViewable || fail "Control+F5 did not show the window after a close"

# Another program's PNG on the clipboard: the third item is "Presse-papier"
# and opens the viewer.
convert -size 150x100 xc:orange "$work/orange.png"
offer_picture "$work/orange.png"
tray_menu 3 Down Down Down Return
wait_for_window Presse-Papier
viewer=$(top_windows Presse-Papier)
"$close_request" "$viewer" || fail "no close request could be sent to the viewer"
wait_until eval '! id_state "$viewer" IsViewable' || fail "the viewer did not close"

# "Quitter" (the last item), from a left press: saves, ends with 0, and a
# second program can grab Control+F5.
rm "$app/mirvane.ini"
tray_menu 1 Up Return
for _ in $(seq 100); do kill -0 "$mirvane_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$mirvane_pid" 2>/dev/null && fail "Quitter did not end the program"
wait "$mirvane_pid"
rc=$?
[[ $rc -eq 0 ]] || fail "Quitter: exit code $rc"
grep -q '^left=20$' "$app/mirvane.ini" || fail "Quitter did not save"
start_probe grab 3 "$probe"
expect grab registered 1
echo quit >&3

echo "PASS: icon docked at $icon_x,$icon_y; menu drawn; hide, Control+F5, close to tray, clipboard item, Quitter"
