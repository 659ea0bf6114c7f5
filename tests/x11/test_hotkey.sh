#!/usr/bin/env bash
# Control+F5 under a real X server: the probe grabs it, a second client is
# refused while it holds it, presses arrive with and without the lock keys,
# other combinations do not, and the key is free again once released or once
# the probe has quit.
# Usage: test_hotkey.sh PATH/TO/hot_key_probe
set -u

probe=${1:?usage: test_hotkey.sh PATH/TO/hot_key_probe}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
probe_pids=()
cleanup() {
    for fd in 3 4 5 6; do eval "exec $fd>&-" 2>/dev/null; done
    for pid in "${probe_pids[@]}"; do kill "$pid" 2>/dev/null; done
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out "$work"/*.err "$work"/xvfb.log; do
        [[ -s $f ]] && { echo "--- ${f##*/}"; cat "$f"; }
    done
    exit 1
}

# Waits (up to 10 s) until `cmd...` succeeds.
wait_until() {
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}

# A display number nobody uses; another run may take the same one at the same
# moment, so a server that dies at start sends us to the next number.
for n in $(seq 90 99); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -nolisten tcp -screen 0 640x480x24 >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if wait_until test -S "/tmp/.X11-unix/X$n" && kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$n"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
done
[[ -n $xvfb_pid ]] || fail "no free display between :90 and :99"
wait_until xdotool getmouselocation >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
export QT_QPA_PLATFORM=xcb

# start_probe NAME FD: the probe reads commands from FD and writes to NAME.out.
start_probe() {
    local name=$1 fd=$2
    mkfifo "$work/$name.in"
    "$probe" <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err" &
    probe_pids+=($!)
    eval "exec $fd>\"\$work/\$name.in\""
}
count() { grep -cx "$2" "$work/$1.out" 2>/dev/null || true; }
has_count() { [[ $(count "$1" "$2") -ge $3 ]]; }
# expect NAME WORD N: the probe has said WORD at least N times within 10 s.
expect() { wait_until has_count "$1" "$2" "$3" || fail "$1 did not say '$2' $3 time(s)"; }
lock_on() { xset q 2>/dev/null | grep -q "$1: *on"; }

start_probe first 3
expect first registered 1

# Held by the first probe: a second client is refused.
start_probe second 4
expect second failed 1
echo quit >&4

n=0
xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n

xdotool key Num_Lock
wait_until lock_on "Num Lock" || echo "note: NumLock state not readable"
xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n
xdotool key Caps_Lock
xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n
xdotool key Num_Lock
xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n
xdotool key Caps_Lock

# Other combinations are not ours: the next Control+F5 must be exactly the
# next press.
xdotool key ctrl+shift+F5 F5 alt+F5 ctrl+F6
xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n
sleep 0.3
[[ $(count first pressed) -eq $n ]] || fail "a combination other than Control+F5 was taken as the hot key"

# Released while the probe still runs: another client can grab it.
echo release >&3
expect first released 1
start_probe third 5
expect third registered 1
echo quit >&5

# Quitting with the key held gives it back.
wait "${probe_pids[2]}"
echo register >&3
expect first registered 2
echo quit >&3
wait "${probe_pids[0]}" || fail "the first probe did not end cleanly"
start_probe fourth 6
expect fourth registered 1
echo quit >&6

echo "PASS: Control+F5 grabbed, refused while held, pressed $n times, released"
