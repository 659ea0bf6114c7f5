#!/usr/bin/env bash
# Control+F5 under a real X server: the probe grabs it, a second client is
# refused while it holds it, presses arrive with and without the lock keys,
# other combinations do not, and the key is free again once released or once
# the probe has quit.
# Usage: test_hotkey.sh PATH/TO/hot_key_probe
set -u

probe=${1:?usage: test_hotkey.sh PATH/TO/hot_key_probe}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool
start_xvfb
lock_on() { xset q 2>/dev/null | grep -q "$1: *on"; }

start_probe first 3 "$probe"
first_pid=${bg_pids[-1]}
expect first registered 1

# Held by the first probe: a second client is refused.
start_probe second 4 "$probe"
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

# Another keyboard layout puts F5 on another key: the grab follows it.
if command -v xmodmap >/dev/null; then
    old=$(xmodmap -pke | awk '$4 == "F5" {print $2; exit}')
    new=$(xmodmap -pke | awk '$2 >= 200 && NF == 3 {print $2; exit}')
    if [[ -n $old && -n $new ]]; then
        xmodmap -e "keycode $old =" -e "keycode $new = F5"
        sleep 0.3 # the probe re-grabs from its event loop
        xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n
        xmodmap -e "keycode $new =" -e "keycode $old = F5"
        sleep 0.3
        xdotool key ctrl+F5; n=$((n + 1)); expect first pressed $n
    fi
fi

# Released while the probe still runs: another client can grab it.
echo release >&3
expect first released 1
start_probe third 5 "$probe"
third_pid=${bg_pids[-1]}
expect third registered 1
echo quit >&5

# Quitting with the key held gives it back.
wait "$third_pid"
echo register >&3
expect first registered 2
echo quit >&3
wait "$first_pid" || fail "the first probe did not end cleanly"
start_probe fourth 6 "$probe"
expect fourth registered 1
echo quit >&6

echo "PASS: Control+F5 grabbed, refused while held, pressed $n times, released"
