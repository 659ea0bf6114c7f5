#!/usr/bin/env bash
# The screen tools at a scale factor, on one 960x720 screen showing the
# coordinate-coded picture: the capture outlines and copies the dragged
# device pixels, the viewer shows them pixel for pixel, and the loupe shows
# and copies the square of device pixels at the cursor, each enlarged.
# MODE is scale=F (QT_SCALE_FACTOR=F) or dpi=N (Xft.dpi: N through xrdb).
# Usage: test_screen_scaled.sh MODE PROBE COORD_CHECK CLOSE_REQUEST
set -u

mode=${1:?usage: test_screen_scaled.sh MODE PROBE COORD_CHECK CLOSE_REQUEST}
probe=${2:?} coord_check=${3:?} close_request=${4:?}

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/screen_coords.sh"
require Xvfb xdotool xwininfo xclip xrdb display import identify
# The resources must outlive xrdb: the server keeps them without a reset.
XVFB_SCREEN=960x720x24 XVFB_ARGS=-noreset start_xvfb
case $mode in
    scale=*) export QT_SCALE_FACTOR=${mode#scale=} ;;
    dpi=*) echo "Xft.dpi: ${mode#dpi=}" | xrdb -nocpp -merge || fail "xrdb refused the resolution" ;;
    *) fail "unknown mode $mode" ;;
esac
show_coord_picture 960 720
start_tools

# Odd corners, so that no rounding to logical pixels can go unseen.
check_capture 101 73 404 331

# Zoom 3: the view's device pixels div 3 screen pixels, enlarged unevenly.
open_loupe 3
read -r lx ly _ _ < <(id_geometry "$loupe_id")
# A cursor away from the window, then the bottom-right corner, where the
# square is pushed back inside the screen.
cx=$(( lx > 480 ? 37 : 900 )) cy=411
check_loupe "$cx" "$cy" $(( cx < 960 - side ? cx : 960 - side )) $(( cy < 720 - side ? cy : 720 - side ))
check_loupe 959 719 $((960 - side)) $((720 - side))

echo "PASS ($mode): capture, viewer and loupe (view $view, side $side) pixel for pixel in device pixels"
