# Shared by the real-X test scripts: an Xvfb of our own on a free display,
# probes driven through fifos, and cleanup on every way out.
# Source it, then call start_xvfb.

work=$(mktemp -d)
# Whatever the test starts sees a home and desktop folders of its own, the
# system's data and settings folders included: nothing the user keeps or the
# machine has installed (an installed Mirvane's help) changes an answer.
# The system's MIME database stays in sight: Qt has none of its own here,
# and file icons follow the file types.
mkdir -p "$work/config" "$work/data" "$work/cache" "$work/system-data" "$work/system-config" "$work/runtime"
chmod 700 "$work/runtime"
IFS=: read -ra _data_dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
for _dir in "${_data_dirs[@]}"; do
    [[ -f $_dir/mime/mime.cache ]] && { ln -s "$_dir/mime" "$work/system-data/mime"; break; }
done
unset _data_dirs _dir
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
       XDG_STATE_HOME="$work/state" XDG_DATA_DIRS="$work/system-data" XDG_CONFIG_DIRS="$work/system-config" \
       XDG_RUNTIME_DIR="$work/runtime"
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

# Window names are UTF-8 whatever the locale the program runs in.
xwininfo() { LC_ALL=C.UTF-8 command xwininfo "$@"; }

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

# use_displayfd_server NAME: once the server $xvfb_pid has written its
# display number to $work/display (-displayfd 3), DISPLAY names it and the
# server answers.
use_displayfd_server() {
    local n=
    for _ in $(seq 200); do
        n=$(tr -dc 0-9 <"$work/display" 2>/dev/null)
        [[ -n $n ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n $n ]] || fail "$1 did not start"
    export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
    wait_until xdotool getmouselocation >/dev/null 2>&1 || fail "$1 on $DISPLAY does not answer"
}

# An Xvfb of our own. It picks a free display itself (-displayfd) and tells
# us which only once it holds both the lock and the sockets, so runs side by
# side, or a server still shutting down, never share a display number. It
# never resets (a reset as the last client leaves refuses the next one).
# With X11_WM=icewm a window manager runs on it too (frames, focus, placement;
# its task bar hosts the notification area); otherwise the server is bare.
# XVFB_SCREEN sets its size (default 640x480x24); XVFB_ARGS adds options.
start_xvfb() {
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${XVFB_SCREEN:-640x480x24}" ${XVFB_ARGS:-} \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    use_displayfd_server Xvfb
    [[ ${X11_WM:-} == icewm ]] && start_icewm
    return 0
}

# icewm with settings of its own (not the user's): its task bar along the
# bottom with the notification area, no monitors that poll.
start_icewm() {
    require icewm xprop
    mkdir -p "$work/icewm"
    cat >"$work/icewm/preferences" <<'PREFS'
TaskBarShowTray=1
TaskBarShowClock=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMEMStatus=0
TaskBarShowMailboxStatus=0
TaskBarShowApm=0
ShowSettingsMenu=0
ShowHelp=0
PREFS
    : >"$work/icewm/toolbar"
    : >"$work/icewm/startup"
    ICEWM_PRIVCFG="$work/icewm" icewm >"$work/icewm.log" 2>&1 &
    bg_pids+=($!)
    wait_until eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        || fail "icewm did not start"
    wait_until has_top_window_deep TaskBar || fail "icewm's task bar did not come up"
}
under_wm() { [[ ${X11_WM:-} == icewm ]]; }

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

# write_board ROW_OFFSET [LINES]: $app/mirvane.ini with the window's outer
# rectangle from $left, $top to 260, 290 (with $left 20, a board six cells
# wide), and $buttons buttons on the script $app/vide.sh, out of order:
# button N at (N * 76 mod 228, N / 3 * 38 + ROW_OFFSET). LINES (INI lines)
# come before the board's section.
write_board() {
    local n
    {
        printf '[app]\ntop=%d\nleft=%d\nwidth=260\nheight=290\nhide=0\n%s[boutons]\n' "$top" "$left" "${2:-}"
        for n in $(seq "$buttons"); do
            printf 'b#%d=%s\nh#%d=Bouton %d\npx%d=%d\npy%d=%d\n' \
                "$n" "$app/vide.sh" "$n" "$n" "$n" $(( (n * 76) % 228 )) "$n" $(( n / 3 * 38 + $1 ))
        done
        printf 'nb=%d\n' "$buttons"
    } >"$app/mirvane.ini"
    printf '#!/bin/sh\n' >"$app/vide.sh"
    chmod +x "$app/vide.sh"
}

