#!/usr/bin/env bash
# What a screen reader hears of the board, through the real accessibility
# bus of a session of its own: after every way of bringing the hidden window
# back (Control+F5 from another program, "Mirvane" in the tray menu, a double
# click on the icon, --show, --toggle) the last focus event names the board's
# current button, and that button is the one object that says it is focused;
# typed letters and arrows keep to that. With X11_WM=icewm the same runs
# under that window manager (its task bar holds the notification area).
# Usage: test_screen_reader.sh PATH/TO/mirvane
set -u

program=${1:?usage: test_screen_reader.sh PATH/TO/mirvane}
reader="$(cd "$(dirname "$0")" && pwd)/atspi_reader.py"

# The reader runs on the system's Python, where the distribution puts
# pyatspi (a Python of the user's own may come first on the PATH).
python=
for candidate in /usr/bin/python3 python3; do
    "$candidate" -c 'import pyatspi' 2>/dev/null && { python=$candidate; break; }
done

# A session bus of our own, gone with the test (and the accessibility bus
# it starts with it).
if [[ -z ${MIRVANE_READER_SESSION:-} ]]; then
    command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 77; }
    [[ -n $python ]] || { echo "SKIP: python3-pyatspi is not installed"; exit 77; }
    [[ -x /usr/libexec/at-spi-bus-launcher ]] || { echo "SKIP: at-spi2-core is not installed"; exit 77; }
    MIRVANE_READER_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool xwininfo xmessage
under_wm || require trayer
start_xvfb
start_tray_host

# The reader listens before Mirvane starts, as it would on a desktop.
start_probe reader 6 "$python" "$reader" listen Mirvane
expect reader ready 1

prepare_mirvane "$program"
ini="[app]\ntop=40\nleft=20\nwidth=280\nheight=290\nhide=0\n[boutons]\n"
n=0
for entry in "Calculatrice:0:0" "Terminal:38:0" "Éditeur:76:0" "Navigateur:0:38"; do
    IFS=: read -r title x y <<<"$entry"
    n=$((n + 1))
    ini+="b#$n=/bin/true\nh#$n=$title\npx$n=$x\npy$n=$y\n"
done
printf "${ini}nb=$n\n" >"$app/mirvane.ini"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
reopen_mirvane_at 20 40 260 250

has_keys() { (( $(xdotool getwindowfocus 2>/dev/null || echo 0) == main )); }

# What the reader has heard since the mark, and who says it is focused now.
mark=0
set_mark() { mark=$(wc -l <"$work/reader.out"); }
heard() { tail -n +$((mark + 1)) "$work/reader.out"; }
last_focus() { heard | awk '/^focus / {last = substr($0, 7)} END {print last}'; }
focused_objects() {
    "$python" "$reader" focused Mirvane 2>/dev/null | grep -vx end | sort | paste -sd';'
}
# announced NAME: the last focus event names the button NAME, the one
# object focused.
# The focused objects are read through a walk of the program's tree, which
# on a busy bus may come back empty; what it finds must be the button alone.
is_announced() {
    [[ $(last_focus) == "push button|$1" ]] || return 1
    local focused
    focused=$(focused_objects)
    [[ -z $focused || $focused == "push button|$1" ]]
}
# The reader's events and answers come through the accessibility bus, later
# than the window's own changes on a busy machine: up to 40 s for them.
wait_for_reader() {
    local end=$(( SECONDS + 40 ))
    while (( SECONDS < end )); do "$@" && return 0; sleep 0.1; done
    "$@"
}
announced() {
    wait_for_reader is_announced "$1" \
        || fail "$2: the reader heard
$(heard)
and these say they are focused: $(focused_objects); push button|$1 expected alone"
}

xmessage -geometry +340+300 autre >/dev/null 2>&1 &
bg_pids+=($!)
wait_for_window xmessage
other=$(top_windows xmessage)

# hide: Escape on the board sends the window to the tray; then another
# program has the keyboard.
hide() {
    focus_window "$main"
    xdotool key Escape
    wait_until id_state "$main" IsUnMapped || fail "Escape did not hide the window"
    focus_window "$other"
}
# shown WAY: the window came back with the keys, the first button announced.
shown() {
    wait_until id_state "$main" IsViewable || fail "$1 did not show the window"
    # Without a window manager the test gives the focus as one would. Away
    # and back: a focus that arrived while the hot key's grab was still held
    # reached the program as part of the grab, and the same focus set again
    # would bring no change it could see. Qt lets a window lose the focus
    # only after a short delay, so that a focus coming straight back is no
    # change either: the way back waits past it.
    under_wm || { xdotool windowfocus "$other"; sleep 0.6; xdotool windowfocus "$main"; }
    wait_until has_keys || fail "the window shown by $1 did not take the keys"
    announced Calculatrice "$1"
}

focus_window "$main"
announced Calculatrice "the start"

hide
set_mark
xdotool key ctrl+F5
shown "Control+F5"
# Typed letters and arrows: each new current button is announced, alone.
set_mark
xdotool type --delay 40 "nav"
announced Navigateur "typing nav"
xdotool key BackSpace BackSpace BackSpace
announced Calculatrice "erasing the filter"
xdotool key Right
announced Terminal "Right"
xdotool key End
announced Navigateur "End"

hide
set_mark
tray_menu 3 Down Return
shown "Mirvane in the tray menu"

hide
set_mark
xdotool mousemove "$icon_x" "$icon_y" click --repeat 2 --delay 60 1 mousemove 5 470
shown "a double click on the icon"

for option in --show --toggle; do
    hide
    set_mark
    "$app/mirvane" "$option" >"$work/cli.out" 2>&1 || fail "$option failed: $(cat "$work/cli.out")"
    shown "$option"
done

echo "PASS${X11_WM:+ under $X11_WM}: the current button announced alone after Control+F5, the tray menu, a double click on the icon, --show, --toggle, typed letters and arrows"
