#!/usr/bin/env bash
# Mirvane as a user sees it, on a bare X server or (X11_WM=icewm) under a
# window manager with frames: the outer rectangle comes back unchanged over
# three start/quit rounds with hides in between; a double click on the tray
# icon shows the window after each way of hiding it; a highlighted menu item's
# hint shows in the status bar; a right click on the tool bar opens no menu;
# the file and colour dialogs sit centred over their owner, in French; the
# clipboard viewer's outer size is the picture plus 10, 54.
# Usage: test_desktop.sh PATH/TO/mirvane PATH/TO/close_request
set -u

program=${1:?usage: test_desktop.sh MIRVANE CLOSE_REQUEST}
close_request=${2:?usage: test_desktop.sh MIRVANE CLOSE_REQUEST}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo xprop trayer xclip convert import compare
XVFB_SCREEN=1024x768x24 start_xvfb
start_tray_host
prepare_mirvane "$program"

left=300 top=200 width=300 height=250
placement="$left $top $width $height"
saved_placement() {
    awk -F= '$1 == "left" {l = $2} $1 == "top" {t = $2} $1 == "width" {r = $2} $1 == "height" {b = $2}
        END {print l, t, r - l, b - t}' "$app/mirvane.ini"
}
# quit_mirvane: SIGTERM saves, then the program ends.
quit_mirvane() {
    kill -TERM "$mirvane_pid"
    wait "$mirvane_pid"
}
client_origin() { read -r cx cy _ _ < <(id_geometry "$main"); }
# double_click_icon: two clicks on the tray icon, the pointer away after.
double_click_icon() { xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 60 1 mousemove 5 700; }
shown() { id_state "$main" IsViewable; }
hidden() { ! id_state "$main" IsViewable; }

# Round 1 starts from the stored rectangle; rounds 2 and 3 from what the
# previous round saved, after hiding and showing the window.
open_mirvane_at $placement
quit_mirvane
[[ $(saved_placement) == "$placement" ]] || fail "round 1 saved $(saved_placement), expected $placement"
for round in 2 3; do
    reopen_mirvane_at $placement
    tray_menu 3 Down Return
    wait_until hidden || fail "round $round: Cacher Mirvane did not hide the window"
    xdotool key ctrl+F5
    wait_until shown || fail "round $round: Control+F5 did not show the window"
    wait_until window_at Mirvane "$placement" >/dev/null || fail "round $round: shown again at $(outer_geometry "$main")"
    quit_mirvane
    [[ $(saved_placement) == "$placement" ]] || fail "round $round saved $(saved_placement), expected $placement"
done

open_mirvane_at $placement

# A double click on the icon after each way of hiding the window (the menu
# was last opened while it was visible).
tray_menu 3 Escape
tray_menu 3 Down Return
wait_until hidden || fail "Cacher Mirvane did not hide the window"
double_click_icon
wait_until shown || fail "a double click did not show the window hidden by Cacher Mirvane"
"$close_request" "$main" || fail "no close request could be sent"
wait_until hidden || fail "a close request did not hide the window"
double_click_icon
wait_until shown || fail "a double click did not show the window hidden by its close box"
if under_wm; then
    xdotool windowminimize "$main"
    wait_until hidden || fail "minimizing did not hide the window"
    double_click_icon
    wait_until shown || fail "a double click did not show the minimized window"
fi
wait_until window_at Mirvane "$placement" >/dev/null || fail "shown again at $(outer_geometry "$main")"

# The status bar (the client's bottom 20 rows) is blank; while the tray menu
# is open, highlighting items reaches one whose hint shows there; with the
# menu closed it is blank again.
client_origin
status_bar() { import -window root -crop "$((width - 40))x20+$((cx + 2))+$((cy + height - 20 - $(frame_height)))" +repage "$work/$1.png"; }
frame_height() { read -r l r t b < <(frame_extents "$main"); echo $((t + b)); }
status_bar blank
tray_menu 3
hint_shown=
for _ in 1 2 3 4 5 6; do
    xdotool key Down
    for _ in $(seq 20); do
        status_bar now
        [[ $(compare -metric AE "$work/blank.png" "$work/now.png" null: 2>&1) != 0 ]] && { hint_shown=1; break 2; }
        sleep 0.05
    done
