# Shared by the real-X test scripts: an Xvfb of our own on a free display,
# probes driven through fifos, and cleanup on every way out.
# Source it, then call start_xvfb.

work=$(mktemp -d)
xvfb_pid=
bg_pids=()
cleanup() {
    for fd in 3 4 5 6 7 8; do eval "exec $fd>&-" 2>/dev/null; done
    for pid in "${bg_pids[@]}"; do kill "$pid" 2>/dev/null; done
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out "$work"/*.err "$work"/*.log; do
        [[ -s $f ]] && { echo "--- ${f##*/}"; cat "$f"; }
    done
    exit 1
}

require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

# Waits (up to 10 s) until `cmd...` succeeds.
wait_until() {
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}

# An Xvfb of our own. It picks a free display itself (-displayfd) and tells
# us which only once it holds both the lock and the sockets, so runs side by
# side, or a server still shutting down, never share a display number.
# XVFB_SCREEN sets its size (default 640x480x24); XVFB_ARGS adds options.
start_xvfb() {
    local n=
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "${XVFB_SCREEN:-640x480x24}" ${XVFB_ARGS:-} \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        n=$(tr -dc 0-9 <"$work/display" 2>/dev/null)
        [[ -n $n ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n $n ]] || fail "Xvfb did not start"
    export DISPLAY=":$n"
    wait_until xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
    export QT_QPA_PLATFORM=xcb
}

# start_probe NAME FD PROGRAM [ARGS...]: PROGRAM reads commands from FD and
# writes to NAME.out; its pid is last in bg_pids.
start_probe() {
    local name=$1 fd=$2
    shift 2
    mkfifo "$work/$name.in"
    "$@" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err" &
    bg_pids+=($!)
    eval "exec $fd>\"\$work/\$name.in\""
}

# count NAME WORD: how many lines of NAME.out are exactly WORD.
count() { grep -cx "$2" "$work/$1.out" 2>/dev/null || true; }
has_count() { [[ $(count "$1" "$2") -ge $3 ]]; }
# expect NAME WORD N: the probe has said WORD at least N times within 10 s.
expect() { wait_until has_count "$1" "$2" "$3" || fail "$1 did not say '$2' $3 time(s)"; }

# prepare_mirvane PROGRAM: a copy of the program in $app, next to which
# its mirvane.ini goes, with a home, configuration and runtime folder of its
# own under $work.
prepare_mirvane() {
    app="$work/app"
    mkdir -p "$app" "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    cp "$1" "$app/mirvane"
    export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
}

# run_mirvane: starts the copy; its pid is $mirvane_pid and last in bg_pids.
run_mirvane() {
    "$app/mirvane" >"$work/mirvane.out" 2>"$work/mirvane.err" &
    mirvane_pid=$!
    bg_pids+=("$mirvane_pid")
}

# wait_for_window NAME: waits until a root child titled exactly NAME is shown.
has_top_window() { [[ -n $(top_windows "$1") ]]; }
wait_for_window() { wait_until has_top_window "$1" || fail "no window '$1' came up"; }

# Viewable windows titled exactly NAME among the root's children, one id a
# line (popup menus are root children too). xwininfo reads the name the way
# Qt sets it, which xdotool's name search misses on some windows.
top_windows() {
    local id
    for id in $(xwininfo -root -children | awk -v name="\"$1\":" '/^     0x/ && $2 == name {print $1}'); do
        id_state "$id" IsViewable && echo "$id"
    done
}

# window_at NAME "X Y W H": the viewable root child titled NAME with that
# geometry.
window_at() {
    local id
    for id in $(top_windows "$1"); do
        [[ $(id_geometry "$id") == "$2" ]] && { echo "$id"; return 0; }
    done
    return 1
}
id_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
id_state() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: $2"; }

# popup_open NAME: an override-redirect window titled NAME is shown (a menu).
popup_open() {
    local id
    for id in $(top_windows "$1"); do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo "$id"; return 0; }
    done
    return 1
}

# start_tray_host: a notification area along the top right of the screen.
start_tray_host() {
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
        >"$work/trayer.log" 2>&1 &
    bg_pids+=($!)
}

# docked_icon NAME: "X Y W H" of the viewable window titled NAME that the
# notification area holds (deeper in the tree than the root's children).
docked_icon() {
    local id
    for id in $(xwininfo -root -tree | awk -v name="\"$1\":" '/^      +0x/ && index($0, name) {print $1}'); do
        id_state "$id" IsViewable && { id_geometry "$id"; return 0; }
    done
    return 1
}

# tray_menu BUTTON KEYS...: a press on the icon at $icon_x, $icon_y opens
# Mirvane's menu, then the keys are typed into it (see menu_keys). The
# pointer leaves at once, so that no item is highlighted under it and the
# keys count from the menu's ends. A press that opens nothing (seen with the
# pointer left on the icon just after a tool's window closed) is repeated.
tray_menu() {
    local button=$1 try
    shift
    wait_until eval '! popup_open Mirvane >/dev/null' || fail "a menu stayed open"
    for try in 1 2 3; do
        xdotool mousemove "$icon_x" "$icon_y" click "$button" mousemove 0 479
        for _ in $(seq 30); do
            popup_open Mirvane >/dev/null && break 2
            sleep 0.05
        done
    done
    popup_open Mirvane >/dev/null || fail "a press on the icon opened no menu"
    [[ $# -eq 0 ]] || menu_keys "$@"
}

# menu_keys KEYS...: types keys that close the open menu. The menu takes the
# keyboard only once it has seen itself mapped: keys typed before that go
# elsewhere and the menu stays, so they are typed again.
menu_keys() {
    local try
    for try in 1 2 3; do
        xdotool key "$@"
        for _ in $(seq 20); do
            popup_open Mirvane >/dev/null || return 0
            sleep 0.05
        done
    done
    fail "the menu did not take the keys $*"
}

# focus_window ID: gives ID the keyboard focus and waits until it has it.
focus_window() {
    local target=$1
    xdotool windowfocus "$target"
    wait_until eval '(( $(xdotool getwindowfocus) == target ))' || fail "window $target did not take the focus"
}

# open_mirvane_at LEFT TOP WIDTH HEIGHT: runs the prepared Mirvane with its
# window at that outer rectangle and waits for it and for its docked tray
# icon; sets $main (the window) and $icon_x, $icon_y (the icon's centre).
open_mirvane_at() {
    local left=$1 top=$2 width=$3 height=$4 ix iy iw ih
    printf '[app]\ntop=%d\nleft=%d\nwidth=%d\nheight=%d\nhide=0\n' \
        "$top" "$left" $((left + width)) $((top + height)) >"$app/mirvane.ini"
    run_mirvane
    wait_until window_at Mirvane "$left $top $width $height" >/dev/null || fail "the window never appeared"
    main=$(window_at Mirvane "$left $top $width $height")
    wait_until docked_icon Mirvane >/dev/null || fail "the icon never docked"
    read -r ix iy iw ih < <(docked_icon Mirvane)
    icon_x=$((ix + iw / 2)) icon_y=$((iy + ih / 2))
}
