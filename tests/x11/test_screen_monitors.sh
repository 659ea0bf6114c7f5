#!/usr/bin/env bash
# The screen tools on three monitors of different sizes: "gauche" at the
# left and lower down, "centre" (the primary) at the top, "bas" under it,
# set up as RandR monitors on an X.org server with the dummy driver. The
# coordinate-coded picture covers the root window; the holes of the
# desktop (on no monitor) are at its top left and bottom left.
# FACTORS, if given, are the monitors' scale factors ("gauche=1,centre=2,bas=1.5").
# The tools are owned by a window on "gauche", the loupe is then moved onto
# each monitor.
# Usage: test_screen_monitors.sh PROBE COORD_CHECK CLOSE_REQUEST [FACTORS]
set -u

probe=${1:?usage: test_screen_monitors.sh PROBE COORD_CHECK CLOSE_REQUEST [FACTORS]}
coord_check=${2:?} close_request=${3:?} factors=${4:-}

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen_coords.sh"
require Xorg xrandr xdotool xwininfo xclip display import identify
[[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]] || { echo "SKIP: the X.org dummy driver is not installed"; exit 77; }

width=1440 height=960
holes="0,0,600,120;0,600,600,360"

# An X.org server of our own on a free display, its one output as large as
# the desktop; it keeps the monitors set with xrandr (no reset).
cat >"$work/xorg.conf" <<CONF
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 32768
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 1.0 - 1000.0
    VertRefresh 1.0 - 200.0
    Modeline "desktop" 60.0 $width $((width + 8)) $((width + 40)) $((width + 80)) $height $((height + 3)) $((height + 10)) $((height + 50))
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "desktop"
        Virtual $width $height
    EndSubSection
EndSection
CONF
Xorg -config "$work/xorg.conf" -configdir "$work/none" -logfile "$work/xorg.log" -nolisten tcp \
    -novtswitch -sharevts -noreset -displayfd 3 3>"$work/display" >"$work/xorg.out" 2>&1 &
xvfb_pid=$!
use_displayfd_server "X.org with the dummy driver"
output=$(xrandr | awk '/ connected/ {print $1; exit}')
xrandr --setmonitor centre 840/210x600/150+600+0 "$output" >/dev/null || fail "xrandr refused the monitor centre"
xrandr --setmonitor gauche 600/150x480/120+0+120 none >/dev/null || fail "xrandr refused the monitor gauche"
xrandr --setmonitor bas 540/135x360/90+600+600 none >/dev/null || fail "xrandr refused the monitor bas"
[[ $(xrandr --listmonitors | head -1) == "Monitors: 3" ]] || fail "the server does not list three monitors"
[[ -n $factors ]] && export QT_SCREEN_SCALE_FACTORS=${factors//,/;}

# ratio_of NAME: the monitor's scale factor.
ratio_of() {
    local f
    for f in ${factors//,/ }; do
        [[ ${f%%=*} == "$1" ]] && { echo "${f#*=}"; return; }
    done
    echo 1
}

show_coord_picture "$width" "$height"
start_tools

# The tools' owner, as Mirvane's window, on "gauche": with factors its ratio
# is not the primary's. It is not shown, so that the screen keeps its coded
# pixels.
echo "owner gauche" >&5
expect tools "owner on gauche" 1

# From "gauche" onto "centre"; then from "gauche" onto "bas" across the
# hole at the bottom left, which comes out black.
check_capture 571 301 677 409 "$holes"
check_capture 553 541 651 687 "$holes"

# move_loupe MONITOR X Y: the loupe moved with its top-left at (X, Y) on
# MONITOR takes that monitor's ratio; its measures are taken anew.
loupe_tall() { [[ $(id_geometry "$loupe_id" | cut -d' ' -f4) == "$1" ]]; }
move_loupe() {
    local tall
    xdotool windowmove "$loupe_id" "$2" "$3"
    tall=$(awk -v r="$(ratio_of "$1")" 'BEGIN { printf "%d", 288 * r + 0.5 }')
    wait_until loupe_tall "$tall" \
        || fail "moved onto $1 (ratio $(ratio_of "$1")) the loupe is $(id_geometry "$loupe_id" | cut -d' ' -f3-) device pixels, $tall tall expected"
    measure_loupe 2
}

# The loupe opens by its owner; moved onto "centre", out of the way of the
# cursor places below.
open_loupe 2
move_loupe centre 620 20

# The square stays on the monitor under the cursor: at the right edge of
# "gauche", on the bottom row of "centre" (not onto "bas" under it), at the
# bottom-right corner of "bas".
check_loupe 599 300 $((600 - side)) 300
check_loupe 1200 599 1200 $((600 - side))
check_loupe 1139 959 $((1140 - side)) $((960 - side))

# Moved onto each monitor in turn, it shows that monitor's pixels the same.
for move in "bas 900 620 700 700" "gauche 250 130 20 200" "centre 1000 20 700 300"; do
    read -r monitor lx ly cx cy <<<"$move"
    move_loupe "$monitor" "$lx" "$ly"
    check_loupe "$cx" "$cy" "$cx" "$cy"
done

# The layout changes while the loupe is open: "bas" moves left, its
# bottom-right corner now at 840,960. The square follows the new layout.
{ xrandr --delmonitor bas && xrandr --setmonitor bas 540/135x360/90+300+600 none; } >/dev/null \
    || fail "xrandr refused to move the monitor bas"
check_loupe 839 959 $((840 - side)) $((960 - side))

echo "PASS (${factors:-ratio 1}): capture across monitors, viewer 1:1 with its owner on gauche, loupe square on the monitor under the cursor, loupe moved onto each monitor, monitors changed under the open loupe"