done
[[ -n $hint_shown ]] || fail "no highlighted item's hint reached the status bar"
popup_open Mirvane >/dev/null || fail "the menu closed before its hint showed"
menu_keys Escape
status_cleared() { status_bar now && [[ $(compare -metric AE "$work/blank.png" "$work/now.png" null: 2>&1) == 0 ]]; }
wait_until status_cleared || fail "the hint stayed after the menu closed"

# A right click on the tool bar opens no menu: a click where its first item
# would be (it hides the tool bar) changes nothing, and "Enregistrer" still
# saves.
client_origin
xdotool mousemove $((cx + 120)) $((cy + 12)) click 3 mousemove $((cx + 140)) $((cy + 22)) click 1
rm -f "$app/mirvane.ini"
xdotool mousemove $((cx + 146)) $((cy + 15)) click 1
wait_until test -s "$app/mirvane.ini" || fail "after a right click on the tool bar, Enregistrer is gone"

# centred_over DIALOG_ID OWNER_ID: the two outer rectangles share their centre.
centred_over() {
    local dx dy dw dh ox oy ow oh
    read -r dx dy dw dh < <(outer_geometry "$1")
    read -r ox oy ow oh < <(outer_geometry "$2")
    (( (2 * dx + dw) / 2 - (2 * ox + ow) / 2 <= 1 && (2 * ox + ow) / 2 - (2 * dx + dw) / 2 <= 1 )) \
        && (( (2 * dy + dh) / 2 - (2 * oy + oh) / 2 <= 1 && (2 * oy + oh) / 2 - (2 * dy + dh) / 2 <= 1 ))
}
# close_dialog NAME: Escape in the dialog until it is gone.
close_dialog() {
    local id
    id=$(top_windows "$1" | head -1)
    focus_window "$id"
    xdotool key Escape
    wait_until eval '[[ -z $(top_windows "$1") ]]' || fail "the dialog '$1' did not close"
}

# "Ajouter" (the first tool button): the file dialog over the main window.
xdotool mousemove $((cx + 13)) $((cy + 15)) click 1
wait_for_window "Sélectionner le fichier associé au bouton"
dialog=$(top_windows "Sélectionner le fichier associé au bouton" | head -1)
wait_until centred_over "$dialog" "$main" \
    || fail "the file dialog at $(outer_geometry "$dialog") is not centred over $(outer_geometry "$main")"
close_dialog "Sélectionner le fichier associé au bouton"

# "Couleur du fond" (Options, from the bottom: Quitter, Aide, A propos...,
# Configuration, Options): Qt's colour dialog, titled in French.
tray_menu 3 Up Up Up Up Up Right Down Return
wait_for_window "Sélectionner une couleur"
dialog=$(top_windows "Sélectionner une couleur" | head -1)
wait_until centred_over "$dialog" "$main" \
    || fail "the colour dialog at $(outer_geometry "$dialog") is not centred over $(outer_geometry "$main")"
close_dialog "Sélectionner une couleur"

# The clipboard viewer of a 300x200 picture is 310x254 outside, frame included.
convert -size 300x200 xc:orange "$work/orange.png"
offer_picture "$work/orange.png"
tray_menu 3 Down Down Down Return
wait_for_window Presse-Papier
viewer=$(top_windows Presse-Papier)
viewer_size() { read -r _ _ vw vh < <(outer_geometry "$viewer"); [[ "$vw $vh" == "310 254" ]]; }
wait_until viewer_size || fail "the viewer is $(outer_geometry "$viewer") outside, expected 310x254"
"$close_request" "$viewer" || fail "no close request could be sent to the viewer"
wait_until eval '! id_state "$viewer" IsViewable' || fail "the viewer did not close"

echo "PASS (${X11_WM:-bare server}): placement 3 rounds, double click after each hiding, menu hint, no tool bar menu, dialogs centred and French, viewer 310x254"
