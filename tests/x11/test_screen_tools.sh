#!/usr/bin/env bash
# The screen tools under a real X server, chosen from the tray menu, with a
# picture of random pixels on the screen: a capture dragged with the mouse
# puts exactly the dragged pixels on the clipboard as a PNG other programs
# read, "Presse-papier" shows it in a viewer sized to it, "Effacer" and "Oui"
# leave no picture on the clipboard, and the loupe at zoom 10 shows the
# square at the cursor, each pixel a 10x10 block.
# Usage: test_screen_tools.sh PATH/TO/mirvane PATH/TO/close_request
set -u

program=${1:?usage: test_screen_tools.sh MIRVANE CLOSE_REQUEST}
close_request=${2:?usage: test_screen_tools.sh MIRVANE CLOSE_REQUEST}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo trayer xclip display import convert compare identify python3
start_xvfb
start_tray_host

# The main window at the bottom right, out of the way of the picture.
prepare_mirvane "$program"
open_mirvane_at 420 300 220 160

# Random pixels tile the root window (set while other clients are connected:
# the server resets when its last client leaves).
convert -size 128x128 xc:gray +noise Random -depth 8 "$work/noise.png"
display -window root "$work/noise.png" >/dev/null 2>&1
same_as_noise() {
    import -window root -crop 128x128+0+0 +repage "$work/corner.png" \
        && [[ $(compare -metric AE "$work/noise.png" "$work/corner.png" null: 2>&1) == 0 ]]
}
wait_until same_as_noise || fail "the picture did not reach the screen"

# same_pixels A B: two pictures of the same size with equal pixels.
same_pixels() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
has_png() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png; }

# Capture: columns 40..239 and rows 60..209.
tray_menu 3 Down Down Return
wait_until window_at CaptureRectForm "0 0 640 480" >/dev/null || fail "the capture window did not cover the screen"
xdotool mousemove 40 60 mousedown 1 mousemove 140 120 mousemove 240 210 mouseup 1
wait_until eval '[[ -z $(top_windows CaptureRectForm) ]]' || fail "the release did not end the capture"
wait_until has_png || fail "the capture put no PNG on the clipboard"
xclip -selection clipboard -t image/png -o >"$work/captured.png" || fail "the PNG could not be read"
[[ $(identify -format '%wx%h' "$work/captured.png") == 200x150 ]] \
    || fail "captured $(identify -format '%wx%h' "$work/captured.png"), expected 200x150"
import -window root -crop 200x150+40+60 +repage "$work/screen.png"
same_pixels "$work/captured.png" "$work/screen.png" || fail "the captured pixels differ from the screen's"

# The viewer: client size is the picture plus 10, 54.
tray_menu 3 Down Down Down Return
wait_for_window Presse-Papier
viewer=$(top_windows Presse-Papier)
read -r vx vy vw vh < <(id_geometry "$viewer")
[[ "$vw $vh" == "210 204" ]] || fail "viewer is ${vw}x${vh}, expected 210x204"

# "Effacer" sits at 3, 4 in the 22-pixel status bar; "&Oui" is the default.
xdotool mousemove $((vx + 3 + 24)) $((vy + vh - 22 + 4 + 8)) click 1
wait_for_window Confirmation
focus_window "$(top_windows Confirmation)"
xdotool key alt+o
wait_until eval '! id_state "$viewer" IsViewable' || fail "the viewer did not close after Oui"
wait_until eval '! has_png' || fail "the clipboard still offers a picture"

# Loupe at zoom 10 (a right press beside the thumb goes to the end), the
# cursor over the picture: the view 8, 8 from the window's corner shows the
# 20x20 square at the cursor, each pixel as a 10x10 block.
tray_menu 3 Up Up Up Up Up Up Return
wait_for_window Loupe
read -r lx ly _ _ < <(id_geometry "$(top_windows Loupe)")
xdotool mousemove $((lx + 8 + 135)) $((ly + 216 + 8)) click 3
cx=300 cy=150
import -window root -crop "20x20+$cx+$cy" +repage "$work/square.png"
convert "$work/square.png" -sample 1000% "$work/expected.png"
# The loupe steps only on a cursor that has moved, and its first step
# captures nothing: the cursor comes to the place again until it shows.
shown=
for _ in $(seq 10); do
    xdotool mousemove $((cx + 1)) "$cy" sleep 0.2 mousemove "$cx" "$cy" sleep 0.3
    import -window root -crop "200x200+$((lx + 8))+$((ly + 8))" +repage "$work/view.png"
    same_pixels "$work/expected.png" "$work/view.png" && { shown=1; break; }
done
[[ -n $shown ]] || fail "the loupe does not show the 20x20 square at $cx,$cy enlarged 10 times"

# shows_square X Y: the view comes to show the square at X, Y.
shows_square() {
    import -window root -crop "20x20+$1+$2" +repage "$work/square.png"
    convert "$work/square.png" -sample 1000% "$work/expected.png"
    view_is_expected() {
        import -window root -crop "200x200+$((lx + 8))+$((ly + 8))" +repage "$work/view.png" \
            && same_pixels "$work/expected.png" "$work/view.png"
    }
    wait_until view_is_expected
}
# The main thread's wake-ups over two seconds.
wakes() {
    local before after
    before=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$mirvane_pid/status")
    sleep 2
    after=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$mirvane_pid/status")
    echo $((after - before))
}
# pointer_to HOW X Y: the pointer moved as a device moves it (HOW is xtest)
# or warped by a program (warp).
pointer_to() {
    python3 - "$@" <<'PY'
import ctypes, sys
how, px, py = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if how == "xtest":
    xtest = ctypes.CDLL("libXtst.so.6")
    xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtest.XTestFakeMotionEvent(d, -1, px, py, 0)
else:
    x.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong] + [ctypes.c_int] * 2 \
        + [ctypes.c_uint] * 2 + [ctypes.c_int] * 2
    x.XWarpPointer(d, 0, x.XDefaultRootWindow(d), 0, 0, 0, 0, px, py)
x.XCloseDisplay(d)
PY
}
# With the pointer still, the loupe's step sleeps instead of waking every
# 150 ms (13 times in two seconds); a move wakes it, whether the pointer is
# moved as a device moves it or warped by a program.
still=$(wakes)
echo "# $still wake-ups in two seconds with the pointer still"
(( still < 7 )) || fail "with the pointer still, the loupe woke $still times in two seconds"
pointer_to xtest 340 170 || fail "the pointer could not be moved"
shows_square 340 170 || fail "the loupe did not follow the pointer's move to 340,170"
sleep 0.5
pointer_to warp 360 190 || fail "the pointer could not be warped"
shows_square 360 190 || fail "the loupe did not follow the pointer warped to 360,190"
# A warped pointer is followed at the step's pace: resting 0.4 s at each new
# place, it is shown there at the first look.
for place in "300 240" "380 150" "320 210"; do
    sleep 0.5
    read -r px py <<<"$place"
    pointer_to warp "$px" "$py" || fail "the pointer could not be warped"
    sleep 0.4
    import -window root -crop "20x20+$px+$py" +repage "$work/square.png"
    convert "$work/square.png" -sample 1000% "$work/expected.png"
    view_is_expected || fail "0.4 s after the pointer was warped to $px,$py, the loupe did not show it yet"
done

echo "PASS: capture 200x150 equal to the screen, viewer 210x204, Effacer empties the clipboard, loupe at zoom 10, asleep while the pointer stands still"
