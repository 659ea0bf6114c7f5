#!/usr/bin/env bash
# The tray icon under a real X server and a real notification area: the icon
# docks, a right or a left press opens its menu, the menu's item hides the
# window, and a double click shows it again without opening the menu.
# Usage: test_tray.sh PATH/TO/tray_probe
set -u

probe=${1:?usage: test_tray.sh PATH/TO/tray_probe}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool trayer xwininfo
start_xvfb

trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
    >"$work/trayer.log" 2>&1 &
bg_pids+=($!)

start_probe tray 3 "$probe"
expect tray host 1
wait_until grep -q '^icon ' "$work/tray.out" || fail "the icon never docked"
read -r _ x y w h < <(grep '^icon ' "$work/tray.out")
cx=$((x + w / 2))
cy=$((y + h / 2))

map_state() { xwininfo -name tray-probe 2>/dev/null | grep -q "Map State: $1"; }
wait_until map_state IsViewable || fail "the window was never shown"

xdotool mousemove "$cx" "$cy" click 3
expect tray menu 1
xdotool key Down Return
expect tray hidden 1
wait_until map_state IsUnMapped || fail "the menu's item did not unmap the window"

xdotool click 1
expect tray menu 2
xdotool key Escape

xdotool click --repeat 2 --delay 60 1
expect tray dblclick 1
wait_until map_state IsViewable || fail "a double click did not show the window again"
sleep 1 # past the double-click interval: a left press would have opened the menu by now
[[ $(count tray menu) -eq 2 ]] || fail "a double click opened the menu"

echo quit >&3
echo "PASS: icon docked at $x,$y; menu on right and left press; hidden and shown again"
