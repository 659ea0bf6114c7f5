#!/usr/bin/env bash
# The board from the keyboard under a real X server: Escape on the shown
# board hides the window to the tray; Control+F5 pressed in another program
# brings it back with the board taking the keys, so that typing part of a
# title (accents left out) and Enter runs that button's program and, with
# "Cacher après lancement" on, hides the window; after the next Control+F5
# the filter is gone and the arrows move from the first button; the Menu key
# opens the button's menu, and no other. With "icewm" the same runs under
# that window manager (its task bar is the notification area), where the
# window manager decides who gets the focus.
# Usage: test_board_keys.sh PATH/TO/mirvane [icewm]
set -u

program=${1:?usage: test_board_keys.sh PATH/TO/mirvane [icewm]}
wm=${2:-}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo xmessage
if [[ $wm == icewm ]]; then
    require icewm
    start_xvfb
    icewm >"$work/icewm.log" 2>&1 &
    bg_pids+=($!)
    wait_until eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        || fail "icewm did not start"
else
    require trayer
    start_xvfb
    start_tray_host
fi

prepare_mirvane "$program"
# One program per button; each writes its name into the marker.
ini="[app]\ntop=40\nleft=20\nwidth=280\nheight=290\nhide=1\n[boutons]\n"
n=0
for entry in "terminal:Terminal:0:0" "ecran:Écran:38:0" "editeur:Éditeur:76:0" "navigateur:Navigateur:0:38"; do
    IFS=: read -r name title x y <<<"$entry"
    n=$((n + 1))
    printf '#!/bin/sh\necho %s > "%s/marker"\n' "$name" "$work" >"$app/$name.sh"
    chmod +x "$app/$name.sh"
    ini+="b#$n=$app/$name.sh\nh#$n=$title\npx$n=$x\npy$n=$y\n"
done
ini+="nb=$n\n"
printf "$ini" >"$app/mirvane.ini"

# main_window: Mirvane's own window, not its tray icon (also titled
# Mirvane); under a window manager the client inside the frame.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Mirvane$' 2>/dev/null); do
        (( $(id_geometry "$id" | cut -d' ' -f3) > 100 )) && { echo "$id"; return 0; }
    done
    return 1
}

run_mirvane
wait_until main_window >/dev/null || fail "the window never appeared"
main=$(main_window)
wait_until docked_icon Mirvane >/dev/null || fail "the icon never docked"

# has_keys: the X focus is on Mirvane's window.
has_keys() { (( $(xdotool getwindowfocus 2>/dev/null || echo 0) == main )); }

# Shown at start with the board taking the keys: Escape, with nothing typed,
# hides the window as the close box does.
xdotool windowfocus "$main"
wait_until has_keys || fail "the window did not take the focus at start"
xdotool key Escape
wait_until id_state "$main" IsUnMapped || fail "Escape did not hide the window"
kill -0 "$mirvane_pid" 2>/dev/null || fail "Escape ended the program"

xmessage -geometry +320+300 autre >/dev/null 2>&1 &
bg_pids+=($!)
wait_until eval '[[ -n $(xdotool search --onlyvisible --name "^xmessage$" 2>/dev/null) ]]' \
    || fail "no xmessage window came up"
other=$(xdotool search --onlyvisible --name '^xmessage$' | head -1)

# show_by_hot_key: Control+F5 from the other program's window; the window
# comes back with the keys.
show_by_hot_key() {
    focus_window "$other"
    xdotool key ctrl+F5
    wait_until id_state "$main" IsViewable || fail "Control+F5 did not show the window"
    wait_until has_keys || fail "the shown window did not take the keys"
}
# launched NAME: that button's program ran, and the window went to the tray.
launched() {
    wait_until test -s "$work/marker" || fail "no program ran ($1 expected)"
    [[ $(cat "$work/marker") == "$1" ]] || fail "$(cat "$work/marker") ran, $1 expected"
    wait_until id_state "$main" IsUnMapped || fail "the window stayed after launching $1 with Cacher après lancement on"
    rm -f "$work/marker"
}

# "écr" finds "Écran", second by slot, and Enter launches it.
show_by_hot_key
xdotool type --delay 40 "écr"
xdotool key Return
launched ecran

# Shown again without the filter, the first button current: two Rights
# reach the third; End and Up reach the first from the last.
show_by_hot_key
xdotool key Right Right Return
launched editeur
show_by_hot_key
xdotool key End Up Return
launched terminal

# The Menu key opens the button's menu, one menu only; Escape closes it, and
# a second Escape hides the window.
show_by_hot_key
xdotool key Menu
wait_until popup_open Mirvane >/dev/null || fail "the Menu key opened no menu"
sleep 0.3
menus=$(for id in $(top_windows Mirvane); do
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && echo "$id"; done | wc -l)
[[ $menus -eq 1 ]] || fail "the Menu key opened $menus menus"
xdotool key Escape
wait_until eval '! popup_open Mirvane >/dev/null' || fail "Escape did not close the menu"
id_state "$main" IsViewable || fail "closing the menu hid the window"
wait_until has_keys || fail "the window lost the keys after the menu"
xdotool key Escape
wait_until id_state "$main" IsUnMapped || fail "Escape after the menu did not hide the window"
[[ ! -e $work/marker ]] || fail "a program ran from the menu round"

echo "PASS${wm:+ under $wm}: Escape hides; Control+F5, typed écr + Enter ran Écran and hid; arrows from the first button; Menu key"