# run_mirvane: starts the copy; its pid is $mirvane_pid and last in bg_pids.
run_mirvane() {
    "$app/mirvane" >"$work/mirvane.out" 2>"$work/mirvane.err" &
    mirvane_pid=$!
    bg_pids+=("$mirvane_pid")
}

# wait_for_window NAME: waits until a window titled exactly NAME is shown.
has_top_window() { [[ -n $(top_windows "$1") ]]; }
wait_for_window() { wait_until has_top_window "$1" || fail "no window '$1' came up"; }

# Viewable top-level windows titled exactly NAME, one id a line: the root's
# children, and under a window manager the clients inside its frames (popup
# menus are root children either way; a docked tray icon is no top-level).
# xwininfo reads the name the way Qt sets it, which xdotool's name search
# misses on some windows.
top_windows() {
    local id
    for id in $(xwininfo -root -children | awk -v name="\"$1\":" '/^     0x/ {
            s = $0; sub(/^ *0x[0-9a-f]+ /, "", s); if (index(s, name) == 1) print $1 }'); do
        id_state "$id" IsViewable && echo "$id"
    done
    under_wm || return 0
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        [[ $(xwininfo -id "$id" 2>/dev/null | awk -F'"' '/^xwininfo: Window id/{print $2}') == "$1" ]] \
            && id_state "$id" IsViewable && echo "$id"
    done
}
# has_top_window_deep NAME: a viewable window titled NAME anywhere.
has_top_window_deep() {
    local id
    for id in $(xwininfo -root -tree | awk -v name="\"$1\":" 'index($0, name) {print $1}'); do
        id_state "$id" IsViewable && return 0
    done
    return 1
}

# window_at NAME "X Y W H": the viewable top-level titled NAME whose outer
# rectangle (frame included) is that.
window_at() {
    local id
    for id in $(top_windows "$1"); do
        [[ $(outer_geometry "$id") == "$2" ]] && { echo "$id"; return 0; }
    done
    return 1
}
# id_geometry ID: "X Y W H" of the window itself (its client area).
id_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
        /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
# frame_extents ID: "LEFT RIGHT TOP BOTTOM" the window manager's frame adds
# (0 0 0 0 on a bare server).
frame_extents() {
    local e
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' '/=/{gsub(/,/, "", $2); print $2}')
    echo "${e:-0 0 0 0}"
}
# outer_geometry ID: "X Y W H" of the window with its frame.
outer_geometry() {
    local x y w h l r t b
    read -r x y w h < <(id_geometry "$1")
    read -r l r t b < <(frame_extents "$1")
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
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

# start_tray_host: a notification area along the top right of the screen
# (under icewm, its task bar's).
start_tray_host() {
    under_wm && return 0
    trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
        >"$work/trayer.log" 2>&1 &
    bg_pids+=($!)
}

# docked_icon NAME: "X Y W H" of the viewable window titled NAME that the
# notification area holds (deeper in the tree than the root's children).
docked_icon() {
    local id tree
    tree=$(xwininfo -root -tree)
    if under_wm; then
        tree=$(xwininfo -tree -id "$(awk '/"SystemTray":/{print $1; exit}' <<<"$tree")" 2>/dev/null)
    fi
    for id in $(awk -v name="\"$1\":" '/^      +0x/ && index($0, name) {print $1}' <<<"$tree"); do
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
    printf '[app]\ntop=%d\nleft=%d\nwidth=%d\nheight=%d\nhide=0\n' \
        "$2" "$1" $(($1 + $3)) $(($2 + $4)) >"$app/mirvane.ini"
    reopen_mirvane_at "$@"
}
# reopen_mirvane_at LEFT TOP WIDTH HEIGHT: the same with the INI as it is,
# which must bring the window back at that outer rectangle.
reopen_mirvane_at() {
    local ix iy iw ih
    run_mirvane
    wait_until window_at Mirvane "$*" >/dev/null || fail "the window never appeared at $*"
    main=$(window_at Mirvane "$*")
    wait_until docked_icon Mirvane >/dev/null || fail "the icon never docked"
    read -r ix iy iw ih < <(docked_icon Mirvane)
    icon_x=$((ix + iw / 2)) icon_y=$((iy + ih / 2))
}

# offer_picture FILE: another program (xclip) holds the PNG on the clipboard.
offer_picture() {
    xclip -quiet -selection clipboard -t image/png -i "$1" >/dev/null 2>&1 &
    bg_pids+=($!)
    wait_until eval 'xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx image/png' \
        || fail "xclip did not offer the picture"
}
